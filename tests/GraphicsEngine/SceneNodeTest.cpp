#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Viewport.h"
#include "support/RecordingViewport.h"
#include "support/TestSupport.h"

namespace {

constexpr float kTol = 1e-4f;

// A tolerance of 0 demands exact equality, which suits values that were merely stored or copied.
// The default kTol is for results that went through trigonometry or normalising.
void ExpectVector(const CVector& v, float x, float y, float z, float tol = kTol)
{
    EXPECT_NEAR(v.m_x, x, tol);
    EXPECT_NEAR(v.m_y, y, tol);
    EXPECT_NEAR(v.m_z, z, tol);
}

// Nodes come as shared_ptr because AddNode shares ownership of a child with the caller. A test may
// therefore drop its own pointer and the node lives on in the tree.
std::shared_ptr<CSceneNode> Named(const std::string& name)
{
    auto node = std::make_shared<CSceneNode>();
    node->m_name = name;
    return node;
}

// Renderable; notes its name after the base draw (so after its children).
class DrawLogNode : public CSceneNode
{
public:
    // The log is borrowed through a raw pointer, so the vector has to outlive the node. The tests
    // declare it before their nodes, which makes it the last to be destroyed.
    DrawLogNode(std::string name, std::vector<std::string>* log) : m_log(log) { m_name = std::move(name); }
    bool IsRenderable() const override { return true; }
    void Draw(CViewport* viewport, bool drawChildren) override
    {
        // The base call recurses into the children, so their names are already in the log when
        // this node adds its own. Swapping the two lines would turn the expected X, Z, P into P,
        // X, Z.
        CSceneNode::Draw(viewport, drawChildren);
        m_log->push_back(m_name);
    }
    void Update(float dt) override
    {
        // Noted before the base call, the opposite of Draw, so a parent's entry precedes those of
        // its children.
        m_log->push_back(m_name + " update");
        CSceneNode::Update(dt);
    }
    void SetColor(unsigned colour) override
    {
        // The base call hands the colour on to the children. Without it a node below this one
        // would keep its initial 0.
        m_colour = colour;
        CSceneNode::SetColor(colour);
    }
    std::vector<std::string>* m_log;
    unsigned m_colour = 0;
};

TEST(SceneNode, Defaults)
{
    CSceneNode node;
    ExpectVector(node.m_position, 0, 0, 0, 0);
    ExpectVector(node.m_size, 1, 1, 1, 0);
    ExpectVector(node.m_scale, 1, 1, 1, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(node.m_rotation.m_matrix[i], CMatrix::m_identityMatrix[i]);
    EXPECT_FALSE(node.m_billboard);
    EXPECT_TRUE(node.m_lit);
    EXPECT_FALSE(node.m_hidden);
    EXPECT_TRUE(node.m_name.empty());
    EXPECT_FALSE(node.IsRenderable());
    EXPECT_FALSE(node.GetParent());
    // Init stores its arguments as position and size. The depth point of a plain node is then
    // simply that position.
    node.Init(CVector(1, 2, 3), CVector(4, 5, 6));
    ExpectVector(node.m_position, 1, 2, 3, 0);
    ExpectVector(node.m_size, 4, 5, 6, 0);
    ExpectVector(node.GetDepthLocation(), 1, 2, 3, 0);
    CMatrix m;
    m.SetRotateX(30);
    CMatrix before = m;
    // A plain node leaves the matrix alone, even though its position is now (1, 2, 3). The matrix
    // starts as a rotation of 30 rather than the identity, so a call that reset it would be
    // noticed too.
    node.TransformMatrix(m);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m_matrix[i], before.m_matrix[i]);
}

TEST(SceneNode, RegisteredUnderItsNameByTheEngine)
{
    // RegisterClasses fills the global g_factory, so the guard is set up before the engine touches
    // it.
    test::FactoryGuard guard;
    CGameEngine engine;
    engine.RegisterClasses();
    std::shared_ptr<CSceneNode> node = g_factory.CreateClass<CSceneNode>("SceneNode");
    ASSERT_TRUE(node);
    // typeid on the dereferenced pointer gives the dynamic type. A derived node would also fit the
    // returned pointer, but it would fail here.
    EXPECT_EQ(typeid(*node), typeid(CSceneNode));
}

// ---- children ----

TEST(SceneNode, AddAndRemoveChildren)
{
    auto parent = Named("parent");
    auto a = Named("a");
    auto b = Named("b");
    parent->AddNode(a);
    parent->AddNode(b);
    ASSERT_EQ(parent->m_children.size(), 2u);
    EXPECT_EQ(parent->m_children.front(), a);
    EXPECT_EQ(a->GetParent(), parent);

    // Once the local pointer is dropped, the parent's list holds the last owner of the node. The
    // weak pointer can then tell whether RemoveNode really let go of it.
    std::weak_ptr<CSceneNode> watchA = a;
    a.reset();
    // front() yields the pointer stored in the list itself, so removal has to work even when its
    // argument is the very element being erased.
    parent->RemoveNode(parent->m_children.front());
    EXPECT_TRUE(watchA.expired());
    EXPECT_EQ(parent->m_children.size(), 1u);

    parent->RemoveNode(b);
    EXPECT_TRUE(parent->m_children.empty());
    // The test still owns b, so an empty parent here means that RemoveNode cleared the link, not
    // that the node died.
    EXPECT_FALSE(b->GetParent());
}

// RemoveNode must find the node in its own list before it changes anything. If it cleared the
// parent link first, the stranger would lose its link to the other parent while still sitting in
// that parent's list.
TEST(SceneNode, RemovingANonChildIsIgnored)
{
    auto parent = Named("parent");
    auto other = Named("other");
    auto child = Named("child");
    auto stranger = Named("stranger");
    parent->AddNode(child);
    other->AddNode(stranger);
    parent->RemoveNode(stranger);
    parent->RemoveNode(nullptr);
    EXPECT_EQ(parent->m_children.size(), 1u);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(stranger->GetParent(), other);
}

TEST(SceneNode, AddingNothingIsIgnored)
{
    auto parent = Named("parent");
    parent->AddNode(nullptr);
    EXPECT_TRUE(parent->m_children.empty());
    // The three walks run over the tree afterwards because a stored null child would be
    // dereferenced there, not in AddNode.
    test::RecordingViewport vp;
    parent->QueueNodes(&vp);
    parent->Draw(&vp, true);
    parent->Update(0.1f);
}

// After the second AddNode the child sits in both lists, but its parent link names only the latest
// parent. Moving a node therefore takes a RemoveNode on the old parent first; otherwise walks from
// either tree reach it.
TEST(SceneNode, AddingDoesNotDetachFromAnOldParent)
{
    auto first = Named("first");
    auto second = Named("second");
    auto child = Named("child");
    first->AddNode(child);
    second->AddNode(child);
    EXPECT_EQ(first->m_children.size(), 1u);
    EXPECT_EQ(second->m_children.size(), 1u);
    EXPECT_EQ(child->GetParent(), second);
}

// The inner block holds the only owner of the parent, so the parent dies at its end while the
// child survives. A strong link back would form a cycle and keep both alive.
TEST(SceneNode, ParentLinkEmptiesWhenTheParentIsGone)
{
    auto child = Named("child");
    {
        auto parent = Named("parent");
        parent->AddNode(child);
    }
    EXPECT_FALSE(child->GetParent());
}

// ---- walks ----

TEST(SceneNode, QueueNodesSkipsHiddenButNotTheirChildren)
{
    std::vector<std::string> log;
    auto root = std::make_shared<DrawLogNode>("root", &log);  // renderable, never queued itself
    auto a = std::make_shared<DrawLogNode>("A", &log);
    auto b = std::make_shared<DrawLogNode>("B", &log);
    auto c = std::make_shared<DrawLogNode>("C", &log);
    auto plain = Named("plain");  // not renderable
    // Hiding B keeps B itself out of the queue, yet the walk still goes on to C below it.
    b->m_hidden = true;
    root->AddNode(a);
    a->AddNode(b);
    b->AddNode(c);
    root->AddNode(plain);
    test::RecordingViewport vp;
    root->QueueNodes(&vp);
    // Of the five nodes only A and C are queued: the root is the starting point, B is hidden and
    // the plain node is not renderable. Each queued node causes one CalculateDepth call, with its
    // address as the first pointer.
    ASSERT_EQ(vp.Count("CalculateDepth"), 2u);
    EXPECT_EQ(vp.Find("CalculateDepth", 0)->ptrs[0], a.get());
    EXPECT_EQ(vp.Find("CalculateDepth", 1)->ptrs[0], c.get());
    EXPECT_EQ(vp.m_drawList.size(), 2u);
}

// Draw treats hidden nodes differently from QueueNodes: here the whole branch is dropped, so Y is
// not drawn although it is visible itself.
TEST(SceneNode, DrawWithChildrenSkipsHiddenSubtreesAndDrawsChildrenFirst)
{
    std::vector<std::string> log;
    auto p = std::make_shared<DrawLogNode>("P", &log);
    auto x = std::make_shared<DrawLogNode>("X", &log);
    auto h = std::make_shared<DrawLogNode>("H", &log);
    auto y = std::make_shared<DrawLogNode>("Y", &log);
    auto z = std::make_shared<DrawLogNode>("Z", &log);
    h->m_hidden = true;
    x->m_lit = false;
    p->AddNode(x);
    p->AddNode(h);
    h->AddNode(y);
    p->AddNode(z);
    test::RecordingViewport vp;
    p->Draw(&vp, true);
    EXPECT_EQ(log, (std::vector<std::string>{"X", "Z", "P"}));
    // P is logged last but its Enable(1) comes first, so the lighting switch is set before the
    // children are drawn. X is unlit and gives Disable(1), then Z gives Enable(1). H and Y add
    // nothing.
    EXPECT_EQ(vp.Texts(), (std::vector<std::string>{"Enable(1)", "Disable(1)", "Enable(1)"}));

    log.clear();
    // Both logs are emptied so that the second draw is judged alone. With drawChildren false, only
    // P's own switch and name remain.
    vp.ClearLog();
    p->Draw(&vp, false);
    EXPECT_EQ(log, (std::vector<std::string>{"P"}));
    EXPECT_EQ(vp.Texts(), (std::vector<std::string>{"Enable(1)"}));
}

// The root is a plain node and logs nothing. The rest come out parent first and depth first: A,
// then its child B, then A's sibling C.
TEST(SceneNode, UpdateAndSetColorReachEveryChildInOrder)
{
    std::vector<std::string> log;
    auto root = Named("root");
    auto a = std::make_shared<DrawLogNode>("A", &log);
    auto b = std::make_shared<DrawLogNode>("B", &log);
    auto c = std::make_shared<DrawLogNode>("C", &log);
    root->AddNode(a);
    a->AddNode(b);
    root->AddNode(c);
    root->Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"A update", "B update", "C update"}));
    root->SetColor(0xFF112233u);
    EXPECT_EQ(a->m_colour, 0xFF112233u);
    // B is reached only through A, so this also depends on A's override calling the base SetColor.
    EXPECT_EQ(b->m_colour, 0xFF112233u);
    EXPECT_EQ(c->m_colour, 0xFF112233u);
}

