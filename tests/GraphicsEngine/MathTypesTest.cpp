/*
 * Pins down the arithmetic of the vector, rectangle, point and matrix types, including the edge
 * cases that callers can observe: short vectors, NaN, touching rectangles, outputs that alias
 * inputs and a zero w. Most expected values are worked out by hand, and tables of cases drive the
 * checks where one rule has several outcomes. The matrix tests fix two conventions that the rest
 * depends on: elements are stored column by column, and the left factor of a product is applied
 * first.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "GraphicsEngine/MathTypes.h"

namespace {

constexpr float kTol = 1e-4f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

void ExpectVector(const CVector& v, float x, float y, float z, float tol = kTol)
{
    EXPECT_NEAR(v.m_x, x, tol);
    EXPECT_NEAR(v.m_y, y, tol);
    EXPECT_NEAR(v.m_z, z, tol);
}

// ---- vectors ----

TEST(Vector, DefaultAndComponentConstructors)
{
    CVector zero;
    EXPECT_EQ(zero.m_x, 0.0f);
    EXPECT_EQ(zero.m_y, 0.0f);
    EXPECT_EQ(zero.m_z, 0.0f);
    CVector v(1, 2, 3);
    CVector copy(v);
    EXPECT_EQ(copy.m_x, 1.0f);
    EXPECT_EQ(copy.m_y, 2.0f);
    EXPECT_EQ(copy.m_z, 3.0f);
}

TEST(Vector, ArithmeticIsComponentwise)
{
    CVector a(1, 2, 3);
    CVector b(4, -5, 6);
    // The tolerance of 0 demands equality, which is fair here because small integers and halves
    // are exact in float.
    ExpectVector(a + b, 5, -3, 9, 0);
    ExpectVector(a - b, -3, 7, -3, 0);
    ExpectVector(a * 2.5f, 2.5f, 5, 7.5f, 0);
    CVector c = a;
    c += b;
    ExpectVector(c, 5, -3, 9, 0);
    c *= -1.0f;
    ExpectVector(c, -5, 3, -9, 0);
    // The binary operators leave their operands alone.
    ExpectVector(a, 1, 2, 3, 0);
    // 4 - 10 + 18 = 12, also exact.
    EXPECT_EQ(a.Dot(b), 1 * 4 + 2 * -5 + 3 * 6);
    EXPECT_FLOAT_EQ(CVector(3, 0, 4).GetMagnitude(), 5.0f);
}

TEST(Vector, AssignFromFloatArray)
{
    // The fourth element must be ignored; only the first three are copied.
    const float contact[4] = {7, 8, 9, 99};
    CVector v;
    v = contact;
    ExpectVector(v, 7, 8, 9, 0);
}

TEST(Vector, IndexOutsideRangeGivesZero)
{
    CVector v(1, 2, 3);
    struct Case { int index; float expected; };
    // Indices on both sides of the range give 0 instead of reading beyond the components.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {-1, 0}, {100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(v[c.index], c.expected) << "index " << c.index;
}

TEST(Vector, NormalizeMemberAndFreeFunctionDiffer)
{
    struct Case { CVector in; CVector member; CVector free; };
    // The member function has a cut-off somewhere between 1e-6, which it zeroes, and 2e-5, which
    // it scales to unit length. The free function scales both and skips only an exact zero, where
    // it would divide by zero.
    const Case cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}},
        {{1e-6f, 0, 0}, {0, 0, 0}, {1, 0, 0}},  // member zeroes short vectors
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},      // free one leaves an exact zero alone
        {{0, 2e-5f, 0}, {0, 1, 0}, {0, 1, 0}},
        {{-2, 0, 0}, {-1, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        CVector m = c.in;
        m.Normalize();
        ExpectVector(m, c.member.m_x, c.member.m_y, c.member.m_z, 1e-6f);
        float f[3] = {c.in.m_x, c.in.m_y, c.in.m_z};
        normalize(f);
        EXPECT_NEAR(f[0], c.free.m_x, 1e-6f);
        EXPECT_NEAR(f[1], c.free.m_y, 1e-6f);
        EXPECT_NEAR(f[2], c.free.m_z, 1e-6f);
        EXPECT_FALSE(std::isnan(f[0]) || std::isnan(f[1]) || std::isnan(f[2]));
    }
}

TEST(Vector, CrossProduct)
{
    const float x[3] = {1, 0, 0};
    const float y[3] = {0, 1, 0};
    float out[3];
    cross(x, y, out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 1.0f);
    const float a[3] = {2, 3, 4};
    const float b[3] = {5, 6, 7};
    cross(a, b, out);
    // The three components are 21 - 24 = -3, 20 - 14 = 6 and 12 - 15 = -3.
    EXPECT_EQ(out[0], 3 * 7 - 4 * 6);
    EXPECT_EQ(out[1], 4 * 5 - 2 * 7);
    EXPECT_EQ(out[2], 2 * 6 - 3 * 5);
    // The output may alias an input.
    float c[3] = {1, 0, 0};
    // All components must be computed before the first is stored. If c[0] became 0 early, c[2] =
    // c[0] * y[1] - c[1] * y[0] would come out as 0 instead of 1.
    cross(c, y, c);
    EXPECT_EQ(c[2], 1.0f);
    EXPECT_EQ(c[0], 0.0f);
}

// ---- rectangles and points ----

TEST(Rectangle, PointInBoundsIsHalfOpen)
{
    CRectangle r(0, 0, 10, 10);
    struct Case { float x, y; bool inside; };
    // The left and top edges belong to the rectangle, the right and bottom edges do not, so
    // neighbours never both claim a shared edge. Comparisons with NaN are false, so a NaN
    // coordinate must count as outside.
    const Case cases[] = {
        {0, 0, true},       {10, 5, false},  {9.99f, 9.99f, true}, {5, 10, false},
        {-0.01f, 5, false}, {5, -0.01f, false}, {kNaN, 5, false},   {5, kNaN, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.PointInBounds(CPoint2D(c.x, c.y)), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(CRectangle(kNaN, 0, 10, 10).PointInBounds(CPoint2D(5, 5)));
}

TEST(Rectangle, ClipRectTable)
{
    struct Case { CRectangle a, b; bool result; CRectangle out; };
    // The result runs from the larger left and top to the smaller right and bottom. For the second
    // row that is 5 to min(10, 15), a width of 5; for the disjoint row it is 20 to min(10, 25), a
    // width of -10.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, {10, 0, 0, 5}},   // touching
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, false, {20, 20, -10, -10}},  // disjoint
        {{0, 0, 320, 480}, {10, 20, 30, 40}, true, {10, 20, 30, 40}},  // contained
        {{0, 0, 10, 0}, {0, 0, 10, 10}, false, {0, 0, 10, 0}},   // no height
    };
    for (const Case& c : cases) {
        // The 99s show that the output is written even when the result is false, so callers can
        // see a zero or negative size there.
        CRectangle out(99, 99, 99, 99);
        EXPECT_EQ(CRectangle::ClipRect(c.a, c.b, out), c.result);
        EXPECT_EQ(out.m_x, c.out.m_x);
        EXPECT_EQ(out.m_y, c.out.m_y);
        EXPECT_EQ(out.m_width, c.out.m_width);
        EXPECT_EQ(out.m_height, c.out.m_height);
    }
}

TEST(Rectangle, ClipRectIntoOneOfItsInputs)
{
    CRectangle a(0, 0, 10, 10);
    CRectangle b(5, 5, 10, 10);
    // The first input is overwritten by the result. Storing m_x = 5 before taking the right edge
    // would make that edge 15 instead of 10, and the width 10 instead of 5.
    EXPECT_TRUE(CRectangle::ClipRect(a, b, a));
    EXPECT_EQ(a.m_x, 5.0f);
    EXPECT_EQ(a.m_y, 5.0f);
    EXPECT_EQ(a.m_width, 5.0f);
    EXPECT_EQ(a.m_height, 5.0f);
}

TEST(Rectangle, MoveAndDefaults)
{
    CRectangle zero;
    EXPECT_EQ(zero.m_x + zero.m_y + zero.m_width + zero.m_height, 0.0f);
    CRectangle r(1, 2, 3, 4);
    // Move adds an offset and leaves the size alone: 1 + 10 = 11 and 2 - 20 = -18.
    r.Move(CPoint2D(10, -20));
    EXPECT_EQ(r.m_x, 11.0f);
    EXPECT_EQ(r.m_y, -18.0f);
    EXPECT_EQ(r.m_width, 3.0f);
    EXPECT_EQ(r.m_height, 4.0f);
    CPoint2D p;
    EXPECT_EQ(p.m_x, 0.0f);
    EXPECT_EQ(p.m_y, 0.0f);
}

// ---- matrices ----

TEST(Matrix, IdentityAndCopies)
{
    CMatrix m;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m_matrix[i], CMatrix::m_identityMatrix[i]);
    // Checks the shared table itself, since the loop above would also pass if both sides were
    // wrong in the same way.
    EXPECT_EQ(CMatrix::m_identityMatrix[0] + CMatrix::m_identityMatrix[5] + CMatrix::m_identityMatrix[10] +
                  CMatrix::m_identityMatrix[15],
              4.0f);
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<float>(i + 1);
    CMatrix fromArray(values);
    CMatrix copy(fromArray);
    CMatrix assigned;
    assigned = copy;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(assigned.m_matrix[i], values[i]);
    // With the values 1 to 16 in order, 13, 14 and 15 are elements 12 to 14, where the translation
    // lives.
    ExpectVector(assigned.GetTranslate(), 13, 14, 15, 0);
    assigned.Identity();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(assigned.m_matrix[i], CMatrix::m_identityMatrix[i]);
}

TEST(Matrix, RotationsOfNinetyDegreesOnUnitAxes)
{
    CMatrix rx, ry, rz;
    rx.SetRotateX(90);
    ry.SetRotateY(90);
    rz.SetRotateZ(90);
    // A positive angle about x takes +y to -z, the opposite of the usual right-handed sense.
    CVector a = rx * CVector(0, 1, 0);
    ExpectVector(a, 0, 0, -1);
    // 90 x 0.017453 falls short of pi/2: the cosine residue shows.
    EXPECT_NEAR(a.m_y, 2.6e-5f, 2e-6f);
    ExpectVector(rz * CVector(1, 0, 0), 0, -1, 0);
    ExpectVector(ry * CVector(1, 0, 0), 0, 0, 1);
    ExpectVector(rx * CVector(1, 0, 0), 1, 0, 0);
    ExpectVector(rz * CVector(0, 0, 1), 0, 0, 1);
}

TEST(Matrix, EveryElementAtThirtyDegrees)
{
    // Uses the same rounded constant as the rotation setters. The exact pi/180 would shift the
    // sine by about 7.6e-6, more than EXPECT_FLOAT_EQ accepts.
    const float radians = 30.0f * 0.017453f;
    const float c = cosf(radians);
    const float s = sinf(radians);
    // The pointer to member lets one loop run all three setters.
    struct Case { void (CMatrix::*set)(float); float expected[16]; };
    const Case cases[] = {
        {&CMatrix::SetRotateX, {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1}},
        {&CMatrix::SetRotateY, {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}},
        {&CMatrix::SetRotateZ, {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const Case& k : cases) {
        CMatrix m;
        for (float& e : m.m_matrix)
            e = 7.0f;  // every element must be overwritten
        (m.*k.set)(30.0f);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(m.m_matrix[i], k.expected[i]) << "element " << i;
    }
    // The engine's constant, not pi/180: the sine differs measurably.
    EXPECT_GT(std::fabs(s - 0.5f), 5e-6f);
}

TEST(Matrix, SetTranslateAndSetScaleTouchOnlyTheirElements)
{
    CMatrix m;
    // Starting from a rotation gives the untouched elements values that an accidental reset to
    // identity would change.
    m.SetRotateZ(30);
    CMatrix before = m;
    m.SetTranslate(CVector(1, 2, 3));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m.m_matrix[i], before.m_matrix[i]);
    ExpectVector(m.GetTranslate(), 1, 2, 3, 0);
    // This replaces the diagonal, cosines included, and does not multiply. The result is no
    // rotation combined with a scale, so a caller that wants both must multiply two matrices.
    m.SetScale(CVector(4, 5, 6));
    EXPECT_EQ(m.m_matrix[0], 4.0f);
    EXPECT_EQ(m.m_matrix[5], 5.0f);
    EXPECT_EQ(m.m_matrix[10], 6.0f);
    // The sine terms stay.
    EXPECT_EQ(m.m_matrix[1], before.m_matrix[1]);
    EXPECT_EQ(m.m_matrix[4], before.m_matrix[4]);
    EXPECT_EQ(m.m_matrix[15], 1.0f);
}

TEST(Matrix, ProductOrderPointGoesThroughLeftThenRight)
{
    CMatrix t;
    t.SetTranslate(CVector(1, 2, 3));
    CMatrix r;
    r.SetRotateZ(90);
    // Rotating the origin leaves it in place, so only the translation shows. In the other order
    // the origin moves to (1, 2, 3) first and is then turned to (2, -1, 3).
    ExpectVector((r * t) * CVector(0, 0, 0), 1, 2, 3);
    CVector rt = r * CVector(1, 2, 3);
    ExpectVector((t * r) * CVector(0, 0, 0), rt.m_x, rt.m_y, rt.m_z);
    ExpectVector(rt, 2, -1, 3);

    CMatrix a;
    a.SetRotateX(20);
    a.SetTranslate(CVector(-4, 5, 6));
    CMatrix b;
    b.SetRotateY(40);
    b.SetTranslate(CVector(7, -8, 9));
    CVector p(0.5f, -1.5f, 2.5f);
    CVector viaProduct = (a * b) * p;
    // The same order step by step: a first, then b.
    CVector stepwise = b * (a * p);
    ExpectVector(viaProduct, stepwise.m_x, stepwise.m_y, stepwise.m_z);
}

TEST(Matrix, TimesEqualsMatchesProduct)
{
    CMatrix a;
    a.SetRotateX(20);
    a.SetTranslate(CVector(-4, 5, 6));
    a.m_matrix[3] = 0.25f;  // a projective row makes every term count
    CMatrix b;
    b.SetRotateY(40);
    b.SetTranslate(CVector(7, -8, 9));
    b.m_matrix[7] = -0.5f;
    CMatrix product = a * b;
    // The in-place form needs the old elements of a row until the whole row is computed. Equality
    // is exact, so both forms must also round alike.
    a *= b;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m_matrix[i], product.m_matrix[i]) << "element " << i;
    // Element formula r[4i+j] = sum_k a[4i+k] b[4k+j].
    float av[16], bv[16];
    for (int i = 0; i < 16; ++i) {
        av[i] = static_cast<float>(i + 1);
        bv[i] = static_cast<float>(17 + i);
    }
    CMatrix r = CMatrix(av) * CMatrix(bv);
    // Row 0 of the left operand against elements 1, 5, 9 and 13 of the right: 18 + 44 + 78 + 120 =
    // 260.
    EXPECT_EQ(r.m_matrix[1], 1 * 18 + 2 * 22 + 3 * 26 + 4 * 30);
    EXPECT_EQ(r.m_matrix[4], 5 * 17 + 6 * 21 + 7 * 25 + 8 * 29);
}

TEST(Matrix, PointTransformDividesByW)
{
    CMatrix m;
    m.SetTranslate(CVector(2, 4, 6));
    // The origin becomes (2, 4, 6) with w = 2, hence (1, 2, 3).
    m.m_matrix[15] = 2.0f;
    ExpectVector(m * CVector(0, 0, 0), 1, 2, 3, 0);
    CMatrix flat;
    flat.m_matrix[15] = 0.0f;
    // 0 / 0 gives NaN. The transform does not guard against w = 0, so callers that can meet it
    // must check for themselves.
    CVector v = flat * CVector(0, 0, 0);
    EXPECT_FALSE(std::isfinite(v.m_x));
}

}  // namespace
