#pragma once
// Turns a scalable face into a one-page bitmap font: ASCII 32-126 plus a
// default glyph, with hinted metrics and the face's kerning pairs.
#include <string>
#include <vector>

#include "FontFace.h"
#include "PagePacker.h"

namespace fontgen {

struct FontRecipe
{
    std::string fntFile;   // descriptor name in the resource folder
    std::string pageFile;  // its one page image
    std::string faceName;  // written to the info line
    std::string primary;   // face file
    std::string fallback;  // face for characters the primary lacks, scaled to its cap height
    int em = 0;            // pixel size the glyphs are rendered at
    int lineHeight = 0;
};

struct Kern
{
    int first = 0;
    int second = 0;
    int amount = 0;
};

struct BuiltFont
{
    FontRecipe recipe;
    int capHeight = 0;
    int base = 0;
    std::vector<Glyph> glyphs;  // the default glyph (id -1) first, then 32..126
    std::vector<PackItem> rects;
    int pageWidth = 0;
    int pageHeight = 0;
    std::vector<Kern> kernings;
};

constexpr int kGutter = 2;
constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;

bool BuildFont(const FtLibrary& library, const FontRecipe& recipe, BuiltFont& out);

}  // namespace fontgen
