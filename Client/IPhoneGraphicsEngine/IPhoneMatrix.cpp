/*
 * Reads a matrix back from GL into the inherited m_matrix.
 */
#include "IPhoneGraphicsEngine/IPhoneMatrix.h"

IPhoneMatrix::IPhoneMatrix(GLenum which)
{
    if (which == GL_MODELVIEW_MATRIX || which == GL_PROJECTION_MATRIX)
        glGetFloatv(which, m_matrix);
}
