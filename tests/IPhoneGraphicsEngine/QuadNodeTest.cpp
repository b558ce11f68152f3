/*
 * Tests the textured, optionally animated and billboarded quad node. The pixel tests write small
 * images to a temporary folder, load them by name through the texture manager, draw into the
 * fixture's frame and probe single pixels; most then check the GL state the draw left behind. The
 * logic tests use the base class without a GL context for frame arithmetic, cloning, texture
 * replacement and updates. Samples are chosen so that each colour names the texel or sheet cell it
 * came from.
 */
#include <GLES/gl.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>

#include "GraphicsEngine/QuadNode.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "IPhoneGraphicsEngine/IPhoneBoxNode.h"
#include "IPhoneGraphicsEngine/IPhoneQuadNode.h"
#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/NodeFrame.h"
#include "IPhoneGraphicsEngine/SceneState.h"
#include "support/FakeTexture.h"
#include "support/GLFixture.h"
#include "support/PngWriter.h"
#include "support/TestSupport.h"

namespace {
const bool gl = test::UseGL();

// These are RGBA, the order used for image texels. Node colours are ARGB, so 0xFF0000FF is red in
// an image but blue in SetColor.
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;

// Cell (c, r) of the 4 x 4 test sheet.
uint32_t CellColour(int c, int r) { return uint32_t(40 + 60 * c) << 24 | uint32_t(40 + 60 * r) << 16 | 128u << 8 | 255u; }

// Red encodes the column and green the row, so a sample identifies its cell: (0, 2) is 40, 160,
// 128.
bool NearCell(const test::Rgba& p, int c, int r) { return test::Near(p, 40 + 60 * c, 40 + 60 * r, 128); }

class QuadNodeTest : public test::NodeFrameTest
{
protected:
    void SetUp() override
    {
        // The base frame comes first: it resets the matrices that the stack depth recorded below
        // is compared against.
        NodeFrameTest::SetUp();
        g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");

        test::Image quadrants(2, 2);
        // Four different corners make any turn or mirroring of the image visible.
        quadrants.Set(0, 0, kRed);
        quadrants.Set(1, 0, kGreen);
        quadrants.Set(0, 1, kBlue);
        quadrants.Set(1, 1, kWhite);
        ASSERT_TRUE(m_data.WritePng("quadrants.png", quadrants));

        test::Image sheet(16, 16);
        // Each cell is a flat block of 4 x 4 texels, so filtering within a cell does not change
        // its colour.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                sheet.Fill(4 * c, 4 * r, 4, 4, CellColour(c, r));
        ASSERT_TRUE(m_data.WritePng("sheet.png", sheet));
        m_depth = test::ModelViewDepth();
    }

    void TearDown() override
    {
        g_textureManager.Release();
        // Later tests of this process share the context.
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        // The current normal is GL state too, so it is put back along with the switches.
        glNormal3f(0, 0, 1);
        glDepthFunc(GL_LESS);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }

    std::shared_ptr<IPhoneQuadNode> Quad(const CVector& pos, float half, unsigned colour = 0xFFFFFFFF)
    {
        auto quad = std::make_shared<IPhoneQuadNode>();
        // The quad's vertices all have x 0, so its half extents are the y and z sizes.
        quad->Init(pos, CVector(1, half, half));
        quad->SetColor(colour);
        return quad;
    }

    std::shared_ptr<IPhoneBoxNode> Box(const CVector& pos, float half, unsigned colour)
    {
        auto box = std::make_shared<IPhoneBoxNode>();
        box->Init(pos, CVector(half, half, half));
        box->SetColor(colour);
        return box;
    }

    // What every quad draw leaves behind.
    void ExpectStateAfterQuad()
    {
        // A push without its pop, or the reverse, shows up as a depth different from the one SetUp
        // recorded.
        EXPECT_EQ(test::ModelViewDepth(), m_depth);
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
    }

