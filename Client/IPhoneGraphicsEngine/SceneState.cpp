/*
 * Sets the projection, the light and the fixed-function states for drawing a 3D scene.
 */
#include "IPhoneGraphicsEngine/SceneState.h"

#include <GLES/gl.h>

#include <cmath>

#include "IPhoneGraphicsEngine/GLStateTracker.h"

void LoadSceneProjection(float aspect)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The tangent of 30 degrees, about 0.577, is half the width at distance 1; an aspect of 1.5
    // gives a half height of 0.385. The aspect must not be zero.
    const float size = std::tan(0.5235988f);
    glFrustumf(-size, size, -size / aspect, size / aspect, 1.0f, 5000.0f);
}

void SetSceneLight()
{
    GLStateTracker::Current().Enable(GL_LIGHT0);
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The zero in fourth place makes this a direction, not a point.
    const GLfloat position[] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

void EnableSceneState()
{
    GLStateTracker& gl = GLStateTracker::Current();
    gl.Enable(GL_LIGHTING);
    SetSceneLight();
    glShadeModel(GL_SMOOTH);
    gl.Enable(GL_DEPTH_TEST);
    gl.Enable(GL_CULL_FACE);
    // Without this, scaled models would have normals of the wrong length and be lit too brightly
    // or darkly.
    gl.Enable(GL_NORMALIZE);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_BLEND);
}
