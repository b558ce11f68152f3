/*
 * Draws the 2D layer: plain rectangles, and textured quads cut to a clip rectangle and optionally
 * turned. The sprite overloads lead to two that find the visible part and its texture coordinates,
 * and both hand these to DrawTexturedQuad, which either queues the quad in m_sprites or draws it
 * at once. A direct draw flushes the queued run first, so the picture keeps the order of the
 * calls. Quads are placed in the model-view matrix current at the call, which a direct draw pushes
 * and pops around its own transform.
 */
#include <GLES/gl.h>

#include "GraphicsEngine/Texture.h"
#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/GLView.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "Utility/Logging.h"

namespace {
// Four vertices about the centre of a w x h rectangle, as a triangle strip:
// top left, top right, bottom left, bottom right in the y-down 2D set-up.
struct SpriteQuad
{
    // This corner order must match the coordinate arrays built in the DrawSprite overloads: s0 t0,
    // s1 t0, s0 t1, s1 t1.
    SpriteQuad(float hw, float hh) : v{-hw, -hh, 0, hw, -hh, 0, -hw, hh, 0, hw, hh, 0} {}
    GLfloat v[12];
};

void LogNullTexture() { Logging::ConsoleLog(3, "Attempting to draw a NULL texture."); }

// The part of dst inside clip; false when nothing is to be drawn. A missing
// texture is logged, but only for a sprite that would show.
bool VisiblePart(const CRectangle& dst, const CRectangle& clip, const CTexture* texture, CRectangle& vis)
{
    if (!CRectangle::ClipRect(dst, clip, vis))
        return false;
    // DrawSprite divides by both sides to turn clipped edges into texture fractions, so a zero
    // side has to stop here.
    if (dst.m_width == 0.0f || dst.m_height == 0.0f)
        return false;
    if (!texture) {
        LogNullTexture();
        return false;
    }
    return true;
}

}  // namespace