// Called on the leaf, Transform climbs to the root and pushes on the way back down, so the
// outermost transform comes first. The x positions 1, 2 and 4 identify root, mid and leaf in that
// order.
TEST(SceneNode, TransformPushesFromTheRootDown)
{
    auto root = Named("root");
    auto mid = Named("mid");
    auto leaf = Named("leaf");
    root->m_position = CVector(1, 0, 0);
    mid->m_position = CVector(2, 0, 0);
    mid->m_scale = CVector(3, 3, 3);
    leaf->m_position = CVector(4, 0, 0);
    root->AddNode(mid);
    mid->AddNode(leaf);
    test::RecordingViewport vp;
    int pushes = 0;
    // The counter is raised by one for each push. Transform does not pop anything itself, so the
    // caller needs the count to undo its work.
    leaf->Transform(&vp, pushes);
    EXPECT_EQ(pushes, 3);
    ASSERT_EQ(vp.Count("PushTransform"), 3u);
    EXPECT_EQ(vp.Find("PushTransform", 0)->args[0], 1.0);
    EXPECT_EQ(vp.Find("PushTransform", 1)->args[0], 2.0);
    // A recorded push holds 3 position values at 0 to 2, 16 rotation values at 3 to 18, then the
    // scale, so scale x is at 3 + 16 = 19.
    EXPECT_EQ(vp.Find("PushTransform", 1)->args[19], 3.0);  // scale x after position and rotation
    EXPECT_EQ(vp.Find("PushTransform", 2)->args[0], 4.0);
    // Popping exactly as often as was pushed brings the balance back to 0. The maximum of 3 shows
    // that all the pushes were open at once, and the underflow check that no pop was surplus.
    for (int i = 0; i < pushes; ++i)
        vp.PopTransform();
    EXPECT_EQ(vp.PushBalance(), 0);
    EXPECT_EQ(vp.MaxPushBalance(), 3);
    EXPECT_FALSE(vp.PopUnderflow());
}

