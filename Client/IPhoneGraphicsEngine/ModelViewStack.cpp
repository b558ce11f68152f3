/*
 * One depth counter pairs each Push with its Pop: the first eight levels use GL's matrix stack,
 * deeper ones are read back into m_saved.
 */
#include "IPhoneGraphicsEngine/ModelViewStack.h"

#include <GLES/gl.h>

void ModelViewStack::Push()
{
    if (m_depth++ < kOnGL) {
        glPushMatrix();
        return;
    }
    CMatrix current;
    glGetFloatv(GL_MODELVIEW_MATRIX, current.m_matrix);
    m_saved.push_back(current);
}

void ModelViewStack::Pop()
{
    // An unmatched pop goes to GL, as it always did.
    if (m_depth == 0) {
        glPopMatrix();
        return;
    }
    // Depths 1 to 8 are on GL; 9 is the first in m_saved.
    if (m_depth-- <= kOnGL) {
        glPopMatrix();
        return;
    }
    glLoadMatrixf(m_saved.back().m_matrix);
    m_saved.pop_back();
}
