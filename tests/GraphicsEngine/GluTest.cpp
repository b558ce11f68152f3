/*
 * Checks the look-at matrix and un-project against hand-worked points, failing inputs and round
 * trips. The look-at tests send known world points through the matrix and expect them in eye
 * space, where the viewer faces down -z. The un-project tests go from window coordinates back to a
 * point; Project supplies the forward mapping for the round trip, built from View and Frustum.
 * ExpectInverts leaves the projection as identity, so that only the inversion of the model matrix
 * is on trial.
 */
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "GraphicsEngine/Glu.h"

namespace {

constexpr float kTol = 1e-4f;

void ExpectVector(const CVector& v, float x, float y, float z, float tol = kTol)
{
    EXPECT_NEAR(v.m_x, x, tol);
    EXPECT_NEAR(v.m_y, y, tol);
    EXPECT_NEAR(v.m_z, z, tol);
}

// The full view transform: the look-at rotation after the move by -eye.
CMatrix View(const CVector& eye, const CVector& target, const CVector& up)
{
    CMatrix move;
    move.SetTranslate(CVector(-eye.m_x, -eye.m_y, -eye.m_z));
    // The left factor of a product acts first, so the point is moved by -eye and then rotated. In
    // the other order the unrotated eye would be subtracted from an already rotated point.
    return move * kestrova::LookAtMatrix(eye, target, up);
}

// The frame's projection: 60 degrees across, 320 x 480, near 1, far 5000.
CMatrix Frustum()
{
    const float n = 1.0f, f = 5000.0f;
    // 0.5235988 is half of the 60 degrees in radians, so right is about 0.577 and top, 1.5 times
    // as much, about 0.866.
    const float right = tanf(0.5235988f) * n;
    const float top = right * (480.0f / 320.0f);
    CMatrix m;
    // A new CMatrix is the identity. Element 15 in particular must become 0, or w would be 1 - z
    // instead of -z.
    for (float& e : m.m_matrix)
        e = 0.0f;
    m.m_matrix[0] = 2 * n / (2 * right);
    m.m_matrix[5] = 2 * n / (2 * top);
    // With the elements below, z = -1 gives device depth -1 and z = -5000 gives +1, after the
    // division by w = -z.
    m.m_matrix[10] = -(f + n) / (f - n);
    m.m_matrix[11] = -1.0f;
    m.m_matrix[14] = -2 * f * n / (f - n);
    return m;
}

// World -z is screen up, so with the view along the y axis a point at z = -5 appears 5 above the
// centre.
const CVector kUp(0, 0, -1);

TEST(LookAt, LookingDownTheNegativeYAxis)
{
    CMatrix view = kestrova::LookAtMatrix(CVector(0, 0, 0), CVector(0, -1, 0), kUp);
    ExpectVector(view * CVector(0, -10, 0), 0, 0, -10);
    ExpectVector(view * CVector(0, 0, -5), 0, 5, 0);
}

TEST(LookAt, LookingStraightUp)
{
    // The target is 100 away, yet the point at distance 10 must still come out at depth 10: the
    // view direction has to be normalised.
    CMatrix view = kestrova::LookAtMatrix(CVector(0, 0, 0), CVector(0, 100, 0), kUp);
    ExpectVector(view * CVector(0, 10, 0), 0, 0, -10);
    ExpectVector(view * CVector(0, 0, -5), 0, 5, 0);
    // World +x is screen left when looking up.
    ExpectVector(view * CVector(10, 0, 0), -10, 0, 0);
}

TEST(LookAt, TargetLandsOnTheNegativeZAxisWithAnOrthonormalBasis)
{
    // None of these directions is parallel to kUp, so each has a well-defined side vector.
    const CVector targets[] = {{3, 4, 0}, {-2, 5, 1}, {1, -1, -3}, {0.5f, 0.25f, 2}};
    for (const CVector& t : targets) {
        CMatrix m = kestrova::LookAtMatrix(CVector(0, 0, 0), t, kUp);
        ExpectVector(m * t, 0, 0, -t.GetMagnitude());
        // Rows s, u, -f are unit length and at right angles.
        for (int r = 0; r < 3; ++r) {
            // Elements are stored column by column, so a row is read in steps of four.
            CVector row(m.m_matrix[r], m.m_matrix[r + 4], m.m_matrix[r + 8]);
            EXPECT_NEAR(row.GetMagnitude(), 1.0f, kTol);
            // The modulo pairs rows 0-1, 1-2 and 2-0, which covers every pair.
            CVector next(m.m_matrix[(r + 1) % 3], m.m_matrix[(r + 1) % 3 + 4], m.m_matrix[(r + 1) % 3 + 8]);
            EXPECT_NEAR(row.Dot(next), 0.0f, kTol);
        }
        // Screen up leans towards world -z.
        EXPECT_LE(m.m_matrix[9], 0.0f);
    }
}

TEST(LookAt, HasNoTranslationAndComposesWithTheEyeMove)
{
    CMatrix m = kestrova::LookAtMatrix(CVector(5, 5, 5), CVector(5, 4, 5), kUp);
    // Elements 12 to 14 hold the translation. They must be exactly 0 although the eye is at (5, 5,
    // 5), because View adds the move itself and the eye would otherwise be subtracted twice.
    for (int i : {3, 7, 11, 12, 13, 14})
        EXPECT_EQ(m.m_matrix[i], 0.0f) << i;
    EXPECT_EQ(m.m_matrix[15], 1.0f);
    ExpectVector(View(CVector(5, 5, 5), CVector(5, 4, 5), kUp) * CVector(5, -5, 5), 0, 0, -10);
}

TEST(LookAt, DegenerateInputsGiveAFiniteMatrix)
{
    // The first case has a zero-length view direction, the second a zero cross product with the up
    // vector. Dividing by either length would fill the matrix with NaN.
    const CMatrix cases[] = {
        kestrova::LookAtMatrix(CVector(1, 2, 3), CVector(1, 2, 3), kUp),    // target = eye
        kestrova::LookAtMatrix(CVector(0, 0, 0), CVector(0, 0, -7), kUp),   // along the up vector
    };
    for (const CMatrix& m : cases)
        for (float e : m.m_matrix)
            EXPECT_TRUE(std::isfinite(e));
}

// ---- un-project ----

const int kScreen[4] = {0, 0, 320, 480};

TEST(UnProject, IdentityMatrices)
{
    // With both matrices identity only the viewport mapping is left: x / 160 - 1, y / 240 - 1 and
    // 2z - 1, so the window centre at depth 0.5 gives the origin.
    CMatrix identity;
    struct Case { float wx, wy, wz; CVector expected; };
    const Case cases[] = {
        {160, 240, 0.5f, {0, 0, 0}},
        {0, 0, 0, {-1, -1, -1}},
        {320, 480, 1, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // 9 matches no expected value, so an output that is never written shows up.
        float x = 9, y = 9, z = 9;
        ASSERT_EQ(kestrova::gluUnProject(c.wx, c.wy, c.wz, identity.m_matrix, identity.m_matrix, kScreen, &x, &y, &z),
                  1);
        ExpectVector(CVector(x, y, z), c.expected.m_x, c.expected.m_y, c.expected.m_z);
    }
}

TEST(UnProject, FailuresLeaveTheOutputsUntouched)
{
    CMatrix identity;
    CMatrix zero;
    for (float& e : zero.m_matrix)
        e = 0.0f;
    CMatrix flattened;
    flattened.SetScale(CVector(1, 0, 1));  // singular
    CMatrix broken;
    broken.m_matrix[5] = std::nanf("");
    // Swaps x and w: the screen centre un-projects to w = 0.
    const float swapXW[16] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0};
    // This matrix is its own inverse, so the inversion succeeds and only the w check can refuse
    // it: window x 160 is device x 0, which the swap turns into w.
    CMatrix atInfinity(swapXW);
    const int noSize[4] = {0, 0, 0, 0};
    const int noHeight[4] = {0, 0, 320, 0};
    struct Case { const CMatrix* model; const CMatrix* proj; const int* viewport; };
    const Case cases[] = {
        {&identity, &zero, kScreen},     {&flattened, &identity, kScreen}, {&identity, &identity, noSize},
        {&identity, &identity, noHeight}, {&broken, &identity, kScreen}, {&atInfinity, &identity, kScreen},
    };
    for (const Case& c : cases) {
        // The three values differ, and the exact comparisons below require that nothing is stored
        // before the call is sure to succeed.
        float x = 11, y = 22, z = 33;
        EXPECT_EQ(kestrova::gluUnProject(160, 240, 0.5f, c.model->m_matrix, c.proj->m_matrix, c.viewport, &x, &y, &z),
                  0);
        EXPECT_EQ(x, 11.0f);
        EXPECT_EQ(y, 22.0f);
        EXPECT_EQ(z, 33.0f);
    }
}

// World point -> window point with the CMatrix conventions.
CVector Project(const CMatrix& model, const CMatrix& proj, const CVector& p)
{
    // The point transform already divides by w, so the result is in device coordinates from -1 to
    // 1 and needs only the viewport scaling.
    CVector ndc = (model * proj) * p;
    return CVector(kScreen[0] + (ndc.m_x + 1) * 0.5f * kScreen[2], kScreen[1] + (ndc.m_y + 1) * 0.5f * kScreen[3],
                   (ndc.m_z + 1) * 0.5f);
}

void ExpectRelative(float actual, float expected, float relative)
{
    // The tolerance is relative above magnitude 1 and absolute below it: with 1e-3, an expected
    // -90 allows 0.09 and an expected 0.5 allows 0.001.
    EXPECT_NEAR(actual, expected, relative * std::fmax(1.0f, std::fabs(expected)));
}

TEST(UnProject, RoundTripThroughTheFrameFrustum)
{
    const CMatrix proj = Frustum();
    const CMatrix model = View(CVector(3, -2, 1), CVector(40, 100, -25), kUp);
    const CVector points[] = {{3, 20, 1}, {10, 80, -5}, {-30, 150, 40}, {60, 400, -90}, {3.5f, 12, 2}};
    for (const CVector& p : points) {
        CVector w = Project(model, proj, p);
        // Confirms that the point lies between the near and far planes. Depth crowds towards 1,
        // with a distance of 400 already near 0.998, so rounding grows with distance and the
        // checks below are relative.
        ASSERT_TRUE(w.m_z > 0 && w.m_z < 1);
        float x, y, z;
        ASSERT_EQ(kestrova::gluUnProject(w.m_x, w.m_y, w.m_z, model.m_matrix, proj.m_matrix, kScreen, &x, &y, &z), 1);
        ExpectRelative(x, p.m_x, 1e-3f);
        ExpectRelative(y, p.m_y, 1e-3f);
        ExpectRelative(z, p.m_z, 1e-3f);
    }
}

// With the identity projection un-project applies the model's inverse, so
// model * unproject(w) must give back w's device point: M M^-1 = I.
void ExpectInverts(const CMatrix& model)
{
    CMatrix identity;
    const CVector windows[] = {{160, 240, 0.5f}, {0, 0, 0}, {320, 0, 1}, {40, 400, 0.25f}, {300, 100, 0.9f}};
    for (const CVector& w : windows) {
        float x, y, z;
        ASSERT_EQ(kestrova::gluUnProject(w.m_x, w.m_y, w.m_z, model.m_matrix, identity.m_matrix, kScreen, &x, &y, &z),
                  1);
        CVector ndc = model * CVector(x, y, z);
        // Half the viewport size is 160 by 240, so window (40, 400, 0.25) must give device (-0.75,
        // 0.667, -0.5).
        EXPECT_NEAR(ndc.m_x, w.m_x / 160 - 1, 1e-4f);
        EXPECT_NEAR(ndc.m_y, w.m_y / 240 - 1, 1e-4f);
        EXPECT_NEAR(ndc.m_z, w.m_z * 2 - 1, 1e-4f);
    }
}

TEST(UnProject, InvertsAPermutationThatNeedsThePivot)
{
    // x -> y, y -> z, z -> x: a zero on every diagonal element.
    const float values[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2, -3, 4, 1};
    // Elimination that takes its pivots straight from the diagonal would divide by zero at the
    // first step, so rows have to be swapped.
    ExpectInverts(CMatrix(values));
}

TEST(UnProject, InvertsAWellConditionedRandomMatrix)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    CMatrix m;
    // The indices 0, 5, 10 and 15 are the diagonal. Its values lie between 3 and 5, while the
    // other three in a row add up to at most 3 in size, which keeps the matrix far from singular
    // for practically any draw.
    for (int i = 0; i < 16; ++i)
        m.m_matrix[i] = spread(random) + (i % 5 == 0 ? 4.0f : 0.0f);
    ExpectInverts(m);
}

}  // namespace
