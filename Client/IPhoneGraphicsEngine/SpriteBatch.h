#pragma once
#include <GLES/gl.h>

#include <cstddef>
#include <memory>
#include <vector>

class CTexture;

// Unturned 2D sprites drawn one after another with the same texture and
// blend, drawn with one call. Corners go into eye space on the CPU through
// the same translations each sprite's own draw makes, so pixels and their
// order stay. Only gathers while open; closed, sprites draw one by one.
class SpriteBatch
{
public:
    SpriteBatch() = default;
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Open gathers (one batch in the process at a time); Close draws the
    // run and stops gathering.
    void Open();
    void Close();
    bool IsOpen() const { return m_open; }

    // The sprite's quad: half sizes, the translations of its own draw, its
    // UVs and colour. False when it cannot join (closed, or GL not in the
    // model-view mode), and nothing was done.
    bool Add(const std::shared_ptr<CTexture>& texture, GLenum sourceBlend, float hw, float hh, float cx, float cy,
             float tx, float ty, const GLfloat uv[8], const GLfloat colour[4]);
    // Draws the run so far, leaving GL as the last sprite's own draw leaves it.
    void Flush()
    {
        if (m_quads > 0)
            Draw();
    }
    // Flushes the open batch, if any: before GL draws or frees a texture
    // elsewhere.
    static void FlushOpen();

    // Draw calls issued so far.
    unsigned DrawCalls() const { return m_drawCalls; }

private:
    void Draw();

    static constexpr size_t kMaxQuads = 65536 / 4;

    bool m_open = false;
    std::shared_ptr<CTexture> m_texture;  // kept alive until drawn
    GLuint m_textureID = 0;
    GLenum m_sourceBlend = GL_SRC_ALPHA;
    GLfloat m_modelView[16] = {};
    std::vector<GLfloat> m_corners;  // four of x, y, z, w per quad
    std::vector<GLfloat> m_uvs;
    std::vector<GLfloat> m_colours;  // R, G, B, A per corner
    GLfloat m_lastColour[4] = {};
    size_t m_quads = 0;
    unsigned m_drawCalls = 0;
};
