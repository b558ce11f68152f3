/*
 * Collects unturned sprites that share a texture and source blend while the batch is open, and
 * draws them with one indexed call. g_openBatch points to at most one open batch, so the static
 * FlushOpen can draw its pending run without being handed the batch. Add returns false when it has
 * not taken the sprite, and the caller must then draw it. The matrix is read at the first sprite
 * of a run, so the run has to be flushed before the model-view changes.
 */
#include "IPhoneGraphicsEngine/SpriteBatch.h"

#include "GraphicsEngine/Texture.h"
#include "IPhoneGraphicsEngine/GLStateTracker.h"

namespace {
SpriteBatch* g_openBatch = nullptr;

// m = m * translate(x, y, 0), in the order GL's own translate computes it.
void Translate(GLfloat m[16], GLfloat x, GLfloat y)
{
    for (int row = 0; row < 4; ++row)
        m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * 0.0f + m[12 + row];
}

// Two triangles per quad, as the strip of its corners draws them.
const std::vector<GLushort>& QuadIndices(size_t quads)
{
    // Kept between calls and only ever extended; quad 1 adds 4, 5, 6, 6, 5, 7.
    static std::vector<GLushort> indices;
    for (size_t q = indices.size() / 6; q < quads; ++q)
        for (GLushort i : {0, 1, 2, 2, 1, 3})
            indices.push_back(static_cast<GLushort>(q * 4 + i));
    return indices;
}
}  // namespace

SpriteBatch::~SpriteBatch()
{
    // FlushOpen must not reach a destroyed batch. Sprites still queued are dropped, not drawn.
    if (g_openBatch == this)
        g_openBatch = nullptr;
}

void SpriteBatch::Open()
{
    // Closing the other batch draws its run before this one gathers anything. Opening the same
    // batch again keeps its run.
    if (g_openBatch && g_openBatch != this)
        g_openBatch->Close();
    g_openBatch = this;
    m_open = true;
}

void SpriteBatch::Close()
{
    Flush();
    m_open = false;
    if (g_openBatch == this)
        g_openBatch = nullptr;
}

void SpriteBatch::FlushOpen()
{
    if (g_openBatch)
        g_openBatch->Flush();
}

bool SpriteBatch::Add(const std::shared_ptr<CTexture>& texture, GLenum sourceBlend, float hw, float hh, float cx,
                      float cy, float tx, float ty, const GLfloat uv[8], const GLfloat colour[4])
{
    if (!m_open)
        return false;
    const GLuint id = texture->GetTextureID();
    if (m_quads > 0 && (id != m_textureID || sourceBlend != m_sourceBlend || m_quads == kMaxQuads))
        Draw();
    if (m_quads == 0) {
        GLint mode = 0;
        // Draw pushes and loads the current matrix, which is right only in model-view mode. In
        // another mode the sprite is refused and no run is started.
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        if (mode != GL_MODELVIEW)
            return false;
        glGetFloatv(GL_MODELVIEW_MATRIX, m_modelView);
        // The shared pointer keeps the texture alive until Draw, since the queue otherwise holds
        // only its GL name.
        m_texture = texture;
        m_textureID = id;
        m_sourceBlend = sourceBlend;
    }

    GLfloat m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = m_modelView[i];
    // Two steps, like the direct draw; adding the offsets first could round differently and shift
    // the corners slightly.
    Translate(m, cx, cy);
    Translate(m, tx, ty);
    const GLfloat corners[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
    for (const auto& c : corners)
        for (int row = 0; row < 4; ++row)
            m_corners.push_back(m[row] * c[0] + m[4 + row] * c[1] + m[8 + row] * 0.0f + m[12 + row]);
    m_uvs.insert(m_uvs.end(), uv, uv + 8);
    // Colour is stored per corner, so sprites that differ in tint or alpha can share a run.
    for (int v = 0; v < 4; ++v)
        m_colours.insert(m_colours.end(), colour, colour + 4);
    for (int i = 0; i < 4; ++i)
        m_lastColour[i] = colour[i];
    ++m_quads;
    return true;
}

void SpriteBatch::Draw()
{
    glPushMatrix();
    // The corners were put through the model-view in Add, so only the projection is left to apply.
    glLoadIdentity();
    glTexCoordPointer(2, GL_FLOAT, 0, m_uvs.data());
    glVertexPointer(4, GL_FLOAT, 0, m_corners.data());
    glColorPointer(4, GL_FLOAT, 0, m_colours.data());
    GLStateTracker& gl = GLStateTracker::Current();
    gl.EnableArray(GL_TEXTURE_COORD_ARRAY);
    gl.EnableArray(GL_VERTEX_ARRAY);
    gl.EnableArray(GL_COLOR_ARRAY);
    gl.DisableArray(GL_NORMAL_ARRAY);
    gl.BindTexture(m_textureID);
    gl.Enable(GL_TEXTURE_2D);
    gl.BlendFunc(m_sourceBlend, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_BLEND);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_quads * 6), GL_UNSIGNED_SHORT, QuadIndices(m_quads).data());
    gl.Drew();
    ++m_drawCalls;

    // What the last sprite's own draw leaves behind.
    gl.DisableArray(GL_COLOR_ARRAY);
    gl.Color(m_lastColour[0], m_lastColour[1], m_lastColour[2], m_lastColour[3]);
    glPopMatrix();

    m_corners.clear();
    m_uvs.clear();
    m_colours.clear();
    m_quads = 0;
    // Last: freeing the texture may flush again, which must find nothing.
    m_texture.reset();
}
