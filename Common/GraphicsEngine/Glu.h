#pragma once
// Look-at and un-project in single precision. Kept in their own namespace so
// they never share a symbol with a system GLU library.
#include "GraphicsEngine/MathTypes.h"

namespace kestrova {

// The view rotation of a camera at eye looking at centre with the given up
// vector (translation not included: the caller translates by -eye after
// multiplying by it). Degenerate inputs give a degenerate, finite matrix.
CMatrix LookAtMatrix(const CVector& eye, const CVector& centre, const CVector& up);

// Window point (y counted upwards) to object space through the inverse of
// projection * modelview. Returns 1 and writes the outputs on success; 0 with
// the outputs untouched for a singular matrix, w of 0, a zero-sized viewport
// or a non-finite result.
int gluUnProject(float winX, float winY, float winZ, const float model[16], const float proj[16],
                 const int viewport[4], float* objX, float* objY, float* objZ);

}  // namespace kestrova
