// The model cache: one load per name, fresh copies sharing vertex data with
// their own materials, failures retried.
#include <gtest/gtest.h>

#include <functional>

#include "ColladaBuilder.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "support/RecordingViewport.h"

namespace {

size_t Occurrences(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    // The search resumes one character after each hit, so overlapping occurrences are counted too.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// Gives each test a gun.dae in a temporary data path and an empty cache. The tests judge the cache
// from outside, by the load lines in m_log and by comparing pointers between returned trees.
class MeshManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The manager is global, so a gun.dae left over from an earlier test would be handed out
        // without any load.
        g_meshManager.Clear();
        dae::Doc doc;
        doc.images = dae::Image("img", "hull.png");
        doc.effects = dae::SamplerEffect("Fx", "img");
        doc.geometries = dae::TriangleGeometry("Tri", 2);
        ASSERT_TRUE(test::WriteFile(m_data.File("gun.dae"), doc.Text()));
    }
    // Also clears after the test, so that no cached tree outlives the fixture's data path and
    // textures.
    void TearDown() override { g_meshManager.Clear(); }

    // Collects the console output of each request in m_log, which is how the tests count loads and
    // errors. Only one stdout capture can be open at a time, so this must not be called inside
    // another.
    std::shared_ptr<CSceneNode> Find(const std::string& file)
    {
        testing::internal::CaptureStdout();
        std::shared_ptr<CSceneNode> tree = g_meshManager.FindMesh(file);
        m_log += testing::internal::GetCapturedStdout();
        return tree;
    }

