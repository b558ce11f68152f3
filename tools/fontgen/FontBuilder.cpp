/*
 * Builds a bitmap font in memory: renders the default glyph and the character range, packs the
 * glyph boxes into a page, then collects kerning pairs. Characters the primary face lacks come
 * from a fallback face scaled to the same cap height. The order matters, since the cap height sets
 * the baseline, the default glyph and the fallback's size, and packing needs the final glyph
 * sizes. Failure returns false and may leave the output partly filled.
 */
#include "FontBuilder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fontgen {
namespace {

// A hollow box half an em wide and cap-height tall, so stray bytes show up.
Glyph DefaultGlyph(int em, int capHeight)
{
    // With em 32 and cap height 23 the box is 16 wide and 23 high, advances 19, starts 2 from the
    // pen and has a stroke of 2. The minimum of 3 keeps a hollow centre at the thinnest stroke.
    Glyph g;
    g.id = -1;
    g.width = std::max(3, static_cast<int>(std::lround(0.5 * em)));
    g.height = std::max(3, capHeight);
    g.advance = static_cast<int>(std::lround(0.6 * em));
    g.left = static_cast<int>(std::lround(0.05 * em));
    g.top = capHeight;
    int stroke = std::max(1, static_cast<int>(std::lround(em / 16.0)));
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            bool edge = x < stroke || y < stroke || x >= g.width - stroke || y >= g.height - stroke;
            if (edge) {
                g.coverage[static_cast<size_t>(y) * g.width + x] = 255;
            }
        }
    }
    return g;
}

// The fallback face's pixel size whose 'H' is closest to the wanted cap height.
int MatchCapHeight(FontFace& face, int em, int capHeight)
{
    int best = em;
    int bestDiff = 1 << 30;
    // Tries sizes from half to twice the em, skipping those the face refuses. The strict
    // comparison below keeps the smaller size on a tie, and em remains the answer if no size is
    // accepted.
    for (int size = std::max(4, em / 2); size <= em * 2; ++size) {
        if (!face.SetPixelSize(size)) {
            continue;
        }
        int diff = std::abs(face.CapHeight() - capHeight);
        if (diff < bestDiff) {
            bestDiff = diff;
            best = size;
        }
    }
    // The loop leaves the face at the last size it tried, so the winner has to be set again before
    // rendering.
    face.SetPixelSize(best);
    return best;
}

}  // namespace

bool BuildFont(const FtLibrary& library, const FontRecipe& recipe, BuiltFont& out)
{
    out = BuiltFont{};
    out.recipe = recipe;
    FontFace primary(library, recipe.primary);
    if (!primary.Ok() || !primary.SetPixelSize(recipe.em)) {
        return false;
    }
    out.capHeight = primary.CapHeight();
    if (out.capHeight <= 0) {
        std::fprintf(stderr, "fontgen: %s has no 'H'\n", recipe.primary.c_str());
        return false;
    }
    // Centres the capitals in the line, with an odd spare pixel going above. Line height 40 and
    // cap height 23 give (40+23+1)/2 = 32, so capitals span 9 to 32, with 9 pixels above and 8
    // below.
    out.base = (recipe.lineHeight + out.capHeight + 1) / 2;

    std::unique_ptr<FontFace> fallback;
    out.glyphs.push_back(DefaultGlyph(recipe.em, out.capHeight));
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        Glyph g;
        // A space is always rendered by the primary, even if the face does not list it, so it
        // cannot cause the fallback to be opened.
        if (c == ' ' || primary.HasChar(c)) {
            if (!primary.Render(c, g)) {
                std::fprintf(stderr, "fontgen: cannot render %d from %s\n", c, recipe.primary.c_str());
                return false;
            }
        } else {
            // Opened at the first missing character and then reused, so a primary that covers the
            // whole range needs no usable fallback file.
            if (!fallback) {
                fallback = std::make_unique<FontFace>(library, recipe.fallback);
                if (!fallback->Ok()) {
                    return false;
                }
                MatchCapHeight(*fallback, recipe.em, out.capHeight);
            }
            if (!fallback->Render(c, g)) {
                std::fprintf(stderr, "fontgen: neither face has character %d\n", c);
                return false;
            }
            g.fallback = true;
        }
        // Keeps words apart when the face gives no space width: em 32 yields an advance of 8.
        if (c == ' ' && g.advance <= 0) {
            g.advance = std::max(1, recipe.em / 4);
        }
        out.glyphs.push_back(std::move(g));
    }

    // One rectangle per glyph in the same order; the writers pair the two lists by index.
    out.rects.resize(out.glyphs.size());
    for (size_t i = 0; i < out.glyphs.size(); ++i) {
        out.rects[i].width = out.glyphs[i].width;
        out.rects[i].height = out.glyphs[i].height;
    }
    if (!PackIntoPage(out.rects, kGutter, 1024, out.pageWidth, out.pageHeight)) {
        std::fprintf(stderr, "fontgen: %s does not fit a 1024 page\n", recipe.fntFile.c_str());
        return false;
    }

    if (primary.HasKerning()) {
        // Glyphs borrowed from the fallback face have no pairs in the primary's table.
        for (size_t a = 0; a < out.glyphs.size(); ++a) {
            const Glyph& ga = out.glyphs[a];
            // Skips the default glyph, whose id is -1, and the space, 32. The same test on the
            // second glyph leaves printable pairs from the primary alone.
            if (ga.id < 33 || ga.fallback) {
                continue;
            }
            for (size_t b = 0; b < out.glyphs.size(); ++b) {
                const Glyph& gb = out.glyphs[b];
                if (gb.id < 33 || gb.fallback) {
                    continue;
                }
                // Looked up by the face's glyph index but stored by character id. Order counts, so
                // "AV" and "VA" are separate queries, and zero amounts are dropped to keep the
                // list short.
                int amount = primary.Kerning(ga.index, gb.index);
                if (amount != 0) {
                    out.kernings.push_back({ga.id, gb.id, amount});
                }
            }
        }
    }
    return true;
}

}  // namespace fontgen