    test::FactoryGuard m_factory;
    test::TempDataPath m_data;
    IPhoneViewport m_viewport;
    GLint m_depth = 0;
};

TEST_F(QuadNodeTest, BillboardShowsTheImageTurnedAQuarterCounterClockwise)
{
    // Texel centres on pixel centres, then a view turned away that the
    // billboard undoes.
    glTranslatef(0.5f, -0.5f, 0);
    glRotatef(50, 0, 1, 0);
    glRotatef(-30, 1, 0, 0);
    auto quad = Quad(CVector(0, 0, 0), 40);
    quad->m_billboard = true;
    quad->SetTexture("quadrants.png");
    // Stops here if the image did not load, since the colours below would then say nothing about
    // orientation.
    ASSERT_TRUE(quad->m_texture);
    test::LeaveNormalArrayOn();
    quad->Draw(&m_viewport, false);

    // Each texel covers 40 x 40 pixels, so the probes at 20 from the centre hit texel centres,
    // where filtering mixes in no neighbour.
    EXPECT_TRUE(test::Near(test::WorldPixel(-20, -20), 255, 0, 0)) << "image top-left at lower-left";
    EXPECT_TRUE(test::Near(test::WorldPixel(-20, 20), 0, 255, 0)) << "image top-right at upper-left";
    EXPECT_TRUE(test::Near(test::WorldPixel(20, -20), 0, 0, 255)) << "image bottom-left at lower-right";
    EXPECT_TRUE(test::Near(test::WorldPixel(20, 20), 255, 255, 255)) << "image bottom-right at upper-right";
    EXPECT_TRUE(test::Near(test::WorldPixel(50, 0), 0, 0, 0));
    ExpectStateAfterQuad();
}

TEST_F(QuadNodeTest, WithoutBillboardAQuadSeenSideOnDisappears)
{
    // Turned 90 degrees about y, the flat quad is edge-on and covers no pixels. The frame
    // therefore stays black and the second draw can reuse it without a clear.
    glRotatef(90, 0, 1, 0);
    auto quad = Quad(CVector(0, 0, 0), 40, 0xFFFF0000);
    quad->Draw(&m_viewport, false);
    EXPECT_TRUE(test::Near(test::WorldPixel(-20, 10), 0, 0, 0));
    EXPECT_TRUE(test::Near(test::WorldPixel(20, -10), 0, 0, 0));

    quad->m_billboard = true;
    quad->Draw(&m_viewport, false);
    EXPECT_TRUE(test::Near(test::WorldPixel(-20, 10), 255, 0, 0));
    EXPECT_TRUE(test::Near(test::WorldPixel(20, -10), 255, 0, 0));
    ExpectStateAfterQuad();
}

TEST_F(QuadNodeTest, SheetFrameEightShowsColumnZeroRowTwo)
{
    auto quad = Quad(CVector(30, 20, 0), 40);
    quad->SetTexture("sheet.png");
    quad->SetUVAnim(4, 4, 16);
    quad->Update(0.5f);
    // Half a second at 16 frames per second is frame 8. With four columns, 8 % 4 gives column 0
    // and 8 / 4 gives row 2.
    ASSERT_FLOAT_EQ(quad->m_uvFrame, 8.0f);
    quad->Draw(&m_viewport, false);
    for (auto [x, y] : {std::pair{0, 0}, {-15, -15}, {15, -15}, {-15, 15}, {15, 15}}) {
        test::Rgba p = test::WorldPixel(30 + x, 20 + y);
        EXPECT_TRUE(NearCell(p, 0, 2)) << x << "," << y << " " << p;
    }
    ExpectStateAfterQuad();
}

TEST_F(QuadNodeTest, SheetHoldsItsLastCell)
{
    auto quad = Quad(CVector(0, 0, 0), 40);
    quad->SetTexture("sheet.png");
    quad->SetUVAnim(4, 4, 16);
    // 1.5 seconds would be frame 24, past the end, so the quad stays on frame 15, which is cell
    // (3, 3).
    quad->Update(1.5f);
    quad->Draw(&m_viewport, false);
    EXPECT_TRUE(NearCell(test::WorldPixel(0, 0), 3, 3)) << test::WorldPixel(0, 0);
}

struct WholeImageRow
{
    int cols, rows;
};

TEST_F(QuadNodeTest, NoCellsOrOneCellShowsTheWholeImage)
{
    // The first three rows have a count below one and do not animate. In the 1 x 1 sheet the
    // single cell is the whole image, so the result is the same.
    for (WholeImageRow row : {WholeImageRow{0, 4}, {4, 0}, {-2, 3}, {1, 1}}) {
        SCOPED_TRACE(std::to_string(row.cols) + " x " + std::to_string(row.rows));
        test::SetupNodeFrame();
        // The 160-pixel quad gives each cell 40 pixels, so 60 from the centre is the middle of a
        // corner cell. The quarter turn puts cell (3, 0) at the upper left.
        auto quad = Quad(CVector(0, 0, 0), 80);
        quad->SetTexture("sheet.png");
        quad->SetUVAnim(row.cols, row.rows, 16);
        quad->Update(2.0f);
        quad->Draw(&m_viewport, false);
        EXPECT_TRUE(NearCell(test::WorldPixel(-60, -60), 0, 0)) << test::WorldPixel(-60, -60);
        EXPECT_TRUE(NearCell(test::WorldPixel(-60, 60), 3, 0)) << test::WorldPixel(-60, 60);
        EXPECT_TRUE(NearCell(test::WorldPixel(60, -60), 0, 3)) << test::WorldPixel(60, -60);
        EXPECT_TRUE(NearCell(test::WorldPixel(60, 60), 3, 3)) << test::WorldPixel(60, 60);
    }
}

TEST_F(QuadNodeTest, UntexturedQuadIsFlatColour)
{
    auto quad = Quad(CVector(-50, -60, 0), 30, 0xFF00FF00);
    // Texturing is left on as if by an earlier textured draw, and the untextured quad must switch
    // it off. Sync follows because these calls go straight to GL, past the state tracker.
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    GLStateTracker::Current().Sync();
    quad->Draw(&m_viewport, false);
    for (auto [x, y] : {std::pair{0, 0}, {-25, -25}, {25, 25}, {-25, 25}})
        EXPECT_TRUE(test::Near(test::WorldPixel(-50 + x, -60 + y), 0, 255, 0)) << x << "," << y;
    EXPECT_TRUE(test::Near(test::WorldPixel(-50 + 35, -60), 0, 0, 0));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    ExpectStateAfterQuad();
}

TEST_F(QuadNodeTest, QuadBlendsWithItsAlpha)
{
    Quad(CVector(0, 0, 0), 30, 0x80FF0000)->Draw(&m_viewport, false);
    // Alpha 0x80 is 128 of 255, so red over the black background gives 255 * 128 / 255 = 128.
    test::Rgba p = test::WorldPixel(0, 0);
    EXPECT_TRUE(test::Near(p, 128, 0, 0)) << p;
}

TEST_F(QuadNodeTest, DrawsChildrenFirstOutsideItsTransform)
{
    auto quad = Quad(CVector(100, 0, 0), 10, 0xFFFF0000);
    auto child = Quad(CVector(-100, 0, 0), 10, 0xFF0000FF);
    quad->AddNode(child);
    // Passing true draws the child as well. It shows at its own x of -100; under the parent's
    // transform it would land at 0, which is probed for black.
    quad->Draw(&m_viewport, true);
    EXPECT_TRUE(test::Near(test::WorldPixel(100, 0), 255, 0, 0));
    EXPECT_TRUE(test::Near(test::WorldPixel(-100, 0), 0, 0, 255));
    EXPECT_TRUE(test::Near(test::WorldPixel(0, 0), 0, 0, 0));
    ExpectStateAfterQuad();
}

// Lighting as a frame has it, so a box drawn lit keeps its colour.
void LightLikeAFrame()
{
    SetSceneLight();
    glEnable(GL_COLOR_MATERIAL);
    // With the normal array off, GL lights vertices with this current normal, which points at the
    // viewer.
    glNormal3f(0, 0, 1);
}

TEST_F(QuadNodeTest, DepthTestingIsBackForWhatFollowsAQuad)
{
    LightLikeAFrame();
    auto nearBox = Box(CVector(0, 0, 100), 30, 0xFFFF0000);
    auto quad = Quad(CVector(100, 150, 0), 30, 0xFFFFFFFF);
    auto farBox = Box(CVector(40, 0, -100), 30, 0xFF0000FF);
    // The boxes overlap from x 10 to 30. The far one is drawn last, so red at x 20 needs depth
    // testing to work again after the quad, and blue at x 60 proves that the far box was drawn.
    nearBox->Draw(&m_viewport, false);
    quad->Draw(&m_viewport, false);
    farBox->Draw(&m_viewport, false);

    EXPECT_TRUE(test::Near(test::WorldPixel(20, 0), 255, 0, 0)) << test::WorldPixel(20, 0);
    EXPECT_TRUE(test::Near(test::WorldPixel(60, 0), 0, 0, 255)) << test::WorldPixel(60, 0);
    EXPECT_TRUE(test::Near(test::WorldPixel(100, 150), 255, 255, 255));
    EXPECT_TRUE(test::Near(test::WorldPixel(-20, 0), 255, 0, 0));
}

TEST_F(QuadNodeTest, QuadBehindANearerBoxStillShows)
{
    LightLikeAFrame();
    Box(CVector(0, 0, 100), 30, 0xFFFF0000)->Draw(&m_viewport, false);
    auto quad = Quad(CVector(0, 0, -100), 15, 0xFF00FF00);
    // The quad is 200 units behind the box centre and still covers it, so quads do not obey the
    // depth buffer. What hides what depends on draw order, which is why queued quads must go far
    // to near.
    quad->Draw(&m_viewport, false);
    EXPECT_TRUE(test::Near(test::WorldPixel(0, 0), 0, 255, 0)) << test::WorldPixel(0, 0);
    EXPECT_TRUE(test::Near(test::WorldPixel(-25, 0), 255, 0, 0));
    ExpectStateAfterQuad();
}

TEST_F(QuadNodeTest, FactoryQuadAndBoxAreTheGLClasses)
{
    // Registering again under the base type makes the factory return the GL class through a base
    // pointer. Drawing through that pointer confirms the override is reached.
    g_factory.RegisterClass<CQuadNode, IPhoneQuadNode>("QuadNode");
    g_factory.RegisterClass<CBoxNode, IPhoneBoxNode>("BoxNode");
    std::shared_ptr<CQuadNode> quad = g_factory.CreateClass<CQuadNode>("QuadNode");
    ASSERT_TRUE(quad);
    quad->Init(CVector(0, 0, 0), CVector(1, 20, 20));
    quad->SetColor(0xFF0000FF);
    quad->Draw(&m_viewport, false);
    EXPECT_TRUE(test::Near(test::WorldPixel(0, 0), 0, 0, 255));
    EXPECT_TRUE(std::dynamic_pointer_cast<IPhoneBoxNode>(g_factory.CreateClass<CBoxNode>("BoxNode")));
}

TEST(QuadNodeLogicTest, SheetAnimationRunsOnceAndHolds)
{
    CQuadNode quad;
    quad.SetUVAnim(4, 4, 16);
    EXPECT_TRUE(quad.m_animated);
    EXPECT_EQ(quad.m_uvFrames, 16);
    EXPECT_FLOAT_EQ(quad.m_uvFrame, 0);
    quad.Update(0.5f);
    EXPECT_FLOAT_EQ(quad.m_uvFrame, 8);
    EXPECT_EQ(quad.CurrentFrame(), 8);
    // 8 + 16 would be 24; the value is held at the last frame, 15, and does not wrap.
    quad.Update(1.0f);
    EXPECT_FLOAT_EQ(quad.m_uvFrame, 15);
    quad.Update(1.0f);
    EXPECT_FLOAT_EQ(quad.m_uvFrame, 15);
    EXPECT_EQ(quad.CurrentFrame(), 15);
}

TEST(QuadNodeLogicTest, FewerThanOneColumnOrRowIsNotAnimated)
{
    // One bad count is enough: {4, 0} and {3, -5} fail although the other number is valid.
    for (auto [cols, rows] : {std::pair{0, 4}, {4, 0}, {-1, 2}, {0, 0}, {3, -5}}) {
        CQuadNode quad;
        quad.SetUVAnim(cols, rows, 16);
        EXPECT_FALSE(quad.m_animated) << cols << " x " << rows;
        quad.Update(1.0f);
        EXPECT_FLOAT_EQ(quad.m_uvFrame, 0);
        EXPECT_EQ(quad.CurrentFrame(), 0);
    }
}

TEST(QuadNodeLogicTest, OneCellStaysOnItsOnlyFrame)
{
    CQuadNode quad;
    quad.SetUVAnim(1, 1, 30);
    // Ten seconds at 30 frames per second would be frame 300, but a sheet of one frame has 0 as
    // its last.
    quad.Update(10.0f);
    EXPECT_FLOAT_EQ(quad.m_uvFrame, 0);
}

TEST(QuadNodeLogicTest, OddRatesAndHugeSheetsStayInRange)
{
    CQuadNode backwards;
    // This rate gives a value far outside int, and converting such a float is undefined in C++, so
    // the range has to be enforced before the cast.
    backwards.SetUVAnim(4, 4, -1e30f);
    backwards.Update(1.0f);
    EXPECT_EQ(backwards.CurrentFrame(), 0);

    CQuadNode nan;
    // NaN fails ordinary comparisons, so a clamp written as two plain tests could let it through;
    // the expected frame is 0.
    nan.SetUVAnim(4, 4, std::numeric_limits<float>::quiet_NaN());
    nan.Update(1.0f);
    EXPECT_EQ(nan.CurrentFrame(), 0);

    CQuadNode huge;
    huge.SetUVAnim(100000, 100000, 1e30f);
    // 100000 * 100000 is ten thousand million, too big for int, so the count saturates at INT_MAX.
    EXPECT_EQ(huge.m_uvFrames, INT_MAX);
    huge.Update(1.0f);
    // A float cannot hold INT_MAX - 1 and rounds it to 2147483648, which no longer fits an int.
    // The exact result needs a limit applied outside float.
    EXPECT_EQ(huge.CurrentFrame(), INT_MAX - 1);
}

TEST(QuadNodeLogicTest, MissingTextureKeepsTheCurrentOne)
{
    test::FactoryGuard guard;
    test::FakeTextures textures;
    textures.SetDefaultSize(4, 4);
    textures.MarkMissing("missing.png");
    CQuadNode quad;
    quad.SetTexture("smoke.png");
    ASSERT_TRUE(quad.m_texture);
    std::shared_ptr<CTexture> smoke = quad.m_texture;
    // A name that cannot be loaded keeps the old texture, whereas a null pointer passed directly
    // clears it.
    quad.SetTexture("missing.png");
    EXPECT_EQ(quad.m_texture, smoke);
    quad.SetTexture(std::shared_ptr<CTexture>());
    EXPECT_FALSE(quad.m_texture);
}

TEST(QuadNodeLogicTest, CloneCopiesEveryQuadMember)
{
    auto quad = std::make_shared<CQuadNode>();
    quad->Init(CVector(1, 2, 3), CVector(4, 5, 6));
    quad->m_billboard = true;
    quad->SetColor(0x80112233);
    quad->m_texture = std::make_shared<test::FakeTexture>();
    quad->SetUVAnim(2, 3, 12);
    // A 2 x 3 sheet has 6 frames, and a quarter second at 12 per second reaches frame 3. The clone
    // must carry that progress, not restart.
    quad->Update(0.25f);
    quad->AddNode(std::make_shared<CQuadNode>());

    auto copy = std::dynamic_pointer_cast<CQuadNode>(quad->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_color, 0x80112233u);
    // The texture is shared by both quads, while the child added above is not carried over to the
    // clone.
    EXPECT_EQ(copy->m_texture, quad->m_texture);
    EXPECT_TRUE(copy->m_animated);
    EXPECT_EQ(copy->m_uvCols, 2);
    EXPECT_EQ(copy->m_uvRows, 3);
    EXPECT_EQ(copy->m_uvFrames, 6);
    EXPECT_FLOAT_EQ(copy->m_uvFrame, 3);
    EXPECT_FLOAT_EQ(copy->m_uvFps, 12);
    EXPECT_TRUE(copy->m_billboard);
    EXPECT_FLOAT_EQ(copy->m_size.m_y, 5);
    EXPECT_TRUE(copy->m_children.empty());
}

TEST(QuadNodeLogicTest, UpdateDoesNotReachChildren)
{
    auto quad = std::make_shared<CQuadNode>();
    auto child = std::make_shared<CQuadNode>();
    child->SetUVAnim(4, 4, 16);
    quad->AddNode(child);
    quad->Update(0.5f);
    // Updating a parent leaves its child's animation at frame 0, so a child quad needs its own
    // Update call.
    EXPECT_FLOAT_EQ(child->m_uvFrame, 0);
}

TEST(QuadNodeLogicTest, TheTables)
{
    // The two triangles share the edge between corners 1 and 2 and wind the same way. Changing one
    // table without the other would break the quad.
    const unsigned char indices[6] = {0, 1, 2, 1, 3, 2};
    const float vertices[12] = {0, -1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(IPhoneQuadNode::indexBuffer[i], indices[i]);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(IPhoneQuadNode::vertexBuffer[i], vertices[i]);
}

}  // namespace
