// Runs of queued quads drawn as one call each, in the queue's far-to-near
// order, with the pixels and the GL state of drawing them one by one.
#include <GLES/gl.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "IPhoneGraphicsEngine/IPhoneBoxNode.h"
#include "IPhoneGraphicsEngine/IPhoneQuadNode.h"
#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/NodeFrame.h"
#include "IPhoneGraphicsEngine/SceneState.h"
#include "support/GLFixture.h"
#include "support/PngWriter.h"
#include "support/TestSupport.h"

namespace {
const bool gl = test::UseGL();

// Queues textured quads, draws the list and counts the batches the viewport reports. The factory
// has to know the GL texture class before a quad asks for a texture by name.
class QuadBatchTest : public test::NodeFrameTest
{
protected:
    void SetUp() override
    {
        NodeFrameTest::SetUp();
        g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
        // Image colours are RGBA: "a.png" reads back as 255, 32, 32 and "b.png" as 32, 32, 255.
        ASSERT_TRUE(m_data.WritePng("a.png", test::Image(4, 4, 0xFF2020FF)));
        ASSERT_TRUE(m_data.WritePng("b.png", test::Image(4, 4, 0x2020FFFF)));
    }
    void TearDown() override
    {
        // Textures are released and GL switches reset here so that a later test does not start
        // from what these draws left on.
        g_textureManager.Release();
        for (GLenum cap : {GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL, GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_2D})
            glDisable(cap);
        for (GLenum array : {GL_TEXTURE_COORD_ARRAY, GL_VERTEX_ARRAY})
            glDisableClientState(array);
    }

    // Quad i overlaps quad i + 1 by half; its z orders the queue.
    std::shared_ptr<CSceneNode> Staircase(const std::vector<std::pair<const char*, float>>& quads)
    {
        auto root = std::make_shared<CSceneNode>();
        float x = -100;
        for (const auto& [texture, z] : quads) {
            auto quad = std::make_shared<IPhoneQuadNode>();
            // Y and z are half extents, so a quad is 60 wide. With centres 30 apart, quad 0 spans
            // -130 to -70 and quad 1 spans -100 to -40.
            quad->Init(CVector(x, 0, z), CVector(1, 30, 30));
            quad->SetTexture(texture);
            quad->m_billboard = true;
            root->AddNode(quad);
            x += 30;
        }
        return root;
    }

    test::FactoryGuard m_factory;
    test::TempDataPath m_data;
};

TEST_F(QuadBatchTest, TextureRunsDrawAsOneCallEachBackToFront)
{
    // Queued A B A A B, but by depth (far first) A, A, B, B, A.
    std::shared_ptr<CSceneNode> root =
        Staircase({{"a.png", -500}, {"b.png", 100}, {"a.png", -400}, {"a.png", 500}, {"b.png", 0}});
    IPhoneViewport viewport;
    viewport.ClearDrawList();
    root->QueueNodes(&viewport);
    const unsigned before = viewport.QuadBatchesDrawn();
    viewport.DrawDrawList();
    // Sorted by depth the z values are -500, -400, 0, 100, 500, which gives the runs A A, B B and
    // A. Queue order would give four runs.
    EXPECT_EQ(viewport.QuadBatchesDrawn() - before, 3u);
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));

    // Where two quads overlap, the nearer one shows.
    const int expected[4][3] = {{32, 32, 255}, {32, 32, 255}, {255, 32, 32}, {255, 32, 32}};
    // Each probe is the middle of one overlap: for i = 0 it is x -85, shared by quads 0 and 1.
    // There z 100 beats z -500, so "b.png" shows.
    for (int i = 0; i < 4; ++i) {
        const test::Rgba p = test::WorldPixel(-100 + 30 * i + 15, 0);
        EXPECT_TRUE(test::Near(p, expected[i][0], expected[i][1], expected[i][2])) << i << ": " << p;
    }
    const std::vector<test::Rgba> batched = test::ReadRect(0, 0, test::kScreenWidth, test::kScreenHeight);

    test::SetupNodeFrame();
    // The draw list still holds its entries after being drawn, and this loop relies on their
    // order. The entries hold weak references, so root must stay alive until the loop ends.
    for (const CViewport::QueueNode& entry : viewport.m_drawList)
        entry.m_node.lock()->Draw(&viewport, false);
    const std::vector<test::Rgba> single = test::ReadRect(0, 0, test::kScreenWidth, test::kScreenHeight);
    size_t off = 0;
    // A pixel counts as different when red, green or blue is off by more than 1, which leaves room
    // for rounding. Alpha is not compared.
    for (size_t i = 0; i < single.size(); ++i)
        off += std::abs(single[i].r - batched[i].r) > 1 || std::abs(single[i].g - batched[i].g) > 1 ||
               std::abs(single[i].b - batched[i].b) > 1;
    EXPECT_EQ(off, 0u);
}

TEST_F(QuadBatchTest, AnotherNodeBetweenEndsTheRunAndStateIsAsAfterOneQuad)
{
    SetSceneLight();
    // Colour material makes the lights use the current colour, so the lit box can read back as its
    // own green.
    glEnable(GL_COLOR_MATERIAL);
    glNormal3f(0, 0, 1);
    std::shared_ptr<CSceneNode> root = Staircase({{"a.png", -300}, {"a.png", -100}, {"a.png", 100}});
    auto box = std::make_shared<IPhoneBoxNode>();
    box->Init(CVector(100, 100, -200), CVector(10, 10, 10));
    box->SetColor(0xFF00FF00);
    root->AddNode(box);
    IPhoneViewport viewport;
    root->QueueNodes(&viewport);
    const GLint depth = test::ModelViewDepth();
    const unsigned before = viewport.QuadBatchesDrawn();
    viewport.DrawDrawList();
    // The box at z -200 sorts between the quads at -300 and -100. That leaves a run of one and a
    // run of two, so a single quad counts as a batch too.
    EXPECT_EQ(viewport.QuadBatchesDrawn() - before, 2u);
    EXPECT_TRUE(test::Near(test::WorldPixel(100, 100), 0, 255, 0)) << test::WorldPixel(100, 100);

    EXPECT_EQ(test::ModelViewDepth(), depth);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), g_textureManager.FindTexture("a.png")->GetTextureID());
    GLfloat colour[4];
    // GL leaves the current colour undefined after a draw with the colour array on, so a batch
    // using one must set the colour again to pass.
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
    GLvoid* vertices = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertices);
    // The vertex pointer must be back on the shared quad table; one left on a run's own vertices
    // would fail here.
    EXPECT_EQ(vertices, static_cast<const void*>(IPhoneQuadNode::vertexBuffer));
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
}

}  // namespace
