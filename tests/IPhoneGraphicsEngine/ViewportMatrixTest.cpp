/*
 * Checks the viewport's matrix work against a live GL context: pushing and popping transforms,
 * billboards, reading matrices back, the camera, and picking and depth. The fixture connects a
 * viewport to a view, each test changes GL's matrices through the viewport or directly, and
 * IPhoneMatrix reads the result back for comparison. The picking tests add a 3D camera and also
 * save the viewport's static matrices, which are shared by all viewports and would otherwise carry
 * over into other tests. Matrices are column by column, with the translation in elements 12 to 14.
 */
#include <GLES/gl.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "GraphicsEngine/SceneNode.h"
#include "IPhoneGraphicsEngine/GLView.h"
#include "IPhoneGraphicsEngine/IPhoneCamera.h"
#include "IPhoneGraphicsEngine/IPhoneGlu.h"
#include "IPhoneGraphicsEngine/IPhoneMatrix.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/ModelViewStack.h"
#include "support/GLFixture.h"

namespace {
// Set up while the program's globals are initialised, so the call is made before any test here
// runs.
const bool gl = test::UseGL();

// A tolerance of 0 asks for exact equality, which the failed unprojection test uses to show that
// nothing was written.
void ExpectVectorNear(const CVector& v, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v.m_x, x, tolerance);
    EXPECT_NEAR(v.m_y, y, tolerance);
    EXPECT_NEAR(v.m_z, z, tolerance);
}

void ExpectMatrixNear(const CMatrix& a, const CMatrix& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m_matrix[i], b.m_matrix[i], tolerance) << "element " << i;
}

// GL counts the current matrix as well, so an untouched stack has depth 1. The tests therefore
// compare with a depth taken beforehand.
GLint StackDepth()
{
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

class ViewportMatrixTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        // The viewport keeps a plain pointer, so the view must outlive it. Declaring m_view first
        // ensures this, as members are destroyed in reverse order.
        m_viewport.m_glView = &m_view;
    }

    GLView m_view;
    IPhoneViewport m_viewport;
};

TEST_F(ViewportMatrixTest, PushTransformTranslatesRotatesScales)
{
    CMatrix rotation;
    rotation.SetRotateZ(90);
    const GLint depth = StackDepth();
    m_viewport.PushTransform(CVector(10, 0, 0), rotation, CVector(2, 2, 2));
    EXPECT_EQ(StackDepth(), depth + 1);
    IPhoneMatrix model(GL_MODELVIEW_MATRIX);
    // Scaling comes first, giving (2, 0, 0); the rotation of 90 takes +x to -y, giving (0, -2, 0);
    // the translation then adds 10 to x.
    ExpectVectorNear(model * CVector(1, 0, 0), 10, -2, 0);

    CMatrix scale, translation;
    scale.SetScale(CVector(2, 2, 2));
    translation.SetTranslate(CVector(10, 0, 0));
    // In a CMatrix product the left factor acts on the point first, so this reads as scale,
    // rotate, translate. Swapping the factors would also rotate and scale the offset.
    ExpectMatrixNear(model, scale * rotation * translation);
    ExpectMatrixNear(m_viewport.GetWorldMatrix(), model);
    m_viewport.PopTransform();
    EXPECT_EQ(StackDepth(), depth);
    ExpectMatrixNear(IPhoneMatrix(GL_MODELVIEW_MATRIX), CMatrix());
}

// With a translation already on the stack, the pushed rotation must act on points before it, as a
// child's matrix acts before its parent's. Popping has to bring back the translation, not the
// identity.
TEST_F(ViewportMatrixTest, PushMatrixMultiplies)
{
    glTranslatef(0, 5, 0);
    CMatrix rotation;
    rotation.SetRotateX(30);
    m_viewport.PushMatrix(rotation);
    CMatrix before;
    before.SetTranslate(CVector(0, 5, 0));
    ExpectMatrixNear(IPhoneMatrix(GL_MODELVIEW_MATRIX), rotation * before);
    m_viewport.PopTransform();
    ExpectMatrixNear(IPhoneMatrix(GL_MODELVIEW_MATRIX), before);
}

