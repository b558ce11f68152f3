#pragma once
#include "GraphicsEngine/MathTypes.h"

namespace kestrova {

// Multiplies GL's current matrix by the view of a camera at eye looking at
// centre, then translates by -eye.
void gluLookAt(float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ, float upX,
               float upY, float upZ);
void gluLookAt(const CVector& eye, const CVector& centre, const CVector& up);

}  // namespace kestrova