// ---- orientation ----

TEST(SceneNode, FaceTowardsTable)
{
    // Each row gives a viewpoint, a target and the three unit axes expected for that direction.
    struct Case { CVector from, to; float side[3], up[3], forward[3]; };
    // In the second row the direction (10, 0, 0) normalises to forward (1, 0, 0), and up (0, 1, 0)
    // crossed with it gives side (0, 0, -1). The third row has the same axes as the first, since
    // only the difference (0, 0, 10) counts. The last turns the node round, which flips both side
    // and forward.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 10}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {10, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {{5, 5, 5}, {5, 5, 15}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 0, -3}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        CSceneNode node;
        node.m_rotation.SetTranslate(CVector(7, 8, 9));  // replaced, not kept
        node.m_position = c.from;
        node.FaceTowards(c.to);
        // The axes lie in consecutive groups of four: side at 0 to 2, up at 4 to 6 and forward at
        // 8 to 10.
        const float* m = node.m_rotation.m_matrix;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(m[i], c.side[i], kTol);
            EXPECT_NEAR(m[4 + i], c.up[i], kTol);
            EXPECT_NEAR(m[8 + i], c.forward[i], kTol);
        }
        // Everything outside the axes must be exactly as in the identity. Indices 12 to 14 hold
        // the translation, so zeros there show that the earlier (7, 8, 9) is gone.
        for (int i : {3, 7, 11, 12, 13, 14})
            EXPECT_EQ(m[i], 0.0f);
        EXPECT_EQ(m[15], 1.0f);
    }
}