// A model's node tree may nest deeper than GL's model-view stack (16 to 32
// entries): every level still composes, and each pop gives back its parent.
TEST_F(ViewportMatrixTest, NestingDeeperThanGLsStackComposesAndUnwinds)
{
    // GL keeps an error until it is read, so older ones are cleared here. The check at the end
    // then sees only errors raised by this test.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint glMax = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &glMax);
    // Well past the limit on any GL: 40 levels when the maximum is 16, 72 when it is 32.
    const int levels = 2 * glMax + 8;
    const GLint depth = StackDepth();
    CMatrix none;
    std::vector<CMatrix> seen;
    for (int level = 1; level <= levels; ++level) {
        m_viewport.PushTransform(CVector(1, 0, 0), none, CVector(1, 1, 1));
        seen.push_back(IPhoneMatrix(GL_MODELVIEW_MATRIX));
        // Each level moves x by 1, so element 12, the x translation, equals the level number. A
        // lost level shows up at once.
        ASSERT_NEAR(seen.back().m_matrix[12], level, 1e-3f) << "level " << level;
    }
    // However many levels are pushed, GL's own stack may grow by kOnGL entries at most; the other
    // levels have to be kept elsewhere.
    EXPECT_LE(StackDepth(), depth + GLint(ModelViewStack::kOnGL));
    // Each level is compared before its pop, so the first round checks the deepest matrix and
    // every later one checks what the previous pop restored.
    for (int level = levels; level >= 1; --level) {
        ExpectMatrixNear(IPhoneMatrix(GL_MODELVIEW_MATRIX), seen[size_t(level - 1)]);
        m_viewport.PopTransform();
    }
    EXPECT_EQ(StackDepth(), depth);
    ExpectMatrixNear(IPhoneMatrix(GL_MODELVIEW_MATRIX), CMatrix());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ViewportMatrixTest, BillboardKeepsTranslationAndDropsRotationAndScale)
{
    glTranslatef(3, 4, 5);
    glRotatef(40, 1, 1, 0);
    glScalef(2, 3, 4);
    const IPhoneMatrix before(GL_MODELVIEW_MATRIX);
    m_viewport.ApplyBillboardMatrix();
    const IPhoneMatrix after(GL_MODELVIEW_MATRIX);
    CMatrix expected;
    expected.SetTranslate(CVector(before.m_matrix[12], before.m_matrix[13], before.m_matrix[14]));
    // These elements form the bottom row, which the billboard leaves as it was. Only the upper 3 x
    // 3 part becomes the identity.
    for (int i : {3, 7, 11, 15})
        expected.m_matrix[i] = before.m_matrix[i];
    ExpectMatrixNear(after, expected);
    ExpectVectorNear(after.GetTranslate(), 3, 4, 5);
}

