/*
 * Draws one textured or plain quad with the fixed-function pipeline. Draw sets up the matrix and
 * the GL state, then asks TexCoords for the image or the sheet cell and LastTexCoords for an array
 * that outlives the call. It leaves blending on, and lighting and depth testing on whatever they
 * were before.
 */
#include "IPhoneGraphicsEngine/IPhoneQuadNode.h"

#include <GLES/gl.h>

#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/Viewport.h"
#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/SpriteBatch.h"

const unsigned char IPhoneQuadNode::indexBuffer[6] = {0, 1, 2, 1, 3, 2};
const float IPhoneQuadNode::vertexBuffer[4 * 3] = {0, -1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1};

void IPhoneQuadNode::TexCoords(float out[8]) const
{
    const float maxS = m_texture->GetMaxS();
    const float maxT = m_texture->GetMaxT();
    float s0 = 0.0f, t0 = 0.0f, s1 = maxS, t1 = maxT;
    // The cells divide the area up to maxS and maxT, not the whole texture. With 4 columns and 2
    // rows, frame 5 is column 1, row 1: s runs from maxS/4 to maxS/2 and t from maxT/2 to maxT.
    if (m_animated) {
        const int f = CurrentFrame();
        const int col = f % m_uvCols;
        const int row = f / m_uvCols;
        s0 = maxS * col / m_uvCols;
        t0 = maxT * row / m_uvRows;
        s1 = s0 + maxS / m_uvCols;
        t1 = t0 + maxT / m_uvRows;
    }
    // Same corner order as vertexBuffer: s grows with y, and t grows with z.
    const float table[4 * 2] = {s0, t1, s1, t1, s0, t0, s1, t0};
    for (int i = 0; i < 8; ++i)
        out[i] = table[i];
}

// All callers share one array, so a quad must be drawn before the next call overwrites it.
const float* IPhoneQuadNode::LastTexCoords(const float uvs[8])
{
    // Static, so the array GL keeps pointing at never dangles.
    static GLfloat last[4 * 2];
    for (int i = 0; i < 8; ++i)
        last[i] = uvs[i];
    return last;
}

void IPhoneQuadNode::Draw(CViewport* viewport, bool drawChildren)
{
    // Sprites gathered before this node draw first.
    SpriteBatch::FlushOpen();
    // Runs before the push, so this node's position and rotation do not apply to it.
    CSceneNode::Draw(viewport, drawChildren);

    glPushMatrix();
    glTranslatef(m_position.m_x, m_position.m_y, m_position.m_z);
    // Must follow the translation, which it keeps, and precede the rotations, which it would wipe
    // out.
    if (m_billboard)
        viewport->ApplyBillboardMatrix();
    GLStateTracker& gl = GLStateTracker::Current();
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_BLEND);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glMultMatrixf(m_rotation.m_matrix);

    gl.EnableArray(GL_VERTEX_ARRAY);
    gl.DisableArray(GL_COLOR_ARRAY);
    // Left on, the normal array would still point at the last mesh drawn.
    gl.DisableArray(GL_NORMAL_ARRAY);
    gl.Disable(GL_LIGHTING);
    gl.Disable(GL_DEPTH_TEST);

    if (m_texture) {
        gl.Enable(GL_TEXTURE_2D);
        gl.EnableArray(GL_TEXTURE_COORD_ARRAY);
        GLfloat uvs[8];
        TexCoords(uvs);
        glTexCoordPointer(2, GL_FLOAT, 0, LastTexCoords(uvs));
        gl.BindTexture(m_texture->GetTextureID());
    } else {
        gl.Disable(GL_TEXTURE_2D);
        gl.DisableArray(GL_TEXTURE_COORD_ARRAY);
    }

    gl.Color(m_color);
    // The corners lie at -1 and 1, so m_size holds half extents: an m_y of 10 spans 20 units.
    glScalef(m_size.m_x, m_size.m_y, m_size.m_z);
    glVertexPointer(3, GL_FLOAT, 0, vertexBuffer);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indexBuffer);

    glPopMatrix();
    gl.Enable(GL_LIGHTING);
    // The quad draws without depth; what follows it in the frame must not.
    gl.Enable(GL_DEPTH_TEST);
}
