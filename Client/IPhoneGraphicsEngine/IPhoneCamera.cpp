/*
 * Multiplies onto GL's current matrix, so the matrix mode must be set beforehand.
 */
#include "IPhoneGraphicsEngine/IPhoneCamera.h"

#include "IPhoneGraphicsEngine/IPhoneGlu.h"

void IPhoneCamera::Apply() { kestrova::gluLookAt(m_eye, m_target, CVector(0.0f, 0.0f, -1.0f)); }
