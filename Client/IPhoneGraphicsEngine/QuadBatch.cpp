/*
 * Gathers consecutive quad nodes into shared arrays, their corners already in eye space, and draws
 * them with one indexed call. Add draws the pending run first when the texture changes or the run
 * is full. The first node of a run fixes the model-view matrix used for the rest of it, so that
 * matrix must not change before the next Flush. Flush then empties the arrays and sets the GL
 * states and pointers a single quad would leave.
 */
#include "IPhoneGraphicsEngine/QuadBatch.h"

#include <cmath>

#include "GraphicsEngine/Texture.h"
#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/IPhoneQuadNode.h"

namespace {
// Column-major m = m * b, as GL multiplies onto its current matrix.
void MultiplyInto(GLfloat m[16], const GLfloat b[16])
{
    // Built apart from m, because entries already replaced would still be needed for the rest of
    // their row.
    GLfloat r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = m[row] * b[c * 4] + m[4 + row] * b[c * 4 + 1] + m[8 + row] * b[c * 4 + 2] +
                             m[12 + row] * b[c * 4 + 3];
    for (int i = 0; i < 16; ++i)
        m[i] = r[i];
}

// The list grows to the longest run so far and is reused. Quad q uses vertices 4q to 4q + 3; with
// at most 16384 quads the highest index is 65535, which just fits a GLushort.
const std::vector<GLushort>& QuadIndices(size_t quads)
{
    static std::vector<GLushort> indices;
    for (size_t q = indices.size() / 6; q < quads; ++q)
        for (unsigned char i : IPhoneQuadNode::indexBuffer)
            indices.push_back(static_cast<GLushort>(q * 4 + i));
    return indices;
}
}  // namespace

void QuadBatch::Add(IPhoneQuadNode& node)
{
    const bool textured = node.m_texture != nullptr;
    const GLuint texture = textured ? node.m_texture->GetTextureID() : 0;
    if (m_quads > 0 && (textured != m_textured || texture != m_texture || m_quads == kMaxQuads))
        Flush();
    if (m_quads == 0) {
        m_textured = textured;
        m_texture = texture;
        glGetFloatv(GL_MODELVIEW_MATRIX, m_modelView);
    }

    // The node's own draw: translate, face the viewer, turn to +z, rotate, scale.
    GLfloat m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = m_modelView[i];
    const CVector& p = node.m_position;
    for (int row = 0; row < 4; ++row)
        m[12 + row] = m[row] * p.m_x + m[4 + row] * p.m_y + m[8 + row] * p.m_z + m[12 + row];
    // Clears turn and scale but keeps the translation. It has to follow the step above, which
    // needs the original axes to place the node.
    if (node.m_billboard) {
        m[0] = m[5] = m[10] = 1.0f;
        m[1] = m[2] = m[4] = m[6] = m[8] = m[9] = 0.0f;
    }
    // A quarter turn about y, taking +x to -z and +z to +x. In float the cosine is tiny but not
    // exactly zero.
    const GLfloat s = std::sin(float(M_PI / 2.0)), c = std::cos(float(M_PI / 2.0));
    const GLfloat turn[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
    MultiplyInto(m, turn);
    MultiplyInto(m, node.m_rotation.m_matrix);
    // Scaling the first three columns equals multiplying by a scale matrix on the right, so the
    // size acts on a corner before any turn.
    const GLfloat scale[3] = {node.m_size.m_x, node.m_size.m_y, node.m_size.m_z};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 4; ++row)
            m[col * 4 + row] *= scale[col];

    for (int v = 0; v < 4; ++v) {
        const GLfloat* in = &IPhoneQuadNode::vertexBuffer[v * 3];
        for (int row = 0; row < 4; ++row)
            m_corners.push_back(m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row]);
    }
    if (textured) {
        node.TexCoords(m_lastUVs);
        m_uvs.insert(m_uvs.end(), m_lastUVs, m_lastUVs + 8);
    }
    // The packed colour is 0xAARRGGBB while GL reads R, G, B, A: 0x80FF4000 is stored as 255, 64,
    // 0, 128.
    const unsigned colour = node.m_color;
    for (int v = 0; v < 4; ++v) {
        m_colours.push_back(uint8_t(colour >> 16));
        m_colours.push_back(uint8_t(colour >> 8));
        m_colours.push_back(uint8_t(colour));
        m_colours.push_back(uint8_t(colour >> 24));
    }
    m_lastColour = colour;
    ++m_quads;
}

void QuadBatch::Flush()
{
    if (m_quads == 0)
        return;
    glPushMatrix();
    // The corners already include the model-view; any other matrix here would transform them
    // twice.
    glLoadIdentity();
    GLStateTracker& gl = GLStateTracker::Current();
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_BLEND);
    gl.EnableArray(GL_VERTEX_ARRAY);
    gl.DisableArray(GL_NORMAL_ARRAY);
    // With lighting on, GL would compute the colours from light and material instead of taking the
    // array's.
    gl.Disable(GL_LIGHTING);
    gl.Disable(GL_DEPTH_TEST);
    if (m_textured) {
        gl.Enable(GL_TEXTURE_2D);
        gl.EnableArray(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, m_uvs.data());
        gl.BindTexture(m_texture);
    } else {
        gl.Disable(GL_TEXTURE_2D);
        gl.DisableArray(GL_TEXTURE_COORD_ARRAY);
    }
    gl.EnableArray(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colours.data());
    glVertexPointer(4, GL_FLOAT, 0, m_corners.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_quads * 6), GL_UNSIGNED_SHORT, QuadIndices(m_quads).data());
    gl.Drew();
    ++m_drawCalls;

    // What the last quad's own draw leaves behind.
    gl.DisableArray(GL_COLOR_ARRAY);
    // GL leaves the current colour undefined after a draw with the colour array on, so it is set
    // again.
    gl.Color(m_lastColour);
    // Moves GL's pointer off m_corners, whose memory the next run overwrites or reallocates.
    glVertexPointer(3, GL_FLOAT, 0, IPhoneQuadNode::vertexBuffer);
    if (m_textured)
        glTexCoordPointer(2, GL_FLOAT, 0, IPhoneQuadNode::LastTexCoords(m_lastUVs));
    glPopMatrix();
    gl.Enable(GL_LIGHTING);
    gl.Enable(GL_DEPTH_TEST);

    m_corners.clear();
    m_uvs.clear();
    m_colours.clear();
    m_quads = 0;
}