// Straight up and straight down are parallel to the up axis, so their cross product with it has no
// length. The third target is the node's own position, so there is no direction at all.
// Normalising either would divide by zero and fill the matrix with NaN.
TEST(SceneNode, FaceTowardsStraightUpOrDownStaysFinite)
{
    for (const CVector& target : {CVector(0, 10, 0), CVector(0, -10, 0), CVector(0, 0, 0)}) {
        CSceneNode node;
        node.FaceTowards(target);
        for (float e : node.m_rotation.m_matrix)
            EXPECT_TRUE(std::isfinite(e));
    }
    // The tiny x part of 1e-4 keeps the direction from being parallel to the up axis, which leaves
    // a side vector that can be normalised. The exact values are pinned to show how the fallback
    // works.
    CSceneNode up;
    up.FaceTowards(CVector(0, 10, 0));
    // f = (1e-4, -1, 0), not renormalised: -f lands in 8..10.
    EXPECT_FLOAT_EQ(up.m_rotation.m_matrix[8], -1e-4f);
    EXPECT_FLOAT_EQ(up.m_rotation.m_matrix[9], 1.0f);
}

// ---- search and copies ----

TEST(SceneNode, FindNodeIsDepthFirstFirstMatch)
{
    auto root = Named("ROOT");
    auto a = Named("A");
    auto deep = Named("Arrow");
    auto shallow = Named("Arrow");
    root->AddNode(a);
    a->AddNode(deep);
    root->AddNode(shallow);
    // Both arrows match by name. The one under A wins although it lies deeper, because A's whole
    // branch is searched before its next sibling.
    EXPECT_EQ(root->FindNode("Arrow"), deep);
    // The search begins with the node it is called on, so a node can find itself.
    EXPECT_EQ(root->FindNode("ROOT"), root);
    EXPECT_EQ(a->FindNode("Arrow"), deep);
    EXPECT_FALSE(root->FindNode("Missing"));
    // ROOT and A both have children, so the first node in walk order to satisfy the predicate is
    // the deep arrow. A predicate that never holds gives null.
    EXPECT_EQ(root->FindNodeIf([](const CSceneNode& n) { return n.m_children.empty(); }), deep);
    EXPECT_FALSE(root->FindNodeIf([](const CSceneNode&) { return false; }));
}

