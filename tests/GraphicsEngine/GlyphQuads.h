/*
 * Turns the DrawSpriteUV calls in a recording viewport's log into records with named fields, in
 * drawing order, skipping all other calls.
 */
#pragma once
// Reads the glyph quads a BMFont drew out of a recording viewport.
#include <string>
#include <vector>

#include "GraphicsEngine/MathTypes.h"
#include "support/FakeTexture.h"
#include "support/RecordingViewport.h"

namespace test {

struct GlyphQuad
{
    CRectangle dst, clip, uv;
    std::string texture;
    // Tells a call with a null texture pointer from one with a texture, whatever name is reported.
    bool hasTexture;
    double alpha, angle, blend, colour;
};

inline std::vector<GlyphQuad> GlyphQuads(const RecordingViewport& vp)
{
    std::vector<GlyphQuad> quads;
    for (const ViewportCall& call : vp.m_calls) {
        if (call.op != "DrawSpriteUV")
            continue;
        const std::vector<double>& a = call.args;
        // Reads four consecutive numbers: 0 to 3 are the destination, 4 to 7 the clip and 8 to 11
        // the uv rectangle. A call must therefore carry sixteen numbers and one pointer.
        auto rect = [&](size_t i) {
            return CRectangle(static_cast<float>(a[i]), static_cast<float>(a[i + 1]), static_cast<float>(a[i + 2]),
                              static_cast<float>(a[i + 3]));
        };
        quads.push_back(GlyphQuad{rect(0), rect(4), rect(8), TextureName(call.ptrs[0]), call.ptrs[0] != nullptr,
                                  a[12], a[13], a[14], a[15]});
    }
    return quads;
}

}  // namespace test
