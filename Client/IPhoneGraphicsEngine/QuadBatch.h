#pragma once
#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class IPhoneQuadNode;

// Quad nodes queued one after another with the same texture, drawn with one
// call. Each quad's corners are put into eye space on the CPU exactly as its
// own draw sets up the model-view, so the pixels and their order stay.
class QuadBatch
{
public:
    // Gathers the node; a node of another texture first draws the run so far.
    void Add(IPhoneQuadNode& node);
    // Draws the run, leaving GL as the last quad's own draw leaves it.
    void Flush();
    // Draw calls issued so far.
    unsigned DrawCalls() const { return m_drawCalls; }

private:
    static constexpr size_t kMaxQuads = 65536 / 4;

    bool m_textured = false;
    GLuint m_texture = 0;
    GLfloat m_modelView[16] = {};
    std::vector<GLfloat> m_corners;  // four of x, y, z, w per quad
    std::vector<GLfloat> m_uvs;
    std::vector<uint8_t> m_colours;  // R, G, B, A per corner
    unsigned m_lastColour = 0;
    GLfloat m_lastUVs[8] = {};
    size_t m_quads = 0;
    unsigned m_drawCalls = 0;
};
