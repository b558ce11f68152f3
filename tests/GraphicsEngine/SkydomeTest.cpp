// The sky dome: its model, texture and depth handling.
#include <gtest/gtest.h>

#include <algorithm>

#include "ColladaBuilder.h"
#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/SkydomeNode.h"
#include "GraphicsEngine/Texture.h"
#include "support/RecordingViewport.h"

namespace {

// Each test gets a fresh model file on disk and a texture source that records which names were
// asked for.
class SkydomeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The mesh manager is global, so it is cleared before and after each test. Otherwise
        // meshes left by one test could reach the next.
        g_meshManager.Clear();
        dae::Doc doc;
        // The geometry is made of two parts, which load as the separate mesh nodes "Dome MESH0"
        // and "Dome MESH1".
        doc.geometries = dae::TriangleGeometry("Tri", 2);
        doc.nodes = dae::Node("Dome", dae::Instance("Tri"));
        ASSERT_TRUE(test::WriteFile(m_data.File("Skydome.dae"), doc.Text()));
    }
    void TearDown() override { g_meshManager.Clear(); }

    // Gives null both when the name is not found and when the node found is not a mesh node. The
    // tree itself must not be null.
    static std::shared_ptr<CMeshNode> MeshNode(const std::shared_ptr<CSceneNode>& tree, const std::string& name)
    {
        return std::dynamic_pointer_cast<CMeshNode>(tree->FindNode(name));
    }

    test::TempDataPath m_data;
    dae::NameTextures m_textures;
};

TEST_F(SkydomeTest, SetupTexturesOnlyTheFirstMeshNode)
{
    auto sky = std::make_shared<CSkydomeNode>();
    // Loading prints to stdout. A capture must be ended by GetCapturedStdout before another one
    // can begin.
    testing::internal::CaptureStdout();
    sky->Setup("Skydome.dae", "clouds.png");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(sky->m_children.size(), 1u);
    EXPECT_EQ(sky->m_children.front()->GetParent(), sky);

    std::shared_ptr<CMeshNode> first = MeshNode(sky, "Dome MESH0"), second = MeshNode(sky, "Dome MESH1");
    ASSERT_TRUE(first && second);
    // FindMeshNode settles on the first mesh in the tree, and that is the one Setup gives the
    // texture and the no-depth flag. The second keeps depth and stays without a texture, hence the
    // single request.
    EXPECT_EQ(sky->FindMeshNode(), first);
    EXPECT_TRUE(first->m_noDepth);
    ASSERT_TRUE(first->m_mesh->m_material->m_texture);
    EXPECT_EQ(first->m_mesh->m_material->m_texture->GetName(), "clouds.png");
    EXPECT_FALSE(second->m_noDepth);
    EXPECT_FALSE(second->m_mesh->m_material->m_texture);
    EXPECT_EQ(m_textures.Requests(), std::vector<std::string>{"clouds.png"});
}

TEST_F(SkydomeTest, DrawingTheSkyDrawsItsModelWithoutDepthAndRestoresIt)
{
    auto sky = std::make_shared<CSkydomeNode>();
    testing::internal::CaptureStdout();
    sky->Setup("Skydome.dae", "clouds.png");
    testing::internal::GetCapturedStdout();
    test::RecordingViewport viewport;
    sky->Draw(&viewport, true);
    EXPECT_EQ(viewport.Count("DrawTriangles"), 2u);
    // Every push made while drawing the model has been popped again, so the caller's transform
    // stack is unchanged.
    EXPECT_EQ(viewport.PushBalance(), 0);
    // Sky dome, scene, dome node, mesh node.
    EXPECT_EQ(viewport.MaxPushBalance(), 4);
    std::vector<std::string> texts = viewport.Texts();
    auto off = std::find(texts.begin(), texts.end(), "Disable(2)");
    auto on = std::find(texts.begin(), texts.end(), "Enable(2)");
    // No separate check that a draw was found is needed: if it were missing, this would equal
    // end() and could not come before the Enable(2) below.
    auto firstDraw = std::find(texts.begin(), texts.end(), "DrawTriangles(3 ptr)");
    ASSERT_TRUE(off != texts.end() && on != texts.end());
    EXPECT_TRUE(off < firstDraw && firstDraw < on);
    // One Disable(2) for two meshes: only the first is drawn without depth, and Enable(2) follows
    // that draw.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Disable(2)"), 1);
    EXPECT_EQ(viewport.Count("ApplyTexture"), 1u);

    viewport.ClearLog();
    // The model hangs below the dome as a child, so without children nothing remains but the
    // dome's own lighting switch.
    sky->Draw(&viewport, false);
    EXPECT_EQ(viewport.Texts(), std::vector<std::string>{"Enable(1)"});
}