// The node gets a parent and a child so that the empty links on the copy mean something. Each
// copied field is set away from its default, so one that Clone forgot would show up.
TEST(SceneNode, CloneCopiesFieldsButNoLinks)
{
    auto parent = Named("parent");
    auto node = Named("original");
    parent->AddNode(node);
    node->AddNode(Named("child"));
    node->m_position = CVector(1, 2, 3);
    node->m_size = CVector(4, 5, 6);
    node->m_scale = CVector(7, 8, 9);
    node->m_rotation.SetRotateY(45);
    node->m_hidden = true;
    node->m_lit = false;
    node->m_billboard = true;

    std::shared_ptr<CSceneNode> copy = node->Clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, node);
    EXPECT_EQ(copy->m_name, "original");
    ExpectVector(copy->m_position, 1, 2, 3, 0);
    ExpectVector(copy->m_size, 4, 5, 6, 0);
    ExpectVector(copy->m_scale, 7, 8, 9, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(copy->m_rotation.m_matrix[i], node->m_rotation.m_matrix[i]);
    EXPECT_TRUE(copy->m_hidden);
    EXPECT_FALSE(copy->m_lit);
    EXPECT_TRUE(copy->m_billboard);
    EXPECT_TRUE(copy->m_children.empty());
    EXPECT_FALSE(copy->GetParent());
}

// A deep copy takes two calls: Clone makes the top node without links, then CloneChildren, called
// on the original, fills the copy passed to it. The hidden turret and unlit barrel show that flags
// survive at both levels.
TEST(SceneNode, CloneChildrenMakesADeepCopy)
{
    auto model = Named("model");
    auto body = Named("body");
    auto turret = Named("turret");
    auto barrel = Named("barrel");
    turret->m_hidden = true;
    barrel->m_lit = false;
    model->AddNode(body);
    model->AddNode(turret);
    turret->AddNode(barrel);

    std::shared_ptr<CSceneNode> copy = model->Clone();
    model->CloneChildren(copy);
    ASSERT_EQ(copy->m_children.size(), 2u);
    // front and back rely on the copied children keeping the order in which the originals were
    // added.
    std::shared_ptr<CSceneNode> copyBody = copy->m_children.front();
    std::shared_ptr<CSceneNode> copyTurret = copy->m_children.back();
    EXPECT_EQ(copyBody->m_name, "body");
    EXPECT_EQ(copyTurret->m_name, "turret");
    EXPECT_TRUE(copyTurret->m_hidden);
    EXPECT_NE(copyBody, body);
    EXPECT_EQ(copyBody->GetParent(), copy);
    ASSERT_EQ(copyTurret->m_children.size(), 1u);
    std::shared_ptr<CSceneNode> copyBarrel = copyTurret->m_children.front();
    EXPECT_NE(copyBarrel, barrel);
    EXPECT_FALSE(copyBarrel->m_lit);
    EXPECT_EQ(copyBarrel->GetParent(), copyTurret);
    // The copy is independent of the original.
    copyTurret->RemoveNode(copyBarrel);
    // The barrel was removed from the copied turret just above. Had the two trees shared nodes or
    // lists, the original turret would now be empty.
    EXPECT_EQ(turret->m_children.size(), 1u);
    EXPECT_EQ(barrel->GetParent(), turret);
    EXPECT_FALSE(copy->GetParent());
}

