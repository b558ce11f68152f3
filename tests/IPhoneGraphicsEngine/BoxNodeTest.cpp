/*
 * Draws single-colour boxes through GL and reads pixels back at chosen world positions, with probe
 * points just inside and just outside the expected edges, so that position, size, rotation,
 * blending and child transforms show up as colours. A second group, BoxNodeLogicTest, checks the
 * data of plain CBoxNode objects and draws nothing. The drawing tests share one fixture, which
 * holds the viewport that is passed to Draw.
 */
#include <GLES/gl.h>

#include <memory>

#include "GraphicsEngine/BoxNode.h"
#include "IPhoneGraphicsEngine/IPhoneBoxNode.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/NodeFrame.h"
#include "support/GLFixture.h"

namespace {
const bool gl = test::UseGL();

class BoxNodeTest : public test::NodeFrameTest
{
protected:
    // Colours are 0xAARRGGBB: 0xFFFF0000 is expected back as the pixel 255, 0, 0.
    std::shared_ptr<IPhoneBoxNode> Box(const CVector& pos, const CVector& size, unsigned colour)
    {
        auto box = std::make_shared<IPhoneBoxNode>();
        box->Init(pos, size);
        box->SetColor(colour);
        return box;
    }

    IPhoneViewport m_viewport;
};

TEST_F(BoxNodeTest, HalfExtentsComeFromTheSizeAndTheScaleIsIgnored)
{
    // The size is used as half extents, so the box spans -10 to 10 across and -20 to 20 up. If the
    // scale of 5 counted, it would reach 50 by 100 and cover the last black probe at (40, 90).
    auto box = Box(CVector(0, 0, 0), CVector(10, 20, 30), 0xFFFF0000);
    box->m_scale = CVector(5, 5, 5);
    box->Draw(&m_viewport, false);

    for (auto [x, y] : {std::pair{-8, -18}, {8, -18}, {-8, 18}, {8, 18}, {0, 0}})
        EXPECT_TRUE(test::Near(test::WorldPixel(x, y), 255, 0, 0)) << x << "," << y;
    for (auto [x, y] : {std::pair{-12, 0}, {12, 0}, {0, -22}, {0, 22}, {40, 90}})
        EXPECT_TRUE(test::Near(test::WorldPixel(x, y), 0, 0, 0)) << x << "," << y;
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
}

TEST_F(BoxNodeTest, MovedAndTurnedButNotScaled)
{
    auto box = Box(CVector(50, 30, 0), CVector(10, 20, 30), 0xFF00FF00);
    box->m_rotation.SetRotateZ(90);
    // With this scale applied the turned box would reach 60 across and 30 up, covering both black
    // probes below, which lie 14 above and 24 beside the centre.
    box->m_scale = CVector(3, 3, 3);
    box->Draw(&m_viewport, false);

    // A quarter turn swaps the extents: 20 across, 10 up and down.
    EXPECT_TRUE(test::Near(test::WorldPixel(50 + 18, 30 + 8), 0, 255, 0));
    EXPECT_TRUE(test::Near(test::WorldPixel(50 - 18, 30 - 8), 0, 255, 0));
    EXPECT_TRUE(test::Near(test::WorldPixel(50, 30 + 14), 0, 0, 0));
    EXPECT_TRUE(test::Near(test::WorldPixel(50 + 24, 30), 0, 0, 0));
}

TEST_F(BoxNodeTest, AlphaOfTheColourBlends)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Alpha 0x80 is 128 of 255, so full blue over black comes out as 255 * 128 / 255 = 128.
    Box(CVector(0, 0, 0), CVector(10, 10, 10), 0x800000FF)->Draw(&m_viewport, false);
    test::Rgba p = test::WorldPixel(0, 0);
    EXPECT_TRUE(test::Near(p, 0, 0, 128)) << p;
}

TEST_F(BoxNodeTest, ChildrenDrawInsideTheBoxTransform)
{
    auto parent = Box(CVector(50, 0, 0), CVector(5, 5, 5), 0xFFFF0000);
    auto child = Box(CVector(40, 0, 0), CVector(5, 5, 5), 0xFF0000FF);
    parent->AddNode(child);
    // Unlit, so the child keeps its colour without lights.
    parent->m_lit = false;

    // Passing false leaves the child out, so its place is still black; the second draw adds it to
    // the same frame.
    parent->Draw(&m_viewport, false);
    EXPECT_TRUE(test::Near(test::WorldPixel(90, 0), 0, 0, 0));

    parent->Draw(&m_viewport, true);
    EXPECT_TRUE(test::Near(test::WorldPixel(50, 0), 255, 0, 0));
    EXPECT_TRUE(test::Near(test::WorldPixel(90, 0), 0, 0, 255));
    // The child sits at 50 + 40 = 90. A child drawn without the parent's transform would land here
    // at 40 instead.
    EXPECT_TRUE(test::Near(test::WorldPixel(40, 0), 0, 0, 0));
}

TEST_F(BoxNodeTest, LeavesTheStackAndTurnsTheNormalArrayOff)
{
    test::LeaveNormalArrayOn();
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    // The states above were set with direct GL calls, so the tracker is synced before the box is
    // drawn.
    GLStateTracker::Current().Sync();
    GLint depth = test::ModelViewDepth();

    auto box = Box(CVector(0, 0, 0), CVector(10, 10, 10), 0xFFFFFFFF);
    box->m_lit = false;
    box->Draw(&m_viewport, true);

    EXPECT_EQ(test::ModelViewDepth(), depth);
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    // Lighting follows m_lit once the box is drawn.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(test::Near(test::WorldPixel(0, 0), 255, 255, 255));
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
}

TEST(BoxNodeLogicTest, CloneCopiesTheNodeAndTheColour)
{
    auto box = std::make_shared<CBoxNode>();
    box->Init(CVector(1, 2, 3), CVector(4, 5, 6));
    box->m_name = "crate";
    box->m_hidden = true;
    box->SetColor(0x12345678);
    box->AddNode(std::make_shared<CBoxNode>());

    auto copy = std::dynamic_pointer_cast<CBoxNode>(box->Clone());
    // The lines below dereference copy, which is null if Clone returned another type.
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_color, 0x12345678u);
    EXPECT_EQ(copy->m_name, "crate");
    EXPECT_TRUE(copy->m_hidden);
    EXPECT_FLOAT_EQ(copy->m_size.m_z, 6);
    // The source has one child, so an empty list shows that Clone leaves children behind.
    EXPECT_TRUE(copy->m_children.empty());
    EXPECT_TRUE(copy->IsRenderable());
}

TEST(BoxNodeLogicTest, ColourIsNotPassedToChildren)
{
    auto box = std::make_shared<CBoxNode>();
    auto child = std::make_shared<CBoxNode>();
    box->AddNode(child);
    box->SetColor(0xFF00FF00);
    EXPECT_EQ(box->m_color, 0xFF00FF00u);
    EXPECT_EQ(child->m_color, 0xFFFFFFFFu);
}

TEST(BoxNodeLogicTest, TheIndexTable)
{
    // Twelve triangles over eight corners, two in a row for a face: 1, 0, 3 and 1, 3, 2 share the
    // edge 1-3. The order within a triangle sets its winding, so it is compared as well.
    const unsigned char expected[36] = {1, 0, 3, 1, 3, 2, 2, 6, 5, 2, 5, 1, 7, 4, 5, 7, 5, 6,
                                        0, 4, 7, 0, 7, 3, 5, 4, 0, 5, 0, 1, 3, 7, 6, 3, 6, 2};
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(CBoxNode::indexBuffer[i], expected[i]) << i;
}

}  // namespace
