// The model cache: one load per name, fresh copies sharing vertex data with
// their own materials, failures retried.
#include <gtest/gtest.h>

#include "ColladaBuilder.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/Texture.h"
#include "support/RecordingViewport.h"

namespace {

size_t Occurrences(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

class MeshManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_meshManager.Clear();
        dae::Doc doc;
        doc.images = dae::Image("img", "hull.png");
        doc.effects = dae::SamplerEffect("Fx", "img");
        doc.geometries = dae::TriangleGeometry("Tri", 2);
        ASSERT_TRUE(test::WriteFile(m_data.File("gun.dae"), doc.Text()));
    }
    void TearDown() override { g_meshManager.Clear(); }

    std::shared_ptr<CSceneNode> Find(const std::string& file)
    {
        testing::internal::CaptureStdout();
        std::shared_ptr<CSceneNode> tree = g_meshManager.FindMesh(file);
        m_log += testing::internal::GetCapturedStdout();
        return tree;
    }

    static std::shared_ptr<CMeshNode> MeshNode(const std::shared_ptr<CSceneNode>& tree, const std::string& name)
    {
        return tree ? std::dynamic_pointer_cast<CMeshNode>(tree->FindNode(name)) : nullptr;
    }

    test::TempDataPath m_data;
    dae::NameTextures m_textures;
    std::string m_log;
};

TEST_F(MeshManagerTest, TwoRequestsLoadOnceAndGiveIndependentCopies)
{
    std::shared_ptr<CSceneNode> a = Find("gun.dae");
    std::shared_ptr<CSceneNode> b = Find("gun.dae");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Occurrences(m_log, "Loading model: "), 1u);
    EXPECT_NE(a, b);

    std::shared_ptr<CMeshNode> meshA = MeshNode(a, "Gun MESH0"), meshB = MeshNode(b, "Gun MESH0");
    ASSERT_TRUE(meshA && meshB && MeshNode(a, "Gun MESH1"));
    EXPECT_NE(meshA, meshB);
    EXPECT_NE(meshA->m_mesh, meshB->m_mesh);
    EXPECT_EQ(meshA->m_mesh->m_vertices, meshB->m_mesh->m_vertices);
    EXPECT_EQ(meshA->m_mesh->m_indices, meshB->m_mesh->m_indices);
    EXPECT_EQ(meshA->m_mesh->m_numVertices, 3);
    EXPECT_NE(meshA->m_mesh->m_material, meshB->m_mesh->m_material);
    EXPECT_TRUE(meshA->m_mesh->m_isClone);
    EXPECT_FALSE(meshA->m_mesh->m_colors);
    EXPECT_EQ(meshA->m_mesh->m_name, "");
    ASSERT_TRUE(meshA->m_mesh->m_material->m_texture);
    EXPECT_EQ(meshA->m_mesh->m_material->m_texture, meshB->m_mesh->m_material->m_texture);

    a->SetColor(0xFFFF0000);
    meshA->SetTexture("boss.png");
    EXPECT_EQ(meshB->m_mesh->m_material->m_diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(meshB->m_mesh->m_material->m_texture->GetName(), "hull.png");

    // The cached tree is untouched: a new copy starts from it.
    std::shared_ptr<CSceneNode> c = Find("gun.dae");
    std::shared_ptr<CMeshNode> meshC = MeshNode(c, "Gun MESH0");
    ASSERT_TRUE(meshC);
    EXPECT_EQ(meshC->m_mesh->m_material->m_diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(meshC->m_mesh->m_material->m_texture->GetName(), "hull.png");
    EXPECT_EQ(meshC->m_mesh->m_vertices, meshA->m_mesh->m_vertices);
    EXPECT_EQ(Occurrences(m_log, "Loading model: "), 1u);
}

TEST_F(MeshManagerTest, CopiesKeepTheTreeShapeAndTransforms)
{
    dae::Doc doc;
    doc.nodes = dae::Node("Gun", "<translate>1 2 3</translate>" + dae::Instance("Tri") + dae::Node("Barrel", ""));
    ASSERT_TRUE(test::WriteFile(m_data.File("shape.dae"), doc.Text()));
    std::shared_ptr<CSceneNode> tree = Find("shape.dae");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->m_name, "Scene");
    std::shared_ptr<CSceneNode> gun = tree->FindNode("Gun");
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->m_position.m_z, 3.0f);
    ASSERT_EQ(gun->m_children.size(), 2u);
    EXPECT_EQ(gun->m_children.front()->m_name, "Gun MESH0");
    EXPECT_EQ(gun->m_children.back()->m_name, "Barrel");
    EXPECT_EQ(gun->GetParent(), tree);
}

TEST_F(MeshManagerTest, MissingModelIsRetried)
{
    EXPECT_FALSE(Find("later.dae"));
    EXPECT_FALSE(Find("later.dae"));
    EXPECT_EQ(Occurrences(m_log, "Loading model: "), 2u);
    EXPECT_EQ(Occurrences(m_log, "Error in load model: later.dae\n"), 2u);

    ASSERT_TRUE(test::WriteFile(m_data.File("later.dae"), test::ReadFile(m_data.File("gun.dae"))));
    EXPECT_TRUE(Find("later.dae"));
    EXPECT_EQ(Occurrences(m_log, "Loading model: "), 3u);
}

TEST_F(MeshManagerTest, ModelsAreReadOnce)
{
    ASSERT_TRUE(Find("gun.dae"));
    ASSERT_TRUE(test::WriteFile(m_data.File("gun.dae"), "damaged"));
    std::shared_ptr<CSceneNode> again = Find("gun.dae");
    ASSERT_TRUE(again);
    EXPECT_TRUE(MeshNode(again, "Gun MESH1"));

    g_meshManager.Clear();
    EXPECT_FALSE(Find("gun.dae"));
}

TEST_F(MeshManagerTest, ReleasedCopiesLeaveTheCachedModelDrawable)
{
    std::shared_ptr<CSceneNode> first = Find("gun.dae");
    ASSERT_TRUE(first);
    const float* vertices = MeshNode(first, "Gun MESH0")->m_mesh->m_vertices->data();
    first.reset();

    std::shared_ptr<CSceneNode> second = Find("gun.dae");
    std::shared_ptr<CMeshNode> node = MeshNode(second, "Gun MESH0");
    ASSERT_TRUE(node);
    test::RecordingViewport viewport;
    node->Draw(&viewport, false);
    ASSERT_TRUE(viewport.Find("ApplyVertexBuffer"));
    EXPECT_EQ(viewport.Find("ApplyVertexBuffer")->ptrs[0], vertices);
    EXPECT_EQ(viewport.Find("DrawTriangles")->args[0], 3.0);
    EXPECT_EQ((*node->m_mesh->m_vertices)[3], 1.0f);
}

}  // namespace
