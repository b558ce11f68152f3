#include "IPhoneGraphicsEngine/IPhoneBoxNode.h"

#include <GLES/gl.h>

#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/SpriteBatch.h"

void IPhoneBoxNode::Draw(CViewport* viewport, bool drawChildren)
{
    // Sprites gathered before this node draw first.
    SpriteBatch::FlushOpen();
    glPushMatrix();
    glTranslatef(m_position.m_x, m_position.m_y, m_position.m_z);
    glMultMatrixf(m_rotation.m_matrix);

    const float x = m_size.m_x, y = m_size.m_y, z = m_size.m_z;
    const GLfloat table[8 * 3] = {
        -x, y, z,  x, y, z,  x, -y, z,  -x, -y, z,
        -x, y, -z, x, y, -z, x, -y, -z, -x, -y, -z,
    };
    // Static, so the array GL keeps pointing at never dangles.
    static GLfloat corners[8 * 3];
    for (int i = 0; i < 8 * 3; ++i)
        corners[i] = table[i];

    GLStateTracker& gl = GLStateTracker::Current();
    gl.EnableArray(GL_VERTEX_ARRAY);
    gl.DisableArray(GL_COLOR_ARRAY);
    // Left on, the normal array would still point at the last mesh drawn.
    gl.DisableArray(GL_NORMAL_ARRAY);
    gl.Disable(GL_TEXTURE_2D);
    gl.DisableArray(GL_TEXTURE_COORD_ARRAY);
    gl.Color(m_color);
    glVertexPointer(3, GL_FLOAT, 0, corners);
    glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_BYTE, indexBuffer);

    CSceneNode::Draw(viewport, drawChildren);
    glPopMatrix();
}
