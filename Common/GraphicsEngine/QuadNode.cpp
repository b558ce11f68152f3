/*
 * Holds a quad's texture and colour and steps an optional animation through the cells of a texture
 * grid. SetUVAnim starts it at frame 0, Update advances a fractional frame, and CurrentFrame turns
 * that into a whole cell number. With a positive rate the animation plays once and rests on the
 * last cell.
 */
#include "GraphicsEngine/QuadNode.h"

#include <climits>
#include <cstdint>

#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"

std::shared_ptr<CSceneNode> CQuadNode::Clone() const
{
    auto copy = std::make_shared<CQuadNode>();
    CopyNodeFields(*copy);
    copy->m_color = m_color;
    copy->m_texture = m_texture;
    copy->m_animated = m_animated;
    copy->m_uvCols = m_uvCols;
    copy->m_uvRows = m_uvRows;
    copy->m_uvFrames = m_uvFrames;
    copy->m_uvFrame = m_uvFrame;
    copy->m_uvFps = m_uvFps;
    return copy;
}

void CQuadNode::Update(float dt)
{
    if (!m_animated)
        return;
    // With 4 columns, 2 rows and 10 frames a second, 0.25 s gives 2.5, shown as frame 2; from 0.7
    // s on it stays at 7.
    m_uvFrame += dt * m_uvFps;
    float last = static_cast<float>(m_uvFrames - 1);
    if (m_uvFrame > last)
        m_uvFrame = last;
}

void CQuadNode::SetTexture(const std::shared_ptr<CTexture>& texture) { m_texture = texture; }

void CQuadNode::SetTexture(const std::string& name)
{
    std::shared_ptr<CTexture> texture = g_textureManager.FindTexture(name);
    if (texture)
        SetTexture(texture);
}

void CQuadNode::SetUVAnim(int cols, int rows, float fps)
{
    m_uvCols = cols;
    m_uvRows = rows;
    m_uvFrame = 0.0f;
    m_uvFps = fps;
    if (cols < 1 || rows < 1) {
        // A cell size of 1/0 would divide by zero when drawn.
        m_animated = false;
        m_uvFrames = 0;
        return;
    }
    m_animated = true;
    // Multiplied in 64 bits, since 65536 by 65536 would overflow an int.
    int64_t frames = int64_t(cols) * int64_t(rows);
    m_uvFrames = frames > INT_MAX ? INT_MAX : static_cast<int>(frames);
}

int CQuadNode::CurrentFrame() const
{
    if (!m_animated || m_uvFrames < 1)
        return 0;
    // A negative or NaN frame rate can push the frame below 0 or out of range.
    if (!(m_uvFrame >= 0.0f))
        return 0;
    float last = static_cast<float>(m_uvFrames - 1);
    // Returns before the cast, so that the float converted below is within int's range.
    if (m_uvFrame >= last)
        return m_uvFrames - 1;
    return static_cast<int>(m_uvFrame);
}