    static std::shared_ptr<CMeshNode> MeshNode(const std::shared_ptr<CSceneNode>& tree, const std::string& name)
    {
        // Null covers three cases alike: no tree, no node of that name, or a node that is not a
        // mesh node.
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
    // Each copy has its own CMesh, but the two point to the same vertex and index storage. These
    // lines compare pointers, not contents.
    EXPECT_NE(meshA->m_mesh, meshB->m_mesh);
    EXPECT_EQ(meshA->m_mesh->m_vertices, meshB->m_mesh->m_vertices);
    EXPECT_EQ(meshA->m_mesh->m_indices, meshB->m_mesh->m_indices);
    EXPECT_EQ(meshA->m_mesh->m_numVertices, 3);
    // Separate materials are what let one copy be recoloured or retextured without touching the
    // other.
    EXPECT_NE(meshA->m_mesh->m_material, meshB->m_mesh->m_material);
    EXPECT_TRUE(meshA->m_mesh->m_isClone);
    EXPECT_FALSE(meshA->m_mesh->m_colors);
    EXPECT_EQ(meshA->m_mesh->m_name, "");
    ASSERT_TRUE(meshA->m_mesh->m_material->m_texture);
    // The texture object is shared to begin with; SetTexture swaps the pointer in one material and
    // leaves the shared object as it was.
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
    // The parent link must lead to the returned copy. A link kept from the cached tree would tie
    // the copy to nodes that other requests share.
    EXPECT_EQ(gun->GetParent(), tree);
}

TEST_F(MeshManagerTest, MissingModelIsRetried)
{
    // A failure is not remembered: each request tries the file again and logs both its load line
    // and its error line.
    EXPECT_FALSE(Find("later.dae"));
    EXPECT_FALSE(Find("later.dae"));
    EXPECT_EQ(Occurrences(m_log, "Loading model: "), 2u);
    EXPECT_EQ(Occurrences(m_log, "Error in load model: later.dae\n"), 2u);

    // Once the file exists, the same name succeeds on its third attempt.
    ASSERT_TRUE(test::WriteFile(m_data.File("later.dae"), test::ReadFile(m_data.File("gun.dae"))));
    EXPECT_TRUE(Find("later.dae"));
    EXPECT_EQ(Occurrences(m_log, "Loading model: "), 3u);
}

TEST_F(MeshManagerTest, ModelsAreReadOnce)
{
    ASSERT_TRUE(Find("gun.dae"));
    // The file is ruined after the first load, so the second request can succeed only from memory.
    // After Clear the file is read again and the load fails.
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
    // Remembers the address of the shared vertex data while the first copy is alive. After the
    // reset the cached model must still own that storage, so the second copy has to draw from the
    // same address.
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

// The tree as text: node names in order, each mesh's corners and image.
std::string Shape(const std::shared_ptr<CSceneNode>& tree)
{
    if (!tree)
        return "none";
    std::string text;
    // The walk calls itself, so it needs a named std::function captured by reference; a plain auto
    // lambda could not refer to itself.
    std::function<void(const CSceneNode&, int)> walk = [&](const CSceneNode& node, int depth) {
        text += std::string(size_t(depth), ' ') + node.m_name;
        if (auto* mesh = dynamic_cast<const CMeshNode*>(&node); mesh && mesh->m_mesh) {
            text += " corners " + std::to_string(mesh->m_mesh->m_numVertices);
            // Writes out the values rather than addresses, because the texts of separate loads are
            // compared and their storage may lie elsewhere each time.
            for (float value : *mesh->m_mesh->m_vertices)
                text += " " + std::to_string(value);
            if (mesh->m_mesh->m_material && mesh->m_mesh->m_material->m_texture)
                text += " image " + mesh->m_mesh->m_material->m_texture->GetName();
        }
        text += "\n";
        for (const auto& child : node.m_children)
            walk(*child, depth + 1);
    };
    walk(*tree, 0);
    return text;
}

// Models read ahead: a good one, a second with its own image, a damaged one
// and a missing one; asked for in another order, with one not read ahead.
class MeshWarmupTest : public MeshManagerTest
{
protected:
    void SetUp() override
    {
        // The base set-up must run first: it clears the cache and writes the gun.dae that the
        // read-ahead list names.
        MeshManagerTest::SetUp();
        dae::Doc other;
        other.images = dae::Image("img", "wing.png");
        other.effects = dae::SamplerEffect("Fx", "img");
        other.nodes = dae::Node("Wing", "<translate>1 2 3</translate>" + dae::Instance("Tri"));
        ASSERT_TRUE(test::WriteFile(m_data.File("wing.dae"), other.Text()));
        // Has the same content as wing.dae but is missing from m_readAhead, so it takes the
        // ordinary path among models that were read ahead.
        ASSERT_TRUE(test::WriteFile(m_data.File("plain.dae"), other.Text()));
        // The elements are never closed, so this is not well-formed XML.
        ASSERT_TRUE(test::WriteFile(m_data.File("damaged.dae"), "<COLLADA><library_geometries>"));
    }

    // What the requests give: the console, the trees, the images asked for.
    std::string Run(const std::vector<std::string>& requests)
    {
        // Models and textures are both dropped, so that every run starts cold and its log can be
        // compared with that of another run.
        g_meshManager.Clear();
        g_textureManager.Release();
        // The request list keeps growing across runs, so only the entries added from here on
        // belong to this one.
        const size_t imagesBefore = m_textures.Requests().size();
        m_log.clear();
        std::string result;
        for (const std::string& file : requests)
            result += file + ":\n" + Shape(Find(file));
        for (size_t i = imagesBefore; i < m_textures.Requests().size(); ++i)
            result += "image " + m_textures.Requests()[i] + "\n";
        return m_log + result;
    }

    const std::vector<std::string> m_readAhead{"damaged.dae", "gun.dae", "missing.dae", "wing.dae"};
    // The order differs from the read-ahead order, and the second gun.dae checks a repeat request
    // within the same run.
    const std::vector<std::string> m_requests{"wing.dae", "plain.dae", "missing.dae", "gun.dae", "damaged.dae",
                                              "gun.dae"};
};

TEST_F(MeshWarmupTest, ReadingAheadChangesNothingObservable)
{
    const std::string plain = Run(m_requests);
    ASSERT_NE(plain.find("Error in load model: damaged.dae"), std::string::npos) << plain;
    ASSERT_NE(plain.find("Error in load model: missing.dae"), std::string::npos) << plain;
    // Images are asked for in request order, wing before hull, although gun.dae comes before
    // wing.dae in the read-ahead list.
    ASSERT_NE(plain.find("image wing.png\nimage hull.png\n"), std::string::npos) << plain;
    // Several rounds give a result that varies from run to run more chances to show.
    for (int round = 0; round < 3; ++round) {
        std::string ahead;
        {
            // The warmup has to stay alive while the requests run, hence the inner block around
            // both.
            CMeshManager::Warmup warmup = g_meshManager.StartPreload(m_readAhead);
            ahead = Run(m_requests);
        }
        EXPECT_EQ(ahead, plain);
    }
}

TEST_F(MeshWarmupTest, FailedModelsAreStillRetried)
{
    // Held in a named variable: a discarded return value would be destroyed at the end of this
    // statement, before any request.
    CMeshManager::Warmup warmup = g_meshManager.StartPreload(m_readAhead);
    EXPECT_FALSE(Find("damaged.dae"));
    // The file is repaired while the warmup is still alive. The second request must read it afresh
    // and not repeat the failure found ahead, which makes two load lines but one error.
    ASSERT_TRUE(test::WriteFile(m_data.File("damaged.dae"), test::ReadFile(m_data.File("gun.dae"))));
    EXPECT_TRUE(Find("damaged.dae"));
    EXPECT_EQ(Occurrences(m_log, "Loading model: "), 2u);
    EXPECT_EQ(Occurrences(m_log, "Error in load model: damaged.dae\n"), 1u);
}

TEST_F(MeshWarmupTest, DroppedUnusedTheModelsLoadAsUsual)
{
    { CMeshManager::Warmup warmup = g_meshManager.StartPreload(m_readAhead); }
    // gun.dae gets other content after the warmup is gone. Finding the node Wing proves that the
    // text on disk was used and nothing read ahead was kept.
    ASSERT_TRUE(test::WriteFile(m_data.File("gun.dae"), test::ReadFile(m_data.File("wing.dae"))));
    EXPECT_TRUE(Find("gun.dae")->FindNode("Wing"));
    EXPECT_EQ(Occurrences(m_log, "Loading model: "), 1u);
}

}  // namespace
