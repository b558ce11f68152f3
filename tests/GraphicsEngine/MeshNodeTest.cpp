// Mesh nodes: colour and texture per copy, clones, the draw sequence and the
// transform chain, and the first-mesh-node search.
#include <gtest/gtest.h>

#include <algorithm>

#include "ColladaBuilder.h"
#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/SkydomeNode.h"
#include "GraphicsEngine/Texture.h"
#include "support/RecordingViewport.h"

namespace {

// Builds a new mesh and a new material on each call. Tests rely on that: they recolour nodes one
// by one and tell drawn nodes apart by their material pointer.
std::shared_ptr<CMesh> TriangleMesh()
{
    auto mesh = std::make_shared<CMesh>();
    const MeshVertex corners[3] = {{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
                                   {1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
                                   {0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}};
    mesh->CreateFromMeshVertexList(corners, 3);
    mesh->m_material = std::make_shared<CMaterial>();
    return mesh;
}

std::shared_ptr<CMeshNode> MeshNode(const std::string& name)
{
    auto node = std::make_shared<CMeshNode>();
    node->m_name = name;
    node->SetMesh(TriangleMesh());
    return node;
}

// A node without a mesh, for the inner levels of a tree.
std::shared_ptr<CSceneNode> Plain(const std::string& name)
{
    auto node = std::make_shared<CSceneNode>();
    node->m_name = name;
    return node;
}

TEST(MeshNodeTest, NewNodeDefaults)
{
    CMeshNode node;
    EXPECT_FALSE(node.m_mesh);
    EXPECT_FALSE(node.m_noDepth);
    EXPECT_TRUE(node.IsRenderable());
}

TEST(MeshNodeTest, SetColorReachesEveryMaterial)
{
    auto root = Plain("root");
    auto a = MeshNode("a");
    auto middle = Plain("middle");
    auto b = MeshNode("b");
    auto c = MeshNode("c");
    // The tree is root over a and middle, with b under middle and c under b. Colour must therefore
    // pass through plain nodes and also continue below a mesh node.
    root->AddNode(a);
    root->AddNode(middle);
    middle->AddNode(b);
    b->AddNode(c);
    auto bare = std::make_shared<CMeshNode>();  // no mesh: nothing to colour
    middle->AddNode(bare);
    auto noMaterial = std::make_shared<CMeshNode>();
    // A mesh whose material is null has to be skipped, not dereferenced.
    noMaterial->SetMesh(std::make_shared<CMesh>());
    middle->AddNode(noMaterial);

    root->SetColor(0xFFFF0000);
    for (const auto& node : {a, b, c})
        EXPECT_EQ(node->m_mesh->m_material->m_diffuse, 0xFFFF0000u) << node->m_name;
}

TEST(MeshNodeTest, CloneCopiesTheNodeWithItsOwnMesh)
{
    dae::NameTextures textures;
    auto node = MeshNode("Hull MESH0");
    // The fields get values that a new node does not have, so one that Clone forgets shows up in
    // the checks below.
    node->m_position = CVector(1, 2, 3);
    node->m_scale = CVector(2, 2, 2);
    node->m_rotation.SetRotateY(30);
    node->m_noDepth = true;
    node->m_lit = false;
    node->m_hidden = true;
    node->SetTexture("hull.png");
    auto child = MeshNode("child");
    node->AddNode(child);

    auto copy = std::dynamic_pointer_cast<CMeshNode>(node->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_name, "Hull MESH0");
    EXPECT_EQ(copy->m_position.m_y, 2.0f);
    EXPECT_EQ(copy->m_scale.m_x, 2.0f);
    // Element 8 is -sin(30 degrees), about -0.5, where an identity rotation has 0.
    EXPECT_EQ(copy->m_rotation.m_matrix[8], node->m_rotation.m_matrix[8]);
    EXPECT_TRUE(copy->m_noDepth);
    EXPECT_FALSE(copy->m_lit);
    EXPECT_TRUE(copy->m_hidden);
    // Clone copies the one node, without children or parent. Whoever copies a tree must clone the
    // children and attach them.
    EXPECT_TRUE(copy->m_children.empty());
    EXPECT_FALSE(copy->GetParent());
    ASSERT_TRUE(copy->m_mesh);
    EXPECT_NE(copy->m_mesh, node->m_mesh);
    EXPECT_TRUE(copy->m_mesh->m_isClone);
    EXPECT_EQ(copy->m_mesh->m_vertices, node->m_mesh->m_vertices);

    // Changes to the copy's material must not reach the original, even though the two still share
    // vertices.
    copy->SetTexture("other.png");
    copy->SetColor(0xFF00FF00);
    EXPECT_EQ(node->m_mesh->m_material->m_texture->GetName(), "hull.png");
    EXPECT_EQ(copy->m_mesh->m_material->m_texture->GetName(), "other.png");
    EXPECT_EQ(node->m_mesh->m_material->m_diffuse, 0xFFFFFFFFu);

    // A node without a mesh can be cloned too, and the clone has none either.
    auto empty = std::dynamic_pointer_cast<CMeshNode>(std::make_shared<CMeshNode>()->Clone());
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->m_mesh);
}

TEST(MeshNodeTest, SetTextureWithoutAMeshLogs)
{
    dae::NameTextures textures;
    CMeshNode node;
    testing::internal::CaptureStdout();
    node.SetTexture("hull.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CMeshNode::SetTexture called with no valid mesh.\n");
    EXPECT_TRUE(textures.Requests().empty());

    // A mesh without a material: nothing to texture, nothing logged.
    node.SetMesh(std::make_shared<CMesh>());
    testing::internal::CaptureStdout();
    node.SetTexture("hull.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(MeshNodeTest, DrawsUnderTheWholeChainAndPopsItAll)
{
    // Each level moves along a different axis by a different amount, so the recorded arguments
    // show which node made which push.
    auto root = Plain("root");
    root->m_position = CVector(1, 0, 0);
    auto middle = Plain("middle");
    middle->m_position = CVector(0, 2, 0);
    auto node = MeshNode("leaf");
    node->m_position = CVector(0, 0, 3);
    root->AddNode(middle);
    middle->AddNode(node);

    test::RecordingViewport viewport;
    // Draw is called on the leaf, not the root, so the node itself has to find its ancestors and
    // push their transforms from the top down.
    node->Draw(&viewport, false);
    EXPECT_EQ(viewport.Count("PushTransform"), 3u);
    EXPECT_EQ(viewport.Count("PopTransform"), 3u);
    // A final balance of 0, a peak of 3 and no underflow together show that the three pushes were
    // nested and each was undone.
    EXPECT_EQ(viewport.PushBalance(), 0);
    EXPECT_EQ(viewport.MaxPushBalance(), 3);
    EXPECT_FALSE(viewport.PopUnderflow());
    // Root first.
    EXPECT_EQ(viewport.Find("PushTransform", 0)->args[0], 1.0);
    EXPECT_EQ(viewport.Find("PushTransform", 1)->args[1], 2.0);
    EXPECT_EQ(viewport.Find("PushTransform", 2)->args[2], 3.0);

    std::vector<std::string> ops = viewport.Ops();
    EXPECT_EQ(ops.front(), "Enable");  // lighting from m_lit
    // Lighting is set before the first push.
    EXPECT_EQ(viewport.m_calls.front().args[0], CViewport::kStateLighting);
    // The mesh is drawn after all pushes and before the first pop.
    auto draw = std::find(ops.begin(), ops.end(), "DrawTriangles");
    ASSERT_NE(draw, ops.end());
    // Counts only the calls ahead of the draw: all three pushes, and below, no pop.
    EXPECT_EQ(std::count(ops.begin(), draw, "PushTransform"), 3);
    EXPECT_EQ(std::count(ops.begin(), draw, "PopTransform"), 0);
    EXPECT_EQ(viewport.Count("Disable"), 1u);  // texturing only; the depth test stays on
}

TEST(MeshNodeTest, NoDepthSwitchesTheDepthTestAroundTheMeshOnly)
{
    auto node = MeshNode("sky");
    node->m_noDepth = true;
    node->m_lit = false;
    test::RecordingViewport viewport;
    node->Draw(&viewport, false);
    // Fixes the whole sequence. The push carries the position, sixteen rotation elements and the
    // scale; state 2, the depth test, goes off after it and comes back on before the pop, so that
    // later nodes are drawn with it.
    EXPECT_EQ(viewport.Texts(), (std::vector<std::string>{
                                    "Disable(1)", "PushTransform(0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 1 1)",
                                    "Disable(2)", "EnableComponent(0)", "EnableComponent(1)", "ApplyMaterial(ptr)",
                                    "Disable(0)", "DisableComponent(3)", "ApplyVertexBuffer(ptr)",
                                    "ApplyNormalBuffer(ptr)", "DrawTriangles(3 ptr)", "Enable(2)", "PopTransform()"}));

    // Without a mesh the depth test is still turned back on.
    viewport.ClearLog();
    // The depth switch must not hinge on having a mesh; returning early between the two calls
    // would leave the test off for whatever is drawn next. Lighting is enabled here because a new
    // node is lit.
    auto bare = std::make_shared<CMeshNode>();
    bare->m_noDepth = true;
    bare->Draw(&viewport, false);
    EXPECT_EQ(viewport.Texts(), (std::vector<std::string>{
                                    "Enable(1)", "PushTransform(0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 1 1)",
                                    "Disable(2)", "Enable(2)", "PopTransform()"}));
}

TEST(MeshNodeTest, ChildrenAreDrawnBeforeTheNodesOwnMesh)
{
    auto parent = MeshNode("parent");
    auto child = MeshNode("child");
    auto hidden = MeshNode("hidden");
    hidden->m_hidden = true;
    parent->AddNode(child);
    parent->AddNode(hidden);
    test::RecordingViewport viewport;
    // The second argument asks for the children as well. Of the three nodes two are drawn, since
    // the hidden child is skipped.
    parent->Draw(&viewport, true);
    ASSERT_EQ(viewport.Count("DrawTriangles"), 2u);
    // The material pointers identify the drawer: first the child, then the parent.
    EXPECT_EQ(viewport.Find("ApplyMaterial", 0)->ptrs[0], child->m_mesh->m_material.get());
    EXPECT_EQ(viewport.Find("ApplyMaterial", 1)->ptrs[0], parent->m_mesh->m_material.get());
    EXPECT_EQ(viewport.PushBalance(), 0);

    viewport.ClearLog();
    // With false only the node's own mesh is drawn.
    parent->Draw(&viewport, false);
    EXPECT_EQ(viewport.Count("DrawTriangles"), 1u);
}

TEST(MeshNodeTest, FindMeshNodeIsTheFirstDepthFirst)
{
    auto root = Plain("root");
    auto a = Plain("a");
    auto deep = MeshNode("deep");
    auto later = MeshNode("later");
    root->AddNode(a);
    a->AddNode(deep);
    root->AddNode(later);
    // The search finishes the branch under a before it looks at later, so the deeper node wins
    // over the one nearer the root.
    EXPECT_EQ(root->FindMeshNode(), deep);
    // The search starts with the node itself.
    EXPECT_EQ(later->FindMeshNode(), later);
    EXPECT_FALSE(Plain("none")->FindMeshNode());
    // A skydome node does not count as a mesh node here.
    auto sky = std::make_shared<CSkydomeNode>();
    EXPECT_FALSE(sky->FindMeshNode());
}

TEST(MeshNodeTest, RegisteredUnderItsNameByTheEngine)
{
    test::FactoryGuard guard;
    CGameEngine engine;
    engine.RegisterClasses();
    std::shared_ptr<CMeshNode> node = g_factory.CreateClass<CMeshNode>("MeshNode");
    ASSERT_TRUE(node);
    const CMeshNode& made = *node;
    // typeid on a reference to a polymorphic object gives its dynamic type, so a subclass
    // registered under this name would fail here although the typed pointer accepts it.
    EXPECT_EQ(typeid(made), typeid(CMeshNode));
    node->SetMesh(TriangleMesh());
    test::RecordingViewport viewport;
    node->Draw(&viewport, false);
    // Other states may be disabled, as texturing is for a mesh without a texture, but a node fresh
    // from the factory must leave the depth test on.
    for (const test::ViewportCall& call : viewport.m_calls) {
        if (call.op == "Disable") {
            EXPECT_NE(call.args[0], CViewport::kStateDepthTest);
        }
    }
}

}  // namespace