// Draws the textured quad over vis, turned by angle about clip's centre.
void IPhoneViewport::DrawTexturedQuad(const CRectangle& vis, const CRectangle& clip, const float uv[8],
                                      const std::shared_ptr<CTexture>& texture, float alpha, float angle,
                                      kBlendMode blend, unsigned colour)
{
    const float hw = 0.5f * vis.m_width, hh = 0.5f * vis.m_height;
    const float cx = static_cast<float>(double(clip.m_x) + double(clip.m_width) * 0.5);
    const float cy = static_cast<float>(double(clip.m_y) + double(clip.m_height) * 0.5);
    // Offset from the pivot to the middle of vis. With clip 0, 0, 320 x 480 and vis at 100, 50 of
    // 40 x 20, the pivot is 160, 240 and the offset -40, -180, which puts the quad's middle at
    // 120, 60.
    const float tx = hw + vis.m_x - cx, ty = hh + vis.m_y - cy;
    // The colour is read as 0xRRGGBB and its top byte is ignored; opacity comes from alpha alone.
    // 0xFF8000 gives about 1, 0.502, 0.
    const GLfloat rgba[4] = {((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                             (colour & 0xFF) / 255.0f, alpha};
    const GLenum source = blend == kBlendOne ? GL_ONE : GL_SRC_ALPHA;
    // A turn is left to GL, whose sine and cosine the CPU would not match.
    if (angle == 0.0f && m_sprites.Add(texture, source, hw, hh, cx, cy, tx, ty, uv, rgba))
        return;
    // Reached for a turned sprite or one the batch refused. The sprites queued earlier must be
    // drawn before it, or they would cover it.
    m_sprites.Flush();

    const SpriteQuad quad(hw, hh);
    // Both pointers refer to the caller's or this function's local arrays, so they hold only until
    // the draw below; a later draw has to set its own.
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    glVertexPointer(3, GL_FLOAT, 0, quad.v);
    GLStateTracker& gl = GLStateTracker::Current();
    gl.Color(rgba[0], rgba[1], rgba[2], rgba[3]);
    gl.EnableArray(GL_TEXTURE_COORD_ARRAY);
    gl.EnableArray(GL_VERTEX_ARRAY);
    gl.DisableArray(GL_COLOR_ARRAY);
    // A mesh may have left its normal array on, pointing at data since freed.
    gl.DisableArray(GL_NORMAL_ARRAY);
    gl.BindTexture(texture->GetTextureID());
    gl.Enable(GL_TEXTURE_2D);
    gl.BlendFunc(source, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_BLEND);

    glPushMatrix();
    // A vertex meets these in reverse: it is shifted to its place relative to the pivot, turned
    // there, then moved with the pivot to clip's centre.
    glTranslatef(cx, cy, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glTranslatef(tx, ty, 0.0f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glPopMatrix();
}

IPhoneViewport::SpritePass::SpritePass(IPhoneViewport& viewport) : m_viewport(viewport) { m_viewport.m_sprites.Open(); }

// Closing draws the last run, so the GL context must still be current when the pass ends.
IPhoneViewport::SpritePass::~SpritePass() { m_viewport.m_sprites.Close(); }

// Turns about the rectangle's own centre, unlike a sprite, which turns about the centre of its
// clip.
void IPhoneViewport::DrawRectangle(const CRectangle& rect, unsigned colour, float angle)
{
    m_sprites.Flush();
    const float hw = 0.5f * rect.m_width, hh = 0.5f * rect.m_height;
    const SpriteQuad quad(hw, hh);
    glVertexPointer(3, GL_FLOAT, 0, quad.v);
    GLStateTracker& gl = GLStateTracker::Current();
    gl.Color(colour);
    gl.DisableArray(GL_TEXTURE_COORD_ARRAY);
    gl.EnableArray(GL_VERTEX_ARRAY);
    gl.DisableArray(GL_COLOR_ARRAY);
    gl.DisableArray(GL_NORMAL_ARRAY);
    // Left on, texturing would mix a texel of the last bound texture into the flat colour.
    gl.Disable(GL_TEXTURE_2D);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_BLEND);
    glPushMatrix();
    glTranslatef(rect.m_x + hw, rect.m_y + hh, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glPopMatrix();
}

void IPhoneViewport::DrawSprite(const CRectangle& dst, const CRectangle& clip, const std::shared_ptr<CTexture>& texture,
                                float alpha, float angle, kBlendMode blend, unsigned colour)
{
    CRectangle vis;
    if (!VisiblePart(dst, clip, texture.get(), vis))
        return;
    // How far the clip cuts into dst on each side, as fractions of dst,
    // scaled into the image part (0..maxS, 0..maxT) of the padded texture.
    const float uLeft = (vis.m_x - dst.m_x) / dst.m_width;
    const float uRight = (vis.m_x + vis.m_width - (dst.m_width + dst.m_x)) / dst.m_width;
    const float vTop = (vis.m_y - dst.m_y) / dst.m_height;
    const float vBottom = (vis.m_y + vis.m_height - (dst.m_y + dst.m_height)) / dst.m_height;
    const float maxS = texture->GetMaxS(), maxT = texture->GetMaxT();
    // For dst from 10 to 110 and a clip from 35 to 90, uLeft is 0.25 and uRight is -0.2; with maxS
    // 0.5 the quad shows s from 0.125 to 0.4.
    const float s0 = maxS * uLeft, s1 = maxS * (1.0f + uRight);
    const float t0 = maxT * vTop, t1 = maxT * (1.0f + vBottom);
    const GLfloat uv[8] = {s0, t0, s1, t0, s0, t1, s1, t1};
    DrawTexturedQuad(vis, clip, uv, texture, alpha, angle, blend, colour);
}

void IPhoneViewport::DrawSprite(const CRectangle& dst, const CRectangle& clip, const CRectangle& uv,
                                const std::shared_ptr<CTexture>& texture, float alpha, float angle, kBlendMode blend,
                                unsigned colour)
{
    CRectangle vis;
    if (!VisiblePart(dst, clip, texture.get(), vis))
        return;
    // The given coordinates are spread over the visible part as they stand, neither scaled by maxS
    // and maxT nor narrowed where the clip cuts dst.
    const float s0 = uv.m_x, s1 = uv.m_x + uv.m_width, t0 = uv.m_y, t1 = uv.m_y + uv.m_height;
    const GLfloat coords[8] = {s0, t0, s1, t0, s0, t1, s1, t1};
    DrawTexturedQuad(vis, clip, coords, texture, alpha, angle, blend, colour);
}

void IPhoneViewport::DrawSprite(const CPoint2D& centre, const CPoint2D& scale, const CRectangle& clip,
                                const std::shared_ptr<CTexture>& texture, float alpha, float angle, kBlendMode blend,
                                unsigned colour)
{
    // The size is read from the texture before VisiblePart can check it, so a missing one is
    // logged here even if the sprite would have been clipped away.
    if (!texture) {
        LogNullTexture();
        return;
    }
    // A 64 x 32 texture at scale 0.5 becomes 32 x 16; centred on 100, 100 its corner is at 84, 92.
    const float w = float(texture->GetWidth()) * scale.m_x;
    const float h = float(texture->GetHeight()) * scale.m_y;
    DrawSprite(CRectangle(centre.m_x - w * 0.5f, centre.m_y - h * 0.5f, w, h), clip, texture, alpha, angle, blend,
               colour);
}

void IPhoneViewport::DrawTextTexture(const CRectangle& dst, const CRectangle& clip,
                                     const std::shared_ptr<CTexture>& texture, float alpha, float angle,
                                     unsigned colour)
{
    DrawSprite(dst, clip, texture, alpha, angle, kBlendAlpha, colour);
}

void IPhoneViewport::DrawSprite(const CRectangle& dst, const std::shared_ptr<CTexture>& texture)
{
    DrawSprite(dst, texture, 1.0f);
}

void IPhoneViewport::DrawSprite(const CRectangle& dst, const std::shared_ptr<CTexture>& texture, float alpha)
{
    const float width = m_glView ? float(m_glView->width) : 320.0f;
    const float height = m_glView ? float(m_glView->height) : 480.0f;
    // With kBlendOne the source colour is not multiplied by its alpha when blended; alpha still
    // decides how much of the background remains.
    DrawSprite(dst, CRectangle(0.0f, 0.0f, width, height), texture, alpha, 0.0f, kBlendOne, 0xFFFFFFFF);
}