// ---- depth points in world terms ----

TEST(SceneNode, WorldDepthLocationTable)
{
    struct Case { CVector local; CVector parentPos; CVector parentScale; float parentRotZ; CVector expected; };
    // A point is scaled, then rotated, then moved. In the second row (1, 0, 0) scales to (2, 0,
    // 0), turns by 90 degrees to (0, -2, 0) and moves to (10, -2, 0). In the third, z is 5 * 3 + 3
    // = 18; moving before scaling would give (5 + 3) * 3 = 24.
    const Case cases[] = {
        {{0, 0, 0}, {0, 100, 0}, {1, 1, 1}, 0, {0, 100, 0}},
        {{1, 0, 0}, {10, 0, 0}, {2, 2, 2}, 90, {10, -2, 0}},
        {{0, 0, 5}, {1, 2, 3}, {1, 1, 3}, 0, {1, 2, 18}},
    };
    for (const Case& c : cases) {
        auto root = Named("ROOT");
        auto parent = Named("parent");
        auto node = Named("node");
        root->AddNode(parent);
        parent->AddNode(node);
        parent->m_position = c.parentPos;
        parent->m_scale = c.parentScale;
        parent->m_rotation.SetRotateZ(c.parentRotZ);
        node->m_position = c.local;
        ExpectVector(node->GetWorldDepthLocation(), c.expected.m_x, c.expected.m_y, c.expected.m_z);
    }
}

// No transform alters these points, so they are compared exactly. A node with no parent at all
// must work as well and gives its own position.
TEST(SceneNode, WorldDepthLocationOfTheRootsChildrenIsTheirPosition)
{
    auto root = Named("ROOT");
    auto child = Named("child");
    root->AddNode(child);
    child->m_position = CVector(3, -4, 5);
    ExpectVector(child->GetWorldDepthLocation(), 3, -4, 5, 0);
    auto alone = Named("alone");
    alone->m_position = CVector(6, 7, 8);
    ExpectVector(alone->GetWorldDepthLocation(), 6, 7, 8, 0);
}

// Uses the overridden depth point, carried through two ancestors.
class OffsetDepthNode : public CSceneNode
{
public:
    // Lies one unit along z from the position, so a caller that read m_position directly would get
    // a different point.
    CVector GetDepthLocation() const override { return m_position + CVector(0, 0, 1); }
};

// The leaf's own point (0, 0, 1) is turned by the part to (0, 1, 0), then lifted by the model to
// (0, 51, 0). Starting from the leaf's position instead would give (0, 50, 0).
TEST(SceneNode, WorldDepthLocationStartsFromTheNodesOwnDepthPoint)
{
    auto root = Named("ROOT");
    auto model = Named("model");
    auto part = Named("part");
    auto leaf = std::make_shared<OffsetDepthNode>();
    root->AddNode(model);
    model->AddNode(part);
    part->AddNode(leaf);
    model->m_position = CVector(0, 50, 0);
    part->m_rotation.SetRotateX(90);  // (0, 0, 1) -> about (0, 1, 0)
    ExpectVector(leaf->GetWorldDepthLocation(), 0, 51, 0);
}

}  // namespace
