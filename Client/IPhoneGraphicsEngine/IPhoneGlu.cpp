/*
 * Builds the camera's turn on the CPU and hands it to GL together with the move to the eye; the
 * vector overload only unpacks its arguments.
 */
#include "IPhoneGraphicsEngine/IPhoneGlu.h"

#include <GLES/gl.h>

#include "GraphicsEngine/Glu.h"

namespace kestrova {

void gluLookAt(float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ, float upX,
               float upY, float upZ)
{
    const CMatrix view = LookAtMatrix(CVector(eyeX, eyeY, eyeZ), CVector(centreX, centreY, centreZ),
                                      CVector(upX, upY, upZ));
    glMultMatrixf(view.m_matrix);
    // Issued after the turn, so GL moves a vertex by -eye first.
    glTranslatef(-eyeX, -eyeY, -eyeZ);
}

void gluLookAt(const CVector& eye, const CVector& centre, const CVector& up)
{
    gluLookAt(eye.m_x, eye.m_y, eye.m_z, centre.m_x, centre.m_y, centre.m_z, up.m_x, up.m_y, up.m_z);
}

}  // namespace kestrova
