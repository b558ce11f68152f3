/*
 * Tests a node that draws line segments, first by pixels and then by the calls it makes. The pixel
 * tests draw through a real viewport into the frame set up by the fixture, whose world units are
 * pixels. The logic tests need no GL: they hand the node a recording viewport and compare the
 * operations, arguments and points it received. Both kinds build their nodes with the same helper,
 * which sets points, extra passes and colour.
 */
#include <GLES/gl.h>

#include <memory>
#include <vector>

#include "GraphicsEngine/LinesNode.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/NodeFrame.h"
#include "support/GLFixture.h"
#include "support/RecordingViewport.h"

namespace {
const bool gl = test::UseGL();

using LinesNodeTest = test::NodeFrameTest;

// A vertical segment two units long.
std::shared_ptr<CLinesNode> Segment(int extraPasses)
{
    const float points[] = {0, 0, 0, 0, 2, 0};
    auto lines = std::make_shared<CLinesNode>();
    lines->Init(2, points);
    lines->m_extraPasses = extraPasses;
    // Node colours are ARGB, so this is opaque yellow and reads back as 255, 255, 0.
    lines->SetColor(0xFFFFFF00);
    return lines;
}

bool Lit(float x, float y) { return test::Near(test::WorldPixel(x, y), 255, 255, 0); }

TEST_F(LinesNodeTest, ExtraPassesDrawShiftedCopies)
{
    // Scaled by 50: each pass moves 10 pixels right and up.
    auto lines = Segment(5);
    // The half pixel puts the line on a pixel centre. With scale 50 the first copy runs from y
    // -100 to 0.
    lines->m_position = CVector(-99.5f, -100, 0);
    lines->m_scale = CVector(50, 50, 50);
    IPhoneViewport viewport;
    GLint depth = test::ModelViewDepth();
    // Starts with the normal array on, so the later check shows that Draw turns it off.
    test::LeaveNormalArrayOn();
    lines->Draw(&viewport, false);

    // Copy 0 spans y -100 to 0 and copy 5 spans -50 to 50, so y -45 crosses all six. The second
    // probe lies midway between neighbours.
    for (int copy = 0; copy < 6; ++copy) {
        EXPECT_TRUE(Lit(-99.5f + 10 * copy, -45)) << "copy " << copy;
        EXPECT_FALSE(Lit(-94.5f + 10 * copy, -45)) << "between copies " << copy;
    }
    EXPECT_FALSE(Lit(-39.5f, -45)) << "no seventh copy";
    // Only the last copy, shifted a whole unit (50 pixels) up, reaches y 45.
    EXPECT_TRUE(Lit(-49.5f, 45));
    // Copy 4 is shifted up 40 pixels, so its top stops at y 40.
    EXPECT_FALSE(Lit(-59.5f, 45));
    EXPECT_EQ(test::ModelViewDepth(), depth);
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
}

TEST_F(LinesNodeTest, ParentTransformsApply)
{
    auto parent = std::make_shared<CSceneNode>();
    parent->m_position = CVector(100, 0, 0);
    auto lines = Segment(0);
    lines->m_position = CVector(0.5f, 0, 0);
    lines->m_scale = CVector(20, 20, 20);
    parent->AddNode(lines);
    IPhoneViewport viewport;
    // Draw is called on the child alone, yet the line appears at x 100 + 0.5, so the node applies
    // its parent's transform itself.
    lines->Draw(&viewport, false);
    EXPECT_TRUE(Lit(100.5f, 20));
    EXPECT_FALSE(Lit(0.5f, 20));
}

// Keeps a copy of every segment list it is asked to draw.
class PointRecorder : public test::RecordingViewport
{
public:
    void DrawLines(unsigned vertexCount, const float* points, int extraPasses) override
    {
        RecordingViewport::DrawLines(vertexCount, points, extraPasses);
        // Each vertex is three floats. The copy lets a test compare the points after the call has
        // returned.
        m_points.assign(points, points + 3 * vertexCount);
    }
    std::vector<float> m_points;
};

TEST(LinesNodeLogicTest, DrawGoesThroughTheViewportInOrder)
{
    auto root = std::make_shared<CSceneNode>();
    auto lines = Segment(5);
    lines->SetColor(0x80FF0000);
    root->AddNode(lines);
    lines->AddNode(Segment(0));
    PointRecorder viewport;
    lines->Draw(&viewport, true);

    // The two pushes belong to the root and the node, and the pops match them. There is one
    // DrawLines although the node has a child and Draw gets true, so the child is not drawn.
    EXPECT_EQ(viewport.Ops(), (std::vector<std::string>{"PushTransform", "PushTransform", "Enable", "Disable",
                                                        "Disable", "ApplyColor", "DrawLines", "PopTransform",
                                                        "PopTransform"}));
    EXPECT_EQ(viewport.Find("Enable")->args[0], CViewport::kStateDepthTest);
    EXPECT_EQ(viewport.Find("Disable", 0)->args[0], CViewport::kStateLighting);
    EXPECT_EQ(viewport.Find("Disable", 1)->args[0], CViewport::kStateTexture);
    EXPECT_EQ(viewport.Find("ApplyColor")->args[0], double(0x80FF0000u));
    EXPECT_EQ(viewport.Find("DrawLines")->args[0], 2);
    EXPECT_EQ(viewport.Find("DrawLines")->args[1], 5);
    EXPECT_EQ(viewport.m_points, (std::vector<float>{0, 0, 0, 0, 2, 0}));
    EXPECT_EQ(viewport.PushBalance(), 0);
}

TEST(LinesNodeLogicTest, CloneDrawsTheSameSegments)
{
    const float points[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    auto lines = std::make_shared<CLinesNode>();
    lines->Init(4, points);
    lines->m_extraPasses = 3;
    lines->SetColor(0xFF00FF00);
    lines->m_scale = CVector(2, 2, 2);

    auto copy = std::dynamic_pointer_cast<CLinesNode>(lines->Clone());
    ASSERT_TRUE(copy);
    PointRecorder original, cloned;
    lines->Draw(&original, false);
    copy->Draw(&cloned, false);
    // Both nodes are drawn into their own recorders, so points, operations and arguments can be
    // compared without naming the expected values.
    EXPECT_EQ(cloned.m_points, original.m_points);
    EXPECT_EQ(cloned.Texts(), original.Texts());
    EXPECT_EQ(cloned.Find("DrawLines")->args, original.Find("DrawLines")->args);
    EXPECT_EQ(cloned.Find("ApplyColor")->args, original.Find("ApplyColor")->args);
    EXPECT_EQ(cloned.Find("PushTransform")->args, original.Find("PushTransform")->args);
}

TEST(LinesNodeLogicTest, InitCopiesThePointsAndIgnoresBadCounts)
{
    const float points[] = {1, 2, 3, 4, 5, 6};
    CLinesNode lines;
    lines.Init(2, points);
    ASSERT_EQ(lines.m_points.size(), 2u);
    EXPECT_FLOAT_EQ(lines.m_points[1].m_y, 5);
    // A negative count or a null pointer empties the list; the points of the earlier Init do not
    // survive.
    lines.Init(-3, points);
    EXPECT_TRUE(lines.m_points.empty());
    lines.Init(2, nullptr);
    EXPECT_TRUE(lines.m_points.empty());
}

TEST(LinesNodeLogicTest, DepthIsTakenAtTheOriginAndItIsRenderable)
{
    CLinesNode lines;
    lines.m_position = CVector(5, 6, 7);
    // The position is set away from zero to show that it does not enter the depth location.
    CVector depth = lines.GetDepthLocation();
    EXPECT_FLOAT_EQ(depth.m_x, 0);
    EXPECT_FLOAT_EQ(depth.m_y, 0);
    EXPECT_FLOAT_EQ(depth.m_z, 0);
    EXPECT_TRUE(lines.IsRenderable());
    EXPECT_EQ(lines.m_color, 0xFFFFFFFFu);
    EXPECT_EQ(lines.m_extraPasses, 0);
}

}  // namespace