// A failed load is logged and leaves the dome empty. The texture is not even requested, since
// there is no mesh to put it on. Null names are accepted with the same empty result.
TEST_F(SkydomeTest, MissingModelAddsNothing)
{
    auto sky = std::make_shared<CSkydomeNode>();
    testing::internal::CaptureStdout();
    sky->Setup("Nowhere.dae", "clouds.png");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sky->m_children.empty());
    EXPECT_NE(log.find("Error in load model: Nowhere.dae\n"), std::string::npos);
    EXPECT_TRUE(m_textures.Requests().empty());
    sky->Setup(nullptr, nullptr);
    EXPECT_TRUE(sky->m_children.empty());
}

// A model that loads but holds no mesh is still attached. FindMeshNode then gives null and the
// texture step is skipped.
TEST_F(SkydomeTest, ModelWithoutMeshesIsAddedUntextured)
{
    dae::Doc doc;
    doc.nodes = dae::Node("Empty", "");
    ASSERT_TRUE(test::WriteFile(m_data.File("Bare.dae"), doc.Text()));
    auto sky = std::make_shared<CSkydomeNode>();
    testing::internal::CaptureStdout();
    sky->Setup("Bare.dae", "clouds.png");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(sky->m_children.size(), 1u);
    EXPECT_FALSE(sky->FindMeshNode());
    EXPECT_TRUE(m_textures.Requests().empty());
}

TEST_F(SkydomeTest, InitCloneAndRegistration)
{
    CSkydomeNode sky;
    sky.Init(CVector(1, 2, 3), CVector(4, 5, 6));
    EXPECT_EQ(sky.m_size.m_x, 4.0f);
    // Init without arguments sets the size back to 1 but leaves the position alone: size x goes
    // from 4 to 1 while position y stays 2.
    EXPECT_TRUE(sky.Init());
    EXPECT_EQ(sky.m_size.m_x, 1.0f);
    EXPECT_EQ(sky.m_size.m_z, 1.0f);
    EXPECT_EQ(sky.m_position.m_y, 2.0f);
    EXPECT_TRUE(sky.IsRenderable());

    sky.m_name = "sky";
    sky.m_lit = false;
    std::shared_ptr<CSceneNode> copy = sky.Clone();
    // The clone is returned as a plain scene node pointer, so the cast checks that the derived
    // type was kept.
    ASSERT_TRUE(std::dynamic_pointer_cast<CSkydomeNode>(copy));
    EXPECT_EQ(copy->m_name, "sky");
    EXPECT_FALSE(copy->m_lit);
    EXPECT_EQ(copy->m_position.m_z, 3.0f);

    test::FactoryGuard guard;
    CGameEngine engine;
    engine.RegisterClasses();
    std::shared_ptr<CSkydomeNode> made = g_factory.CreateClass<CSkydomeNode>("SkydomeNode");
    ASSERT_TRUE(made);
    // Binding the object to a reference gives typeid a plain expression, and it still reports the
    // dynamic type.
    const CSkydomeNode& object = *made;
    EXPECT_EQ(typeid(object), typeid(CSkydomeNode));
}

}  // namespace