// The scales follow from the ranges: 2 / (320 - 0) for x, 2 / (0 - 480) for y, negative because y
// runs downwards, and -2 / (1 - 0) for z.
TEST_F(ViewportMatrixTest, MatrixReadsFollowGL)
{
    const IPhoneMatrix projection(GL_PROJECTION_MATRIX);
    // glOrthof(0, 320, 480, 0, 0, 1)
    EXPECT_NEAR(projection.m_matrix[0], 2.0f / 320, 1e-7f);
    EXPECT_NEAR(projection.m_matrix[5], -2.0f / 480, 1e-7f);
    EXPECT_NEAR(projection.m_matrix[10], -2.0f, 1e-6f);
    ExpectMatrixNear(m_viewport.GetProjectionMatrix(), projection);
    glMatrixMode(GL_TEXTURE);
    glTranslatef(1, 2, 3);
    glMatrixMode(GL_MODELVIEW);
    // Although GL's texture matrix now holds a translation, this constructor is expected to give
    // the identity for it.
    ExpectMatrixNear(IPhoneMatrix(GL_TEXTURE_MATRIX), CMatrix());
    // Undoes the translation and returns to model-view mode, since glTranslatef and its like act
    // on whichever matrix is selected.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(ViewportMatrixTest, ExtraLinePassesShiftCumulatively)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The range from -10 to 10 puts z = 0 in the middle of the depth range, where 0 to 1 would put
    // it on the near plane.
    glOrthof(0, 320, 480, 0, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glScalef(20, 20, 1);
    // x = 1.025 lands on pixel centre 20.5.
    const float segment[6] = {1.025f, 2, 0, 1.025f, 10, 0};
    m_viewport.ApplyColor(0xFFFFFFFF);
    const GLint depth = StackDepth();
    // The scale of 20 puts the segment between y 40 and 200, so row 120 crosses it. Columns 20,
    // 24, 28, 32, 36 and 40 must be lit: each pass lies 4 pixels, or 0.2 units, beyond the last.
    // The depth check shows that the shifts are undone afterwards.
    m_viewport.DrawLines(2, segment, 5);
    EXPECT_EQ(StackDepth(), depth);
    std::vector<test::Rgba> row = test::ReadRect(0, 120, 60, 1);
    for (int x = 0; x < 60; ++x) {
        const bool lit = x >= 20 && x <= 40 && (x - 20) % 4 == 0;
        EXPECT_TRUE(test::Near(row[x], lit ? 255 : 0, lit ? 255 : 0, lit ? 255 : 0)) << x << ": " << row[x];
    }
}

// Eye space looks along -z with +y up. A point 10 units along the view direction lands at z = -10,
// and world -z comes out as up.
TEST_F(ViewportMatrixTest, CameraLooksDownTheNegativeY)
{
    IPhoneCamera camera;
    camera.m_target = CVector(0, -1, 0);
    camera.Apply();
    const IPhoneMatrix view(GL_MODELVIEW_MATRIX);
    ExpectVectorNear(view * CVector(0, -10, 0), 0, 0, -10);
    ExpectVectorNear(view * CVector(0, 0, -5), 0, 5, 0);
}

// The target is 10 units from the eye in y, so it lands at z = -10, and the eye itself must land
// on the origin. A missing or wrongly ordered translation breaks the second check.
TEST_F(ViewportMatrixTest, LookAtTranslatesByTheEye)
{
    kestrova::gluLookAt(1, 2, 3, 1, -8, 3, 0, 0, -1);
    const IPhoneMatrix view(GL_MODELVIEW_MATRIX);
    ExpectVectorNear(view * CVector(1, -8, 3), 0, 0, -10);
    ExpectVectorNear(view * CVector(1, 2, 3), 0, 0, 0);
}

// Adds a camera looking along +y. UpdateMatrices and one of the tests overwrite the static
// matrices, so they are saved before the 3D setup and put back after each test.
class ViewportPickingTest : public ViewportMatrixTest
{
protected:
    void SetUp() override
    {
        ViewportMatrixTest::SetUp();
        std::memcpy(m_savedProj, IPhoneViewport::m_projMat, sizeof m_savedProj);
        std::memcpy(m_savedModel, IPhoneViewport::m_modelMat, sizeof m_savedModel);
        m_camera.m_target = CVector(0, 100, 0);
        test::Setup3D(&m_camera);
    }
    void TearDown() override
    {
        std::memcpy(IPhoneViewport::m_projMat, m_savedProj, sizeof m_savedProj);
        std::memcpy(IPhoneViewport::m_modelMat, m_savedModel, sizeof m_savedModel);
    }

    IPhoneCamera m_camera;
    float m_savedProj[16];
    float m_savedModel[16];
};

// Window depth 0 stands for the near plane, here y = 1, and 1 for the far plane, y = 5000. The far
// point is allowed an error of 5 units, as small rounding errors in the inverse grow with
// distance.
TEST_F(ViewportPickingTest, ScreenCentreRunsFromNearToFarPlane)
{
    m_viewport.UpdateMatrices();
    CVector nearPoint, farPoint;
    ASSERT_TRUE(m_viewport.ScreenToWorld(CVector(160, 240, 0), nearPoint));
    ASSERT_TRUE(m_viewport.ScreenToWorld(CVector(160, 240, 1), farPoint));
    ExpectVectorNear(nearPoint, 0, 1, 0, 1e-3f);
    EXPECT_NEAR(farPoint.m_x, 0, 5000 * 1e-3f);
    EXPECT_NEAR(farPoint.m_y, 5000, 5000 * 1e-3f);
    EXPECT_NEAR(farPoint.m_z, 0, 5000 * 1e-3f);
}

// Window y counts from the bottom, so 470 is near the top, which is world -z. Looking along +y
// with -z up, the right-hand side is world -x.
TEST_F(ViewportPickingTest, ScreenAxesMapToWorldAxes)
{
    m_viewport.UpdateMatrices();
    CVector top, right;
    ASSERT_TRUE(m_viewport.ScreenToWorld(CVector(160, 470, 0.5f), top));
    ASSERT_TRUE(m_viewport.ScreenToWorld(CVector(300, 240, 0.5f), right));
    EXPECT_LT(top.m_z, 0.0f);
    EXPECT_LT(right.m_x, 0.0f);
    EXPECT_GT(top.m_y, 0.0f);
}

TEST_F(ViewportPickingTest, MatricesAreSavedNotReadLive)
{
    m_viewport.UpdateMatrices();
    glLoadIdentity();
    CVector point;
    ASSERT_TRUE(m_viewport.ScreenToWorld(CVector(160, 240, 0), point));
    ExpectVectorNear(point, 0, 1, 0, 1e-3f);
}

TEST_F(ViewportPickingTest, FailedUnProjectLeavesTheOutputAlone)
{
    // Matrices of zeros have no inverse, so the unprojection must fail. The caller's vector then
    // has to keep its values exactly.
    std::memset(IPhoneViewport::m_projMat, 0, sizeof IPhoneViewport::m_projMat);
    std::memset(IPhoneViewport::m_modelMat, 0, sizeof IPhoneViewport::m_modelMat);
    CVector out(7, 8, 9);
    EXPECT_FALSE(m_viewport.ScreenToWorld(CVector(160, 240, 0), out));
    ExpectVectorNear(out, 7, 8, 9, 0);
}

TEST_F(ViewportPickingTest, NearerNodesHaveSmallerDepth)
{
    auto nearNode = std::make_shared<CSceneNode>();
    nearNode->m_position = CVector(0, 100, 0);
    auto farNode = std::make_shared<CSceneNode>();
    farNode->m_position = CVector(0, 1000, 0);
    auto child = std::make_shared<CSceneNode>();
    farNode->AddNode(child);

    const float nearDepth = m_viewport.CalculateDepth(nearNode);
    const float farDepth = m_viewport.CalculateDepth(farNode);
    EXPECT_LT(nearDepth, farDepth);
    EXPECT_GT(nearDepth, -1.0f);
    EXPECT_LT(farDepth, 1.0f);
    // The child stays at its default position, so it can only share its parent's depth if the
    // depth comes from its place in the world. A null node gives 0.
    EXPECT_FLOAT_EQ(m_viewport.CalculateDepth(child), farDepth);
    EXPECT_EQ(m_viewport.CalculateDepth(nullptr), 0.0f);
}

// The queue pass reads GL's matrices once: its depths are those read node by
// node, bit for bit, and a change of GL's matrix during the pass is not seen.
TEST_F(ViewportPickingTest, DepthPassGivesTheSameDepthsFromOneReading)
{
    std::vector<std::shared_ptr<CSceneNode>> nodes;
    for (float y : {50.0f, 100.0f, 333.3f, 1000.0f, -20.0f}) {
        nodes.push_back(std::make_shared<CSceneNode>());
        nodes.back()->m_position = CVector(y * 0.1f, y, -y * 0.05f);
    }
    std::vector<float> live;
    for (const auto& node : nodes)
        live.push_back(m_viewport.CalculateDepth(node));
    {
        // The pass ends with this block. While it lives, the translation pushed below must not
        // alter any depth, and the results must equal the earlier ones exactly, even for the node
        // behind the camera at y = -20.
        IPhoneViewport::DepthPass pass(m_viewport);
        glPushMatrix();
        glTranslatef(0, 500, 0);
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(m_viewport.CalculateDepth(nodes[i]), live[i]) << i;
        glPopMatrix();
    }
    glPushMatrix();
    glTranslatef(0, 500, 0);
    EXPECT_NE(m_viewport.CalculateDepth(nodes[0]), live[0]) << "read live again after the pass";
    glPopMatrix();
}

}  // namespace

