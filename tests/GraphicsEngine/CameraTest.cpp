/*
 * Each test drives a CCamera through its fields and methods: it sets m_position, may start a shake
 * with CameraShake, steps time with Update and then reads m_eye. Position is the input and the eye
 * the result, and only Update carries one to the other. Shake offsets come from the shared Random
 * source, so tests that predict a draw reseed it or script it, while the timing tests hold for any
 * draw.
 */
#include <gtest/gtest.h>

#include "GraphicsEngine/Camera.h"
#include "Utility/Random.h"
#include "support/ScriptedRandom.h"

namespace {

TEST(Camera, StartsStillAtTheOrigin)
{
    CCamera camera;
    for (const CVector* v : {&camera.m_position, &camera.m_target, &camera.m_eye}) {
        EXPECT_EQ(v->m_x, 0.0f);
        EXPECT_EQ(v->m_y, 0.0f);
        EXPECT_EQ(v->m_z, 0.0f);
    }
    EXPECT_EQ(camera.m_shakeTime, 0.0f);
    EXPECT_EQ(camera.m_shakeDuration, 0.0f);
    EXPECT_EQ(camera.m_shakeMagnitude, 0.0f);
    camera.m_position = CVector(1, 2, 3);
    camera.Apply();  // nothing to load without a renderer
    // Apply leaves the eye alone; the new position reaches it in the Update below.
    EXPECT_EQ(camera.m_eye.m_x, 0.0f);
    camera.Update(0.016f);
    EXPECT_EQ(camera.m_eye.m_x, 1.0f);
    EXPECT_EQ(camera.m_eye.m_y, 2.0f);
    EXPECT_EQ(camera.m_eye.m_z, 3.0f);
}

TEST(Camera, ShakeOffsetsStayInsideTheShrinkingCube)
{
    Random::Seed(1);
    for (int run = 0; run < 200; ++run) {
        CCamera camera;
        camera.CameraShake(0.5f, 0.75f);
        camera.Update(0.25f);
        // s = 0.5 x 0.75, offsets in [-s/2, s/2).
        for (float offset : {camera.m_eye.m_x, camera.m_eye.m_y, camera.m_eye.m_z}) {
            EXPECT_GE(offset, -0.1875f);
            EXPECT_LT(offset, 0.1875f);
        }
        EXPECT_FLOAT_EQ(camera.m_shakeTime, 0.25f);
    }
}

TEST(Camera, ShakeDrawsXThenYThenZ)
{
    Random::Seed(42);
    float r[3];
    for (float& value : r)
        value = static_cast<float>(Random::Next()) * 4.656613e-10f;
    // Rewinds the source so that Update replays the three values just read. Any other draw in
    // between would shift them all.
    Random::Seed(42);
    CCamera camera;
    camera.m_position = CVector(0, 0, 0);
    camera.CameraShake(1.0f, 2.0f);
    camera.Update(0.5f);
    const float s = 0.5f * 2.0f;
    EXPECT_FLOAT_EQ(camera.m_eye.m_x, s * r[0] - s * 0.5f);
    EXPECT_FLOAT_EQ(camera.m_eye.m_y, s * r[1] - s * 0.5f);
    EXPECT_FLOAT_EQ(camera.m_eye.m_z, s * r[2] - s * 0.5f);
}

TEST(Camera, TheFrameThatRunsOutShowsTheUnshakenEye)
{
    // 0.6 overshoots the 0.5 duration and 0.5 lands on its end. Both must leave the time at zero,
    // not below, and add no offset, hence the exact compares.
    for (float dt : {0.6f, 0.5f}) {
        CCamera camera;
        camera.m_position = CVector(1.5f, -2.25f, 3.0f);
        camera.CameraShake(0.5f, 0.75f);
        camera.Update(dt);
        EXPECT_EQ(camera.m_shakeTime, 0.0f);
        EXPECT_EQ(camera.m_eye.m_x, 1.5f);
        EXPECT_EQ(camera.m_eye.m_y, -2.25f);
        EXPECT_EQ(camera.m_eye.m_z, 3.0f);
    }
}

TEST(Camera, ZeroDurationNeverShakesAndDrawsNothing)
{
    Random::Seed(7);
    // Peeks at the first value after the seed. If Update drew even once, the final Next would
    // return a later value.
    int expectedNext = Random::Next();
    Random::Seed(7);
    CCamera camera;
    camera.m_position = CVector(4, 5, 6);
    camera.CameraShake(0.0f, 1.0f);
    camera.Update(0.016f);
    EXPECT_EQ(camera.m_eye.m_x, 4.0f);
    EXPECT_EQ(camera.m_eye.m_y, 5.0f);
    EXPECT_EQ(camera.m_eye.m_z, 6.0f);
    EXPECT_EQ(Random::Next(), expectedNext);
}

TEST(Camera, ClearShakeKeepsTheEyeUntilTheNextUpdate)
{
    CCamera camera;
    camera.m_position = CVector(10, 10, 10);
    camera.CameraShake(0.5f, 0.75f);
    camera.Update(0.1f);
    CVector shaken = camera.m_eye;
    camera.ClearShake();
    EXPECT_EQ(camera.m_shakeTime, 0.0f);
    EXPECT_EQ(camera.m_shakeDuration, 0.0f);
    EXPECT_EQ(camera.m_shakeMagnitude, 0.0f);
    EXPECT_EQ(camera.m_eye.m_x, shaken.m_x);
    EXPECT_EQ(camera.m_eye.m_y, shaken.m_y);
    EXPECT_EQ(camera.m_eye.m_z, shaken.m_z);
    camera.Update(0.016f);
    EXPECT_EQ(camera.m_eye.m_x, 10.0f);
    EXPECT_EQ(camera.m_eye.m_y, 10.0f);
    EXPECT_EQ(camera.m_eye.m_z, 10.0f);
}

TEST(Camera, NewShakeRestartsAndNegativeStepLengthens)
{
    CCamera camera;
    camera.CameraShake(0.5f, 0.75f);
    camera.Update(0.3f);
    camera.CameraShake(0.4f, 1.0f);
    // The second shake replaces the 0.2 still left of the first; adding them would give 0.6.
    EXPECT_EQ(camera.m_shakeTime, 0.4f);
    EXPECT_EQ(camera.m_shakeDuration, 0.4f);
    EXPECT_EQ(camera.m_shakeMagnitude, 1.0f);
    // 0.4 - (-0.2) = 0.6, so the time left may exceed the duration of 0.4.
    camera.Update(-0.2f);
    EXPECT_FLOAT_EQ(camera.m_shakeTime, 0.6f);
}

TEST(Camera, TargetDoesNotShake)
{
    CCamera camera;
    camera.m_target = CVector(0, 100, 0);
    camera.CameraShake(0.5f, 0.75f);
    camera.Update(0.1f);
    EXPECT_EQ(camera.m_target.m_x, 0.0f);
    EXPECT_EQ(camera.m_target.m_y, 100.0f);
    EXPECT_EQ(camera.m_target.m_z, 0.0f);
}

}  // namespace

TEST(Camera, ShakeDrawsThroughTheGameSource)
{
    // Here s = 0.5 x 2 = 1, so each offset is the scaled draw minus 0.5. The draws scale to 0,
    // about 0.5 and about 1, which gives -0.5, 0 and 0.5 for x, y and z.
    test::ScriptedRandom random({0, 1073741824, 2147483647});
    CCamera camera;
    camera.CameraShake(1.0f, 2.0f);
    camera.Update(0.5f);
    EXPECT_EQ(random.Calls(), 3);
    EXPECT_FLOAT_EQ(camera.m_eye.m_x, -0.5f);
    EXPECT_NEAR(camera.m_eye.m_y, 0.0f, 1e-6f);
    EXPECT_NEAR(camera.m_eye.m_z, 0.5f, 1e-6f);
}
