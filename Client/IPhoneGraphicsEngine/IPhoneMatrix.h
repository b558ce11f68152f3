#pragma once
#include <GLES/gl.h>

#include "GraphicsEngine/MathTypes.h"

// One of GL's current matrices (GL_MODELVIEW_MATRIX or
// GL_PROJECTION_MATRIX); any other value gives the identity.
class IPhoneMatrix : public CMatrix
{
public:
    explicit IPhoneMatrix(GLenum which);
};
