// The model loader against small inline documents: transforms, tree shape,
// names, texture names, vertex data, rejected pieces and failed loads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "ColladaBuilder.h"
#include "GraphicsEngine/ColladaDocument.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/Texture.h"

namespace {

using dae::Doc;
using dae::Loaded;

// Each test gets a fresh fixture, so the temporary folder and the recorded texture requests never
// carry over from one test to the next. Load hands a document's text to the helper, which loads it
// as m.dae in that folder and returns the node tree together with the console log, so a test can
// check both the result and the reasons printed.
class ColladaTest : public testing::Test
{
protected:
    Loaded Load(const Doc& doc) { return dae::LoadText(m_data, doc.Text()); }
    // Takes raw text, for input that is not a well-formed Doc, such as unclosed tags or an empty
    // file.
    Loaded Load(const std::string& text) { return dae::LoadText(m_data, text); }

    test::TempDataPath m_data;
    // Load does not receive this object: it takes effect by being alive. Tests that loop over rows
    // build a local one as well, and that one then records the requests, so each row starts from
    // an empty list.
    dae::NameTextures m_textures;
};

std::shared_ptr<CSceneNode> Child(const std::shared_ptr<CSceneNode>& node, size_t index)
{
    // A null node or an index past the last child gives null instead of undefined behaviour, so
    // the caller's assertion fails in place of a crash.
    if (!node || index >= node->m_children.size())
        return nullptr;
    // Stepping with std::next needs no random access, so this works whichever standard sequence
    // holds the children.
    return *std::next(node->m_children.begin(), static_cast<std::ptrdiff_t>(index));
}

void ExpectVector(const CVector& v, float x, float y, float z)
{
    // The tolerance is absolute. A quarter turn computed in float leaves about 4e-8 where the
    // exact result is 0, so an exact comparison would fail on correct rotations.
    EXPECT_NEAR(v.m_x, x, 1e-6f);
    EXPECT_NEAR(v.m_y, y, 1e-6f);
    EXPECT_NEAR(v.m_z, z, 1e-6f);
}

// --- transforms -----------------------------------------------------------

TEST_F(ColladaTest, TranslateRotateScaleSetTheNode)
{
    Doc doc;
    // B has two translations to show that a later one replaces the earlier: the result is (7, 8,
    // 9), not the sum (8, 10, 12).
    doc.nodes = dae::Node("A", "<translate>1 2 3</translate><rotate>0 1 0 90</rotate><scale>2 2 2</scale>") +
                dae::Node("B", "<translate>1 2 3</translate><translate>7 8 9</translate>") +
                dae::Node("C", dae::Instance("Tri"));
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    std::shared_ptr<CSceneNode> a = loaded.root->FindNode("A");
    ASSERT_TRUE(a);
    ExpectVector(a->m_position, 1, 2, 3);
    ExpectVector(a->m_scale, 2, 2, 2);
    // The array is column-major: row r, column c is at 4 * c + r. A quarter turn about y sends x
    // to -z, so row 2 of column 0 (index 2) is -1, and sends z to x, so row 0 of column 2 (index
    // 8) is 1.
    const float* m = a->m_rotation.m_matrix;
    EXPECT_FLOAT_EQ(m[2], -1.0f);
    EXPECT_FLOAT_EQ(m[8], 1.0f);
    EXPECT_FLOAT_EQ(m[5], 1.0f);
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[10], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
    ExpectVector(loaded.root->FindNode("B")->m_position, 7, 8, 9);
    // One string holds the five lines, so it also proves their order: A's three transforms as
    // written, then B's two, with nothing printed between them.
    EXPECT_TRUE(loaded.Logged("Translate\nRotation\nScale\nTranslate\nTranslate\n"));
}

TEST_F(ColladaTest, MatrixGivesPositionAndRotationWithoutTranslation)
{
    Doc doc;
    // Rows as written: a quarter turn about z with a scale of 2 on x, moved by (5, 0, -1).
    doc.nodes = dae::Node("M", "<matrix>0 -1 0 5  2 0 0 0  0 0 1 -1  0 0 0 1</matrix>") +
                dae::Node("C", dae::Instance("Tri"));
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    std::shared_ptr<CSceneNode> node = loaded.root->FindNode("M");
    ASSERT_TRUE(node);
    // The position is the fourth column of the rows as written, not the fourth row.
    ExpectVector(node->m_position, 5, 0, -1);
    const float* m = node->m_rotation.m_matrix;
    // The move already lives in m_position. If it stayed in the matrix too, the node would carry
    // the same translation twice.
    EXPECT_FLOAT_EQ(m[12], 0.0f);
    EXPECT_FLOAT_EQ(m[13], 0.0f);
    EXPECT_FLOAT_EQ(m[14], 0.0f);
    EXPECT_FLOAT_EQ(m[4], -1.0f);  // row 0, column 1
    EXPECT_FLOAT_EQ(m[1], 2.0f);   // row 1, column 0: the scale stays in the rotation
    EXPECT_FLOAT_EQ(m[10], 1.0f);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
    EXPECT_TRUE(loaded.Logged("Matrix\n"));
}

// The node's matrix is the product in the order written, so the last rotation acts on a point
// first. For (0, 0, 1), the turn about x gives (0, -1, 0), and the turn about z then gives (1, 0,
// 0). Multiplied the other way round, the result would be (0, -1, 0), so the check tells the two
// orders apart.
TEST_F(ColladaTest, RotationsAccumulateInDocumentOrder)
{
    Doc doc;
    doc.nodes = dae::Node("R", "<rotate>0 0 1 90</rotate><rotate>1 0 0 90</rotate>" + dae::Instance("Tri"));
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    CVector p = loaded.root->FindNode("R")->m_rotation * CVector(0, 0, 1);
    ExpectVector(p, 1, 0, 0);
    EXPECT_TRUE(loaded.Logged("Rotation\nRotation\n"));
}

// An axis of length 5 must turn exactly like one of length 1. Used as it stands in the rotation
// formula, it would multiply the sine term by 5 and send (1, 0, 0) to (0, 5, 0).
TEST_F(ColladaTest, RotationAxisIsNormalised)
{
    Doc doc;
    doc.nodes = dae::Node("R", "<rotate>0 0 5 90</rotate>" + dae::Instance("Tri"));
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    ExpectVector(loaded.root->FindNode("R")->m_rotation * CVector(1, 0, 0), 0, 1, 0);
}

TEST_F(ColladaTest, DamagedTransformsAreSkippedWithALine)
{
    // The rows cover too few and too many values, infinity and NaN, an axis of length zero, text
    // that is not a number, and 1e39, which is past the largest float of about 3.4e38.
    const char* damaged[] = {
        "<translate>1 2</translate>",   "<translate>1 2 3 4</translate>", "<scale>inf 1 1</scale>",
        "<rotate>0 0 0 90</rotate>",    "<rotate>0 1 0 nan</rotate>",     "<matrix>1 0 0 0</matrix>",
        "<translate>1 x 3</translate>", "<scale>1e39 1 1</scale>",
    };
    for (const char* transform : damaged) {
        SCOPED_TRACE(transform);
        Doc doc;
        // The valid translation comes first so that a half-applied damaged one would show: "1 2"
        // must leave (4, 5, 6) as it is, not change the first two values.
        doc.nodes = dae::Node("N", "<translate>4 5 6</translate>" + std::string(transform) + dae::Instance("Tri"));
        Loaded loaded = Load(doc);
        ASSERT_TRUE(loaded.root);
        std::shared_ptr<CSceneNode> node = loaded.root->FindNode("N");
        ASSERT_TRUE(node);
        ExpectVector(node->m_position, 4, 5, 6);
        ExpectVector(node->m_scale, 1, 1, 1);
        EXPECT_EQ(CMatrix().m_matrix[0], node->m_rotation.m_matrix[0]);
        EXPECT_TRUE(loaded.Logged("skipped"));
        // Only the transform is lost; the node and its mesh still load.
        EXPECT_EQ(loaded.CountMeshNodes(), 1u);
    }
}

TEST_F(ColladaTest, LookatAndSkewAreIgnored)
{
    Doc doc;
    doc.nodes = dae::Node("N", "<lookat>0 0 1 0 0 0 0 1 0</lookat><skew>45 1 0 0 0 1 0</skew>" + dae::Instance("Tri"));
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    std::shared_ptr<CSceneNode> node = loaded.root->FindNode("N");
    // Exact equality is right here, because an ignored element runs no arithmetic on the matrix.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(node->m_rotation.m_matrix[i], CMatrix().m_matrix[i]);
    EXPECT_FALSE(loaded.Logged("Rotation"));
    EXPECT_FALSE(loaded.Logged("Matrix"));
}

// --- tree shape and names ---------------------------------------------------

TEST_F(ColladaTest, TwoSetsGiveTwoMeshNodesBeforeTheChildNodes)
{
    Doc doc;
    doc.materials = dae::Material("Mat", "Fx") + dae::Material("Other", "Fx");
    // The 2 asks for two polygon sets in one geometry. A set becomes its own mesh node, numbered
    // by its place in the geometry.
    doc.geometries = dae::TriangleGeometry("Tri", 2);
    doc.nodes = dae::Node("Gun", dae::Instance("Tri") + dae::Node("Barrel", ""));
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    EXPECT_EQ(loaded.root->m_name, "Scene");
    EXPECT_TRUE(loaded.Logged("Loading model: " + m_data.File("m.dae") + "\n"));
    EXPECT_TRUE(loaded.Logged("Found 2 materials in the library\n"));

    std::shared_ptr<CSceneNode> gun = Child(loaded.root, 0);
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->m_name, "Gun");
    // Two mesh nodes for the two sets, plus Barrel. The mesh nodes come first, so a child node's
    // position depends on how many sets the parent's geometry gives.
    ASSERT_EQ(gun->m_children.size(), 3u);
    EXPECT_EQ(Child(gun, 0)->m_name, "Gun MESH0");
    EXPECT_EQ(Child(gun, 1)->m_name, "Gun MESH1");
    EXPECT_EQ(Child(gun, 2)->m_name, "Barrel");
    std::shared_ptr<CMesh> first = loaded.Mesh("Gun MESH0"), second = loaded.Mesh("Gun MESH1");
    ASSERT_TRUE(first && second);
    // The mesh keeps the plain node name; only the scene node that holds it gets the MESH suffix.
    EXPECT_EQ(first->m_name, "Gun");
    ASSERT_TRUE(first->m_material && second->m_material);
    // The sets must not share one material object, or a change made to one mesh's material would
    // show on the other.
    EXPECT_NE(first->m_material, second->m_material);
    EXPECT_EQ(first->m_material->m_diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(first->m_material->m_ambient, 0xFF000000u);
    EXPECT_FALSE(first->m_material->m_texture);
    EXPECT_EQ(first->m_numVertices, 3);
}

TEST_F(ColladaTest, NamesAreCleaned)
{
    Doc doc;
    // The second node has no name attribute. Its clean name is empty, so its mesh node is called "
    // MESH0" with a leading space.
    doc.nodes = dae::Node("my node.1", dae::Instance("Tri")) + "<node>" + dae::Instance("Tri") + "</node>";
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    EXPECT_TRUE(loaded.MeshNode("my_node_1 MESH0"));
    EXPECT_TRUE(loaded.MeshNode(" MESH0"));
    EXPECT_EQ(loaded.Mesh(" MESH0")->m_name, "");
}

TEST(ColladaNames, CleaningRules)
{
    // Letters, digits, underscore and hyphen stay, and other bytes become an underscore. A digit
    // or hyphen in first place is replaced as well. The work is done byte by byte: the accented
    // letter takes two bytes in UTF-8, so it gives two underscores.
    const std::pair<std::string, std::string> rows[] = {
        {"my node.1", "my_node_1"}, {"Hull", "Hull"},   {"_a-b9", "_a-b9"}, {"9lives", "_lives"},
        {"-x", "_x"},               {"a\xc3\xa9", "a__"}, {"", ""},          {"a/b\\c", "a_b_c"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(Collada::CleanName(in), out) << in;
    // The input has to be at least as long as the limit for this to hold, so raising
    // kMaxNameLength above 600 needs a longer string here.
    EXPECT_EQ(Collada::CleanName(std::string(600, 'x')), std::string(Collada::kMaxNameLength, 'x'));
}

TEST_F(ColladaTest, LightsCamerasAndNodeInstancesAddNoNodes)
{
    Doc doc;
    // Copy names another node and Self names itself. Following node instances would duplicate
    // Gun's mesh in the first case and never end in the second.
    doc.nodes = dae::Node("Gun", dae::Instance("Tri")) +
                dae::Node("Lamp", "<instance_light url=\"#light\"/>") +
                dae::Node("Eye", "<instance_camera url=\"#camera\"/>") +
                dae::Node("Copy", "<instance_node url=\"#Gun-node\"/>") +
                dae::Node("Self", "<instance_node url=\"#Self-node\"/>");
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    // The five nodes themselves stay in the tree. Only what they instance adds nothing, which the
    // mesh count of 1 confirms.
    ASSERT_EQ(loaded.root->m_children.size(), 5u);
    for (const char* name : {"Lamp", "Eye", "Copy", "Self"})
        EXPECT_TRUE(loaded.root->FindNode(name)->m_children.empty()) << name;
    EXPECT_EQ(loaded.CountMeshNodes(), 1u);
}

TEST_F(ColladaTest, NodesNestedTooDeepAreDropped)
{
    // Two levels past the limit, so the cut falls above the innermost node, which is the one that
    // holds the mesh.
    const int levels = Collada::kMaxNodeDepth + 2;
    std::string nodes = dae::Instance("Tri");
    // The string is wrapped from the inside out, so L1 ends up outermost and the highest number
    // deepest.
    for (int depth = levels; depth >= 1; --depth)
        nodes = dae::Node("L" + std::to_string(depth), nodes);
    Doc doc;
    doc.nodes = nodes;
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    EXPECT_TRUE(loaded.root->FindNode("L" + std::to_string(Collada::kMaxNodeDepth)));
    EXPECT_FALSE(loaded.root->FindNode("L" + std::to_string(Collada::kMaxNodeDepth + 1)));
    // The only mesh was below the cut. A tree left without meshes still counts as a successful
    // load, as root is set.
    EXPECT_EQ(loaded.CountMeshNodes(), 0u);
    EXPECT_TRUE(loaded.Logged("nested more than " + std::to_string(Collada::kMaxNodeDepth) + " deep"));
}

// A 3ds Max array: every level holds a mesh and the next level.
TEST_F(ColladaTest, SixtyFourLevelsLoadWhole)
{
    std::string nodes;
    // Building from the innermost level outwards puts each level's own mesh before the next level
    // in the text. The loader's depth limit must be at least 64 for this to load whole.
    for (int depth = 64; depth >= 1; --depth)
        nodes = dae::Node("L" + std::to_string(depth), "<translate>0 0 1</translate>" + dae::Instance("Tri") + nodes);
    Doc doc;
    doc.nodes = nodes;
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    EXPECT_EQ(loaded.CountMeshNodes(), 64u);
    EXPECT_FALSE(loaded.Logged("nested more than"));
    // Each level holds its mesh node, then the next level.
    std::shared_ptr<CSceneNode> parent = loaded.root;
    for (int depth = 1; depth <= 64; ++depth) {
        SCOPED_TRACE(depth);
        const std::string name = "L" + std::to_string(depth);
        // The scene root holds just L1. From the second round on, the parent is a level that holds
        // its own mesh node and the next level.
        ASSERT_EQ(parent->m_children.size(), depth == 1 ? 1u : 2u);
        std::shared_ptr<CSceneNode> level = parent->m_children.back();
        ASSERT_EQ(level->m_name, name);
        // The value is relative to the parent, so it stays 1 at each depth and does not add up to
        // 64.
        EXPECT_EQ(level->m_position.m_z, 1.0f);
        ASSERT_FALSE(level->m_children.empty());
        EXPECT_EQ(level->m_children.front()->m_name, name + " MESH0");
        parent = level;
    }
    // The loop ends with parent at L64, which has no further level and so holds only its mesh
    // node.
    EXPECT_EQ(parent->m_children.size(), 1u);
}

TEST_F(ColladaTest, OnlyLocalReferencesAreFollowedAndTheFirstIdWins)
{
    Doc doc;
    // Two geometries share one id. The second has two triangles, or 6 vertices, so the count of 3
    // below shows which one was used.
    doc.geometries = dae::TriangleGeometry("Tri") +
                     dae::Geometry("Tri", dae::Source("q-pos", {0, 0, 0, 2, 0, 0, 0, 2, 0, 9, 9, 9}, 3) +
                                              dae::Vertices("q-vtx", dae::SharedInput("POSITION", "q-pos")) +
                                              dae::Triangles("mat", 2, dae::Input("VERTEX", "q-vtx", 0),
                                                             "0 1 2 0 1 3"));
    doc.nodes = dae::Node("Gun", dae::Instance("Tri")) +
                dae::Node("Far", "<instance_geometry url=\"other.dae#Tri\"/>");
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    ASSERT_EQ(loaded.CountMeshNodes(), 1u);
    EXPECT_EQ(loaded.Mesh("Gun MESH0")->m_numVertices, 3);
    EXPECT_TRUE(loaded.root->FindNode("Far")->m_children.empty());
}

// --- texture names ----------------------------------------------------------

struct TextureRow
{
    // The image's path as it stands in the document: relative, absolute, a file URL or with
    // backslashes.
    std::string image;
    std::string expected;  // empty: no texture
};

TEST_F(ColladaTest, SamplerChainGivesTheBareFileName)
{
    // Only the part after the last slash or backslash is kept, after %20 and the like are decoded.
    // A result that is empty, "." or "..", or that holds a zero byte, counts as no name at all.
    const TextureRow rows[] = {
        {"./images/boss.png", "boss.png"}, {"sky.png", "sky.png"},          {"../x.png", "x.png"},
        {"/abs/dir/boss.png", "boss.png"}, {"file:///C:/art/gun.png", "gun.png"},
        {"C:\\art\\tank.png", "tank.png"}, {"my%20tex.png", "my tex.png"},  {"a/..", ""},
        {"dir/", ""},                      {"bad%00.png", ""},               {".", ""},
    };
    for (const TextureRow& row : rows) {
        SCOPED_TRACE(row.image);
        // Built inside the loop so that Requests() holds only what this row asked for.
        dae::NameTextures textures;
        Doc doc;
        doc.images = dae::Image("img", row.image);
        doc.effects = dae::SamplerEffect("Fx", "img");
        Loaded loaded = Load(doc);
        ASSERT_TRUE(loaded.root);
        std::shared_ptr<CMesh> mesh = loaded.Mesh("Gun MESH0");
        ASSERT_TRUE(mesh && mesh->m_material);
        if (row.expected.empty()) {
            // A refused name must be stopped before any texture is requested, not merely fail to
            // load afterwards.
            EXPECT_TRUE(textures.Requests().empty());
            EXPECT_FALSE(mesh->m_material->m_texture);
            EXPECT_FALSE(loaded.Logged("Found texture name"));
            EXPECT_TRUE(loaded.Logged("no texture"));
        } else {
            EXPECT_EQ(textures.Requests(), std::vector<std::string>{row.expected});
            ASSERT_TRUE(mesh->m_material->m_texture);
            EXPECT_EQ(mesh->m_material->m_texture->GetName(), row.expected);
            EXPECT_TRUE(loaded.Logged("Found texture name: " + row.expected + "\n"));
        }
    }
}

TEST_F(ColladaTest, TextureNamingTheImageDirectly)
{
    Doc doc;
    doc.images = dae::Image("img", "images/hull.png");
    // Here the effect's texture names the image id itself, with no sampler in between. The loader
    // accepts this short form and cleans the path in the same way.
    doc.effects = dae::DirectEffect("Fx", "img");
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    EXPECT_EQ(m_textures.Requests(), std::vector<std::string>{"hull.png"});
}

// A texture is found by going from the set's symbol to a material, its effect, a sampler and an
// image. Each row breaks one link and keeps the image in the document, so a missing request can
// only come from the break. The mesh must still load with an untextured material.
TEST_F(ColladaTest, BrokenMaterialChainsGiveNoTexture)
{
    struct Row
    {
        const char* what;
        std::string materials, effects, instance;
    };
    const Row rows[] = {
        {"unbound symbol", dae::Material("Mat", "Fx"), dae::SamplerEffect("Fx", "img"),
         dae::Instance("Tri", {{"other", "Mat"}})},
        {"missing material", dae::Material("Mat", "Fx"), dae::SamplerEffect("Fx", "img"),
         dae::Instance("Tri", {{"mat", "Nowhere"}})},
        {"missing effect", dae::Material("Mat", "Gone"), dae::SamplerEffect("Fx", "img"), dae::Instance("Tri")},
        {"no common profile", dae::Material("Mat", "Fx"), "<effect id=\"Fx\"><profile_GLSL/></effect>",
         dae::Instance("Tri")},
        {"unknown sampler", dae::Material("Mat", "Fx"), dae::DirectEffect("Fx", "nothing"), dae::Instance("Tri")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        dae::NameTextures textures;
        Doc doc;
        doc.images = dae::Image("img", "boss.png");
        doc.materials = row.materials;
        doc.effects = row.effects;
        doc.nodes = dae::Node("Gun", row.instance);
        Loaded loaded = Load(doc);
        ASSERT_TRUE(loaded.root);
        std::shared_ptr<CMesh> mesh = loaded.Mesh("Gun MESH0");
        ASSERT_TRUE(mesh && mesh->m_material);
        EXPECT_FALSE(mesh->m_material->m_texture);
        EXPECT_TRUE(textures.Requests().empty());
        EXPECT_TRUE(loaded.Logged("no texture"));
    }
}

TEST_F(ColladaTest, TextureThatCannotBeLoadedLeavesTheMaterialUntextured)
{
    // Must come before Load, as the request is made while the model loads.
    m_textures.MarkMissing("boss.png");
    Doc doc;
    doc.images = dae::Image("img", "boss.png");
    doc.effects = dae::SamplerEffect("Fx", "img");
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    // The name was found and asked for once, so the missing texture comes from the failed request,
    // unlike in the broken chains above.
    EXPECT_EQ(m_textures.Requests(), std::vector<std::string>{"boss.png"});
    EXPECT_FALSE(loaded.Mesh("Gun MESH0")->m_material->m_texture);
}

TEST(ColladaImageNames, Rules)
{
    // Decoding comes before splitting: "x%2Fy.png" turns into "x/y.png" and gives "y.png", and
    // "%2E%2E" turns into ".." and gives nothing. A percent sign without two hex digits after it
    // stays as written. The zero-byte row passes a length of 3, because a plain literal would end
    // at the zero.
    const std::pair<std::string, std::string> rows[] = {
        {"./images/boss.png", "boss.png"}, {"boss.png", "boss.png"}, {"../x.png", "x.png"},
        {"/abs/dir/boss.png", "boss.png"}, {"a/..", ""},             {"a\\b\\c.png", "c.png"},
        {"%2E%2E", ""},                    {"x%2Fy.png", "y.png"},   {"x%5Cy.png", "y.png"},
        {"%zz.png", "%zz.png"},            {"100%", "100%"},         {"", ""},
        {std::string("a\0b", 3), ""},      {"a%00", ""},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(Collada::ImageFileName(in), out) << in;
}

// --- vertex data ------------------------------------------------------------

std::string OneTriangle(const std::string& extraSources, const std::string& extraInputs, int stride)
{
    // Writes each corner number once per offset: a stride of 3 gives "0 0 0 1 1 1 2 2 2". Corner c
    // therefore reads entry c of each input, so an added source needs at least three entries, and
    // stride must equal the number of offsets in use, or <p> has the wrong length and the set is
    // rejected.
    std::string p;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < stride; ++k)
            p += std::to_string(c) + " ";
    return dae::Geometry("Tri", dae::Source("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) + extraSources +
                                    dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                                    dae::Triangles("mat", 1, dae::Input("VERTEX", "vtx", 0) + extraInputs, p));
}

TEST_F(ColladaTest, TexcoordsAreFlippedAndMissingOnesAreZero)
{
    Doc doc;
    // The normals just reuse the position source to fill offset 1; their values play no part in
    // this test.
    doc.geometries = OneTriangle(dae::Source("uv", {0.25f, 0, 0.5f, 0.75f, 1, 1}, 2),
                                 dae::Input("NORMAL", "pos", 1) + dae::Input("TEXCOORD", "uv", 2, 0), 3);
    Loaded loaded = Load(doc);
    std::shared_ptr<CMesh> mesh = loaded.Mesh("Gun MESH0");
    ASSERT_TRUE(mesh);
    const std::vector<float>& uv = *mesh->m_uvs;
    // v becomes 1 - v while u is kept: (0.25, 0) gives (0.25, 1) and (0.5, 0.75) gives (0.5,
    // 0.25).
    EXPECT_EQ(uv, (std::vector<float>{0.25f, 1.0f, 0.5f, 0.25f, 1.0f, 0.0f}));

    Loaded plain = Load(Doc{});
    ASSERT_TRUE(plain.Mesh("Gun MESH0"));
    // A missing coordinate is 0 in the finished mesh. It is not a 0 that was then flipped, which
    // would give 1 for each v.
    EXPECT_EQ(*plain.Mesh("Gun MESH0")->m_uvs, std::vector<float>(6, 0.0f));
}

TEST_F(ColladaTest, ColoursDefaultToWhiteAndAreClampedWhenPacked)
{
    // No colour: 1.0 per channel, packed without scaling.
    Loaded plain = Load(Doc{});
    ASSERT_TRUE(plain.Mesh("Gun MESH0"));
    // A default of 1.0 becomes the byte 1, not 255, since channels are taken as values from 0 to
    // 255 already.
    EXPECT_EQ(*plain.Mesh("Gun MESH0")->m_colors, std::vector<uint32_t>(3, 0x01010101u));

    Doc three;
    three.geometries = OneTriangle(dae::Source("col", {2, 3, 4, 5, 6, 7, 8, 9, 10}, 3),
                                   dae::Input("NORMAL", "pos", 1) + dae::Input("COLOR", "col", 2), 3);
    Loaded rgb = Load(three);
    ASSERT_TRUE(rgb.Mesh("Gun MESH0"));
    // The bytes run alpha, red, green, blue from the top. The source has three values per colour,
    // so 2, 3, 4 fill red, green and blue, and alpha takes its default of 1.
    EXPECT_EQ((*rgb.Mesh("Gun MESH0")->m_colors)[0], 0x01020304u);

    Doc wild;
    // Converting a float outside a byte's range is undefined in C++, so clamping has to come
    // first. The first colour (-1, 300, 0.5, 255) gives red 0, green 255, blue 0 and alpha 255,
    // packed as FF00FF00. Fractions are cut, not rounded: 254.9 gives FE.
    wild.geometries = OneTriangle(dae::Source("col", {-1, 300, 0.5f, 255, 1e30f, -1e30f, 254.9f, 2, 0, 0, 0, 0}, 4),
                                  dae::Input("NORMAL", "pos", 1) + dae::Input("COLOR", "col", 2), 3);
    Loaded clamped = Load(wild);
    ASSERT_TRUE(clamped.Mesh("Gun MESH0"));
    EXPECT_EQ(*clamped.Mesh("Gun MESH0")->m_colors,
              (std::vector<uint32_t>{0xFF00FF00u, 0x02FF00FEu, 0x00000000u}));
}

TEST_F(ColladaTest, InputsAtSeparateOffsets)
{
    Doc doc;
    // The inputs are listed in a different order from their offsets, to show that the offset alone
    // picks the index within a corner's three numbers.
    doc.geometries = dae::Geometry(
        "Tri", dae::Source("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) + dae::Source("nrm", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 3) +
                   dae::Source("uv", {0, 0, 1, 0, 0, 1}, 2) +
                   dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                   dae::Triangles("mat", 1,
                                  dae::Input("VERTEX", "vtx", 0) + dae::Input("NORMAL", "nrm", 2) +
                                      dae::Input("TEXCOORD", "uv", 1, 0),
                                  "2 0 1  1 1 2  0 2 0"));
    Loaded loaded = Load(doc);
    std::shared_ptr<CMesh> mesh = loaded.Mesh("Gun MESH0");
    ASSERT_TRUE(mesh);
    // The first corner is "2 0 1": position 2 is (0, 1, 0), texture coordinate 0 is (0, 0) and
    // flips to (0, 1), and normal 1 is (0, 1, 0). Reading the indices by input order instead would
    // swap the last two.
    EXPECT_EQ(*mesh->m_vertices, (std::vector<float>{0, 1, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(*mesh->m_normals, (std::vector<float>{0, 1, 0, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(*mesh->m_uvs, (std::vector<float>{0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(*mesh->m_indices, (std::vector<uint16_t>{0, 1, 2}));
}

TEST_F(ColladaTest, NormalsInsideVertices)
{
    Doc doc;
    // An input inside <vertices> has no offset of its own and is read with the position's index.
    // The three normals differ so that a wrong index would show.
    doc.geometries = dae::Geometry(
        "Tri", dae::Source("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) + dae::Source("nrm", {0, 0, 1, 0, 0, -1, 1, 0, 0}, 3) +
                   dae::Vertices("vtx", dae::SharedInput("POSITION", "pos") + dae::SharedInput("NORMAL", "nrm")) +
                   dae::Triangles("mat", 1, dae::Input("VERTEX", "vtx", 0), "0 1 2"));
    Loaded loaded = Load(doc);
    std::shared_ptr<CMesh> mesh = loaded.Mesh("Gun MESH0");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(*mesh->m_normals, (std::vector<float>{0, 0, 1, 0, 0, -1, 1, 0, 0}));
    // Normals found this way count as present, so the fallback to face normals must not run.
    EXPECT_FALSE(loaded.Logged("face normals"));
}

TEST_F(ColladaTest, MissingNormalsBecomeFaceNormals)
{
    Doc doc;
    doc.geometries = OneTriangle("", "", 1);
    Loaded loaded = Load(doc);
    std::shared_ptr<CMesh> mesh = loaded.Mesh("Gun MESH0");
    ASSERT_TRUE(mesh);
    // The face normal is the cross product of two edges: (1, 0, 0) by (0, 1, 0) gives (0, 0, 1),
    // and the three corners share it. The sign follows the winding.
    EXPECT_EQ(*mesh->m_normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
    EXPECT_TRUE(loaded.Logged("has no normals; using face normals"));
}

TEST_F(ColladaTest, TexcoordSetIsTheLowestWhenTheMeshSourceIsNotRead)
{
    // The mesh's first TEXCOORD source is read by set 0 only; set 1 takes its
    // own lowest texture-coordinate set.
    const std::string sources = dae::Source("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) +
                                dae::Source("uvA", {0.1f, 0, 0.1f, 0, 0.1f, 0}, 2) +
                                dae::Source("uvB", {0.2f, 0, 0.2f, 0, 0.2f, 0}, 2) +
                                dae::Source("uvC", {0.3f, 0, 0.3f, 0, 0.3f, 0}, 2) +
                                dae::Vertices("vtx", dae::SharedInput("POSITION", "pos"));
    const std::string first = dae::Triangles("mat", 1, dae::Input("VERTEX", "vtx", 0) + dae::Input("TEXCOORD", "uvA", 1),
                                             "0 0 1 1 2 2");
    // Set number 3 is listed before set number 1, so taking the first input listed would read uvC.
    // The lowest number must win, which is uvB.
    const std::string second =
        dae::Triangles("mat", 1,
                       dae::Input("VERTEX", "vtx", 0) + dae::Input("TEXCOORD", "uvC", 1, 3) +
                           dae::Input("TEXCOORD", "uvB", 1, 1),
                       "0 0 1 1 2 2");
    Doc doc;
    doc.geometries = dae::Geometry("Tri", sources + first + second);
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.Mesh("Gun MESH0") && loaded.Mesh("Gun MESH1"));
    // Each source repeats one u value of its own, so the first number is enough to tell which
    // source was read.
    EXPECT_FLOAT_EQ((*loaded.Mesh("Gun MESH0")->m_uvs)[0], 0.1f);
    EXPECT_FLOAT_EQ((*loaded.Mesh("Gun MESH1")->m_uvs)[0], 0.2f);
}

// --- faces ------------------------------------------------------------------

TEST_F(ColladaTest, PolylistFacesBecomeFans)
{
    // A quad, a degenerate two-corner face (dropped) and a pentagon.
    Doc doc;
    // A face with n corners gives n - 2 triangles fanned out from its first corner: 2 for the
    // quad, none for the two-corner face and 3 for the pentagon, so 5 triangles and 15 corners.
    // The dropped face must still use up its indices "4 4", or the pentagon would start two places
    // too early.
    doc.geometries = dae::Geometry(
        "Tri", dae::Source("pos", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 2, 0}, 3) +
                   dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                   "<polylist material=\"mat\" count=\"3\">" + dae::Input("VERTEX", "vtx", 0) +
                   "<vcount>4 2 5</vcount><p>0 1 2 3  4 4  0 1 2 3 4</p></polylist>");
    Loaded loaded = Load(doc);
    std::shared_ptr<CMesh> mesh = loaded.Mesh("Gun MESH0");
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->m_numVertices, 15);
    // Corner positions by source index, triangle by triangle.
    const int expected[] = {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3, 0, 3, 4};
    const std::vector<float>& v = *mesh->m_vertices;
    const float pos[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 2, 0};
    // Positions are looked up through the index list because equal corners may share one stored
    // vertex. The test fixes the order of the corners and leaves the order of the stored vertices
    // open.
    for (int i = 0; i < 15; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(v[3 * (*mesh->m_indices)[size_t(i)] + k], pos[3 * expected[i] + k]) << "corner " << i;
}

TEST_F(ColladaTest, PolygonsWithHolesUseTheOuterRing)
{
    Doc doc;
    doc.geometries = dae::Geometry(
        "Tri", dae::Source("pos", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 3) +
                   dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                   "<polygons material=\"mat\" count=\"2\">" + dae::Input("VERTEX", "vtx", 0) +
                   "<p>0 1 2</p><ph><p>0 1 2 3</p><h>1 2 3</h></ph></polygons>");
    Loaded loaded = Load(doc);
    std::shared_ptr<CMesh> mesh = loaded.Mesh("Gun MESH0");
    ASSERT_TRUE(mesh);
    // The triangle gives 3 corners, and the outer ring of 4 gives two triangles, or 6. The hole's
    // ring adds nothing.
    EXPECT_EQ(mesh->m_numVertices, 9);
    EXPECT_TRUE(loaded.Logged("holes are dropped"));
}

TEST_F(ColladaTest, LineSetsCountButMakeNoMesh)
{
    Doc doc;
    doc.geometries =
        dae::Geometry("Tri", dae::Source("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) +
                                 dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                                 "<lines count=\"1\">" + dae::Input("VERTEX", "vtx", 0) + "<p>0 1</p></lines>" +
                                 dae::Triangles("mat", 1, dae::Input("VERTEX", "vtx", 0), "0 1 2"));
    Loaded loaded = Load(doc);
    EXPECT_EQ(loaded.CountMeshNodes(), 1u);
    // The line set uses up number 0 without making a node, so the triangles keep the number of
    // their place in the document.
    EXPECT_TRUE(loaded.MeshNode("Gun MESH1"));
}

// --- rejected sets ------------------------------------------------------------

struct RejectRow
{
    const char* what;
    std::string badSet;        // polygon set 0; set 1 is good
    std::string extraSources;  // placed before the vertices
    // Part of the reason the loader prints for skipping the set.
    std::string logged;
};

TEST_F(ColladaTest, RejectedSetsAreSkippedAndTheRestKept)
{
    const std::string vertex = dae::Input("VERTEX", "vtx", 0);
    // Most rows fall just past a rule: three positions make 3 the first bad index, 8 numbers are
    // one short of 3 x 3, and 5 indices do not divide by 2 per corner. The large count asks for 3
    // x 65537 = 196611 indices from an empty <p>, so the count has to be compared with what the
    // text really holds.
    const RejectRow rows[] = {
        {"index past the source", dae::Triangles("mat", 1, vertex, "0 1 3"), "", "past the end of source pos"},
        {"position stride of 2", dae::Triangles("mat", 1, dae::Input("POSITION", "flat", 0), "0 1 2"),
         dae::Source("flat", {0, 0, 1, 0, 0, 1}, 2), "fewer than 3 values per vertex of POSITION"},
        {"short <p>", dae::Triangles("mat", 1, vertex, "0 1"), "", "does not hold 3 valid indices"},
        {"long <p>", dae::Triangles("mat", 1, vertex, "0 1 2 0"), "", "does not hold 3 valid indices"},
        {"bad index", dae::Triangles("mat", 1, vertex, "0 1 -2"), "", "does not hold 3 valid indices"},
        {"count far past its <p>", dae::Triangles("mat", 65537, vertex, ""), "", "does not hold 196611 valid indices"},
        {"no position", dae::Triangles("mat", 1, dae::Input("NORMAL", "nrm", 0), "0 0 0"),
         dae::Source("nrm", {0, 0, 1}, 3), "has no POSITION"},
        {"nan position", dae::Triangles("mat", 1, dae::Input("POSITION", "bad", 0), "0 1 2"),
         dae::SourceText("bad", "0 0 0 1 0 0 nan 1 0", 3, 3), "bad or non-finite number"},
        {"accessor past its array", dae::Triangles("mat", 1, dae::Input("POSITION", "short", 0), "0 1 2"),
         dae::SourceText("short", "0 0 0 1 0 0 0 1", 3, 3), "reads past the end"},
        {"missing offset", "<triangles material=\"mat\" count=\"1\"><input semantic=\"VERTEX\" source=\"#vtx\"/>"
                           "<p>0 1 2</p></triangles>", "", "bad offset"},
        {"missing count", "<triangles material=\"mat\">" + vertex + "<p>0 1 2</p></triangles>", "", "no valid count"},
        {"vcount too short", "<polylist material=\"mat\" count=\"2\">" + vertex + "<vcount>3</vcount><p>0 1 2</p>"
                             "</polylist>", "", "<vcount> does not hold 2"},
        {"polygon length", "<polygons material=\"mat\" count=\"1\">" + vertex + dae::Input("NORMAL", "pos", 1) +
                           "<p>0 0 1 1 2</p></polygons>", "", "not a whole number of corners"},
        {"no inputs", "<triangles material=\"mat\" count=\"1\"><p>0 1 2</p></triangles>", "", "has no inputs"},
    };
    for (const RejectRow& row : rows) {
        SCOPED_TRACE(row.what);
        Doc doc;
        // The bad set stands before a good one in the same geometry, so a loader that gave up at
        // the first problem would lose both.
        doc.geometries = dae::Geometry(
            "Tri", dae::Source("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) + row.extraSources +
                       dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) + row.badSet +
                       dae::Triangles("mat", 1, vertex, "0 1 2"));
        Loaded loaded = Load(doc);
        ASSERT_TRUE(loaded.root);
        EXPECT_EQ(loaded.CountMeshNodes(), 1u);
        // The surviving set is still MESH1. Numbers follow the place in the document, not the
        // count of sets accepted.
        EXPECT_TRUE(loaded.MeshNode("Gun MESH1"));
        EXPECT_TRUE(loaded.Logged(row.logged)) << loaded.log.substr(0, 2000);
    }
}

// --- failed loads -----------------------------------------------------------

TEST_F(ColladaTest, MissingFile)
{
    testing::internal::CaptureStdout();
    CColladaMeshLoader loader;
    EXPECT_FALSE(loader.Load("missing.dae"));
    std::string log = testing::internal::GetCapturedStdout();
    // The whole output is compared, so no other line may appear. The first line shows the full
    // path, the second the name as the caller gave it.
    EXPECT_EQ(log, "Loading model: " + m_data.File("missing.dae") + "\nError in load model: missing.dae\n");
}

TEST_F(ColladaTest, NamesOutsideTheResourceFolderAreRefused)
{
    // The file exists, so the absolute path below is refused for being outside the rules, not
    // because nothing is there.
    ASSERT_TRUE(test::WriteFile(m_data.File("m.dae"), Doc{}.Text()));
    for (const std::string& name : {std::string("../m.dae"), m_data.File("m.dae"), std::string("")}) {
        testing::internal::CaptureStdout();
        CColladaMeshLoader loader;
        EXPECT_FALSE(loader.Load(name)) << name;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Error in load model: " + name + "\n"),
                  std::string::npos);
    }
}

TEST_F(ColladaTest, UnreadableDocumentsGiveNothing)
{
    Doc noScene;
    // A complete document that names no scene to show: there is no fallback to the first one in
    // the library.
    noScene.withScene = false;
    const std::string unknownSceneText = [] {
        std::string text = Doc{}.Text();
        // 12 is the length of the text being replaced. If the builder ever writes the scene link
        // differently, find returns npos and replace throws, so the row cannot quietly test an
        // unchanged document.
        text.replace(text.find("url=\"#Scene\""), 12, "url=\"#Gone\"");
        return text;
    }();
    // In order: unclosed XML, an empty file, a root element other than COLLADA, no scene, and a
    // scene link that leads nowhere. They end in the same error line and no tree.
    const std::pair<std::string, std::string> rows[] = {
        {"<COLLADA><library_geometries>", "Error in load model: m.dae\n"},
        {"", "Error in load model: m.dae\n"},
        {"<?xml version=\"1.0\"?><scene/>", "Error in load model: m.dae\n"},
        {noScene.Text(), "Error in load model: m.dae\n"},
        {unknownSceneText, "Error in load model: m.dae\n"},
    };
    for (const auto& [text, line] : rows) {
        SCOPED_TRACE(text.substr(0, 60));
        Loaded loaded = Load(text);
        EXPECT_FALSE(loaded.root);
        EXPECT_TRUE(loaded.Logged(line)) << loaded.log;
    }
}

TEST_F(ColladaTest, XmlMessagesBecomeOneLine)
{
    // Two mismatched closing tags give the parser more than one thing to report, yet the console
    // must show them as a single line.
    Loaded loaded = Load("<COLLADA><a></b><c></d></COLLADA>");
    EXPECT_FALSE(loaded.root);
    size_t lines = 0;
    // Counts each occurrence by searching again one character past the last one found.
    for (size_t at = loaded.log.find("XML problems in "); at != std::string::npos;
         at = loaded.log.find("XML problems in ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << loaded.log;
}

TEST_F(ColladaTest, NoGeometry)
{
    Doc doc;
    // An empty geometry library fails the load, even though the scene and its node are valid. That
    // differs from geometry that exists but yields no mesh, which still returns a tree.
    doc.geometries = "";
    doc.nodes = dae::Node("Gun", "");
    Loaded loaded = Load(doc);
    EXPECT_FALSE(loaded.root);
    EXPECT_TRUE(loaded.Logged("Zero entities availabe in file: m.dae\n"));
}

TEST_F(ColladaTest, FilesOverTheSizeLimitAreRefused)
{
    std::string text = Doc{}.Text();
    ASSERT_TRUE(test::WriteFile(m_data.File("big.dae"), text));
    // Grows the file to one byte over the limit. The added bytes read as zeros, so nothing that
    // large has to be built in memory here.
    std::filesystem::resize_file(m_data.File("big.dae"), Collada::kMaxFileBytes + 1);
    testing::internal::CaptureStdout();
    CColladaMeshLoader loader;
    EXPECT_FALSE(loader.Load("big.dae"));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Error in load model: big.dae\n"), std::string::npos);
    // The zeros at the end could also make the XML invalid, so the size message is checked to
    // prove that the size was the reason.
    EXPECT_NE(log.find("larger than"), std::string::npos);
}

// What is not a plain file of its stated size is refused, and never waited
// for: a folder, a FIFO with no writer, and a file that holds more than its
// size says (as files under /proc do).
TEST_F(ColladaTest, FilesThatAreNotWhatTheySeemAreRefused)
{
    std::filesystem::create_directory(m_data.File("folder.dae"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(m_data.File("pipe.dae").c_str(), 0600), 0);
    struct Case
    {
        std::string path;
        std::string line;  // the one console line, or none
    };
    // The first two are refused without a word. The /proc file opens as a regular file with a
    // stated size of 0 but returns text when read, so the mismatch shows only on reading and gets
    // its own line.
    const Case cases[] = {
        {m_data.File("folder.dae"), ""},
        {m_data.File("pipe.dae"), ""},
        {"/proc/self/status", "Model status: could not be read whole\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStdout();
        Collada::Document document;
        // The second argument is the name used in messages, which is why the line starts with
        // "Model status".
        EXPECT_FALSE(document.ParseFile(c.path, "status"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        EXPECT_TRUE(document.geometries.empty());
    }
}

TEST_F(ColladaTest, EntitiesAreNeverExpanded)
{
    // The file really exists and holds nine valid numbers, so a parser that followed the external
    // entity would end up with a loadable triangle.
    ASSERT_TRUE(test::WriteFile(m_data.File("secret.txt"), "0 0 0 1 0 0 0 1 0"));
    const std::string arrays[] = {"&ext;", "&inner;"};
    for (const std::string& content : arrays) {
        SCOPED_TRACE(content);
        Doc doc;
        // Declares one entity that points to the file and one that carries the same numbers
        // inline, so both kinds are covered.
        doc.prolog = "<!DOCTYPE COLLADA [<!ENTITY ext SYSTEM \"" + m_data.File("secret.txt") +
                     "\"><!ENTITY inner \"0 0 0 1 0 0 0 1 0\">]>\n";
        doc.geometries = dae::Geometry("Tri", dae::SourceText("pos", content, 3, 3) +
                                                  dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                                                  dae::Triangles("mat", 1, dae::Input("VERTEX", "vtx", 0), "0 1 2"));
        Loaded loaded = Load(doc);
        ASSERT_TRUE(loaded.root);
        EXPECT_EQ(loaded.CountMeshNodes(), 0u);
        // The reference adds no numbers, so the array is empty and the accessor, which needs nine,
        // runs past its end. Any expansion would have given one mesh instead.
        EXPECT_TRUE(loaded.Logged("source pos: its accessor reads past the end")) << loaded.log;
    }
}

TEST(ColladaDocumentTest, ParseMemoryReadsTheSameModel)
{
    const std::string text = Doc{}.Text();
    Collada::Document document;
    ASSERT_TRUE(document.ParseMemory(text.data(), text.size()));
    ASSERT_EQ(document.geometries.size(), 1u);
    ASSERT_TRUE(document.visualScene);
    ASSERT_EQ(document.visualScene->children.size(), 1u);
    EXPECT_EQ(document.visualScene->children[0].name, "Gun");
    // Refers into the document, so it must not be used after the second ParseMemory call below,
    // which empties the geometry list.
    const Collada::Mesh& mesh = document.geometries[0].mesh;
    ASSERT_EQ(mesh.primitives.size(), 1u);
    std::vector<MeshVertex> records;
    std::string problem;
    // Starts as the opposite of the expected value, so the check proves that BuildVertices writes
    // it.
    bool flat = true;
    ASSERT_TRUE(CColladaMeshLoader::BuildVertices(mesh, mesh.primitives[0], records, problem, flat));
    EXPECT_FALSE(flat);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].x, 1.0f);
    EXPECT_EQ(records[2].nz, 1.0f);
    // The document has no colours, so alpha is the default of 1.
    EXPECT_EQ(records[0].a, 1.0f);

    // A failed parse must also clear what the earlier one left, or a caller could go on with the
    // old model.
    EXPECT_FALSE(document.ParseMemory(nullptr, 0));
    EXPECT_FALSE(document.visualScene);
    EXPECT_TRUE(document.geometries.empty());
}

TEST(ColladaDocumentTest, FixtureFilesLoad)
{
    const std::string folder = std::string(FLAK_SOURCE_DIR) + "/tests/GraphicsEngine/fixtures";
    size_t files = 0;
    // Picks up whatever .dae files the folder holds, so a new fixture is tested without a change
    // here.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".dae")
            continue;
        ++files;
        Collada::Document document;
        testing::internal::CaptureStdout();
        bool ok = document.ParseFile(entry.path().string());
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok) << entry.path();
        // A file can parse and still lose pieces, so the log must be free of skip messages too.
        EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
        EXPECT_TRUE(document.visualScene) << entry.path();
    }
    // Guards against a loop that passes because it found nothing to check.
    EXPECT_GE(files, 3u);
}

}  // namespace

namespace {

// --- size limits --------------------------------------------------------------

TEST_F(ColladaTest, ModelsThatWouldGrowWithoutBoundAreCut)
{
    // One small geometry instanced more often than a model may hold meshes.
    {
        std::string instances;
        // Five more than the limit, so the cut is really reached. Instances cost a few bytes of
        // text but a full mesh each once loaded.
        for (size_t i = 0; i < CColladaMeshLoader::kMaxMeshNodes + 5; ++i)
            instances += dae::Instance("Tri");
        Doc doc;
        doc.nodes = dae::Node("Gun", instances);
        Loaded loaded = Load(doc);
        ASSERT_TRUE(loaded.root);
        EXPECT_EQ(loaded.CountMeshNodes(), CColladaMeshLoader::kMaxMeshNodes);
        EXPECT_TRUE(loaded.Logged("too large; the rest of its meshes are dropped"));
    }
    // A set of 50000 two-corner faces is cheap to store but costly to walk.
    {
        // An instance is charged 1 for its set and 1 for each of its 50000 faces.
        const size_t perInstance = 1 + 50000;
        // The division rounds down: an instance that would only partly fit in the budget is
        // dropped whole. This number must stay below kMaxMeshNodes, or the mesh limit would cut
        // first and the count below would not match.
        const size_t fit = static_cast<size_t>(CColladaMeshLoader::kMaxWork / perInstance);
        std::string vcount, p;
        for (int i = 0; i < 50000; ++i)
            vcount += "2 ", p += "0 1 ";
        Doc doc;
        doc.geometries = dae::Geometry("Tri", dae::Source("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) +
                                                  dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                                                  "<polylist material=\"mat\" count=\"50000\">" +
                                                  dae::Input("VERTEX", "vtx", 0) + "<vcount>" + vcount +
                                                  "</vcount><p>" + p + "</p></polylist>");
        std::string instances;
        for (size_t i = 0; i < fit + 5; ++i)
            instances += dae::Instance("Tri");
        doc.nodes = dae::Node("Gun", instances);
        Loaded loaded = Load(doc);
        ASSERT_TRUE(loaded.root);
        EXPECT_EQ(loaded.CountMeshNodes(), fit);
        // Two-corner faces give no triangles, so a limit on vertices alone would never stop this
        // model. The set still makes a mesh node, just an empty one.
        EXPECT_EQ(loaded.Mesh("Gun MESH0")->m_numVertices, 0);
        EXPECT_TRUE(loaded.Logged("too large; the rest of its meshes are dropped"));
    }
}

TEST_F(ColladaTest, DocumentsWithTooManyNodesKeepTheFirst)
{
    std::string nodes = dae::Node("Gun", dae::Instance("Tri"));
    // With Gun in front and Last behind, the document has kMaxNodes + 2 nodes, two more than
    // allowed.
    for (size_t i = 0; i < Collada::kMaxNodes; ++i)
        nodes += "<node/>";
    nodes += dae::Node("Last", dae::Instance("Tri"));
    Doc doc;
    doc.nodes = nodes;
    Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    // The limit counts the document's nodes and not the scene root, so the root holds exactly
    // kMaxNodes children: Gun and all but one of the empty nodes.
    EXPECT_EQ(loaded.root->m_children.size(), Collada::kMaxNodes);
    EXPECT_TRUE(loaded.MeshNode("Gun MESH0"));
    EXPECT_FALSE(loaded.root->FindNode("Last"));
    EXPECT_TRUE(loaded.Logged("more than " + std::to_string(Collada::kMaxNodes) + " nodes; the rest are dropped"));
}

TEST_F(ColladaTest, SourcesSharingOneArrayReadItOnce)
{
    Doc doc;
    // The second source has no array of its own and points at the first one's. Offset 9 skips the
    // nine position numbers, so its single entry is the last three, (0, 0, 1). The index pairs use
    // normal 0 at each corner.
    doc.geometries = dae::Geometry(
        "Tri", "<source id=\"pos\"><float_array id=\"all\" count=\"12\">0 0 0 1 0 0 0 1 0 0 0 1</float_array>"
               "<technique_common><accessor source=\"#all\" count=\"3\" stride=\"3\"/></technique_common></source>"
               "<source id=\"nrm\"><technique_common><accessor source=\"#all\" count=\"1\" offset=\"9\" stride=\"3\"/>"
               "</technique_common></source>" +
                   dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                   dae::Triangles("mat", 1, dae::Input("VERTEX", "vtx", 0) + dae::Input("NORMAL", "nrm", 1),
                                  "0 0 1 0 2 0"));
    Loaded loaded = Load(doc);
    std::shared_ptr<CMesh> mesh = loaded.Mesh("Gun MESH0");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(*mesh->m_vertices, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(*mesh->m_normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
}

}  // namespace

// Numbers are read straight from the text: one text node, text split by a
// comment or CDATA, and a count attribute that overstates or is damaged.
TEST(ColladaDocumentTest, NumbersReadTheSameHoweverTheTextIsSplit)
{
    // Each row holds the same nine numbers, followed by the array's count attribute. The result
    // has to come from the text: reserving memory for 4000000000 values, or refusing "nine", would
    // fail rows whose numbers are good.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0 0 0 1 0 0 0 1 0", "9"},
        {"0 0 0 1 <!-- a comment -->0 0 0 1 0", "9"},
        {"0 0 0 <![CDATA[1 0 0]]> 0 1 0", "9"},
        {"0 0 0 1 0 0 0 1 0", "4000000000"},
        {"0 0 0 1 0 0 0 1 0", "nine"},
    };
    for (const auto& [values, arrayCount] : cases) {
        SCOPED_TRACE(values + " count=" + arrayCount);
        std::string body = dae::SourceText("t-pos", values, 3, 3, arrayCount) +
                           dae::Source("t-nrm", {0, 0, 1}, 3) +
                           dae::Vertices("t-vtx", dae::SharedInput("POSITION", "t-pos")) +
                           dae::Triangles("mat", 1, dae::Input("VERTEX", "t-vtx", 0) + dae::Input("NORMAL", "t-nrm", 1),
                                          " 0 0\n1 <!-- x --> 0 2 0 ");
        Doc doc;
        doc.geometries = dae::Geometry("Tri", body);
        const std::string text = doc.Text();
        Collada::Document document;
        ASSERT_TRUE(document.ParseMemory(text.data(), text.size()));
        ASSERT_EQ(document.geometries.size(), 1u);
        const Collada::Mesh& mesh = document.geometries[0].mesh;
        ASSERT_EQ(mesh.primitives.size(), 1u);
        // The index text has leading spaces, a line break and a comment in the middle, and must
        // still give these six numbers.
        EXPECT_EQ(mesh.primitives[0].indices, (std::vector<uint32_t>{0, 0, 1, 0, 2, 0}));
        std::vector<MeshVertex> records;
        std::string problem;
        bool flat = true;
        ASSERT_TRUE(CColladaMeshLoader::BuildVertices(mesh, mesh.primitives[0], records, problem, flat)) << problem;
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[1].x, 1.0f);
        EXPECT_EQ(records[2].y, 1.0f);
        EXPECT_EQ(records[2].x, 0.0f);
    }
}

// Meshes built from the welded pieces equal those built from every corner's
// record, split at the same corners.
TEST(ColladaPiecesTest, PiecesGiveTheMeshesOfTheRecords)
{
    const std::string positions = dae::Source("p", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, -0.0f, 0, 0}, 3);
    const std::string normals = dae::Source("n", {0, 0, 1, 0, 0, 1, 0, 1, 0}, 3);
    const std::string uvs = dae::Source("t", {0, 0, 1, 0, 0, 1, 1, 1}, 2);
    const std::string colours = dae::Source("c", {1, 0, 0, 1, 0, 1, 0, 0.5f}, 4);
    const std::string vertex = dae::Input("VERTEX", "v", 0);
    std::string many;
    // Each round writes one triangle as three pairs of position and normal, so 30000 rounds give
    // 90000 corners. Mesh indices have 16 bits, so that many corners cannot go into one piece.
    for (int i = 0; i < 30000; ++i)
        many += std::to_string(i % 5) + " " + std::to_string(i % 3) + " " + std::to_string((i + 1) % 5) + " 1 " +
                std::to_string((i + 2) % 5) + " " + std::to_string(i % 2) + " ";
    struct Case
    {
        const char* name;
        std::string sets;
        // How many pieces the set must split into, counted by corners and not by distinct
        // vertices.
        size_t pieces;
    } cases[] = {
        // Index 3 repeats position 1 and index 4 is -0: distinct indices,
        // equal or nearly equal records.
        {"shared and separate indices", dae::Triangles("m", 4, vertex + dae::Input("NORMAL", "n", 1) +
                                                                   dae::Input("TEXCOORD", "t", 2, 0),
                                                         "0 0 0 1 0 1 2 1 2  3 0 1 1 0 1 2 1 2  4 0 0 0 0 0 2 2 3  "
                                                         "0 0 0 1 0 1 2 1 2"),
         1},
        {"polylist with colours", "<polylist material=\"m\" count=\"3\">" + vertex + dae::Input("NORMAL", "n", 1) +
                                      dae::Input("COLOR", "c", 1) + "<vcount>4 2 3</vcount><p>0 0 1 1 2 0 3 1  4 0 "
                                      "1 1  2 1 3 0 0 0</p></polylist>",
         1},
        {"no normals", dae::Triangles("m", 2, vertex, "0 1 2 3 1 2"), 1},
        {"split", dae::Triangles("m", 30000, vertex + dae::Input("NORMAL", "n", 1), many), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = positions + normals + uvs + colours +
                                 dae::Vertices("v", dae::SharedInput("POSITION", "p")) + c.sets;
        dae::Doc doc;
        doc.geometries = dae::Geometry("G", body);
        const std::string text = doc.Text();
        Collada::Document document;
        ASSERT_TRUE(document.ParseMemory(text.data(), text.size()));
        const Collada::Mesh& mesh = document.geometries.at(0).mesh;
        ASSERT_EQ(mesh.primitives.size(), 1u);
        std::vector<MeshVertex> records;
        std::vector<CColladaMeshLoader::MeshPiece> pieces;
        std::string problem;
        bool flat = false, piecesFlat = false;
        // The reference route: one full record per corner, with nothing shared. BuildPieces must
        // lead to the same meshes from its shorter vertex lists.
        ASSERT_TRUE(CColladaMeshLoader::BuildVertices(mesh, mesh.primitives[0], records, problem, flat)) << problem;
        ASSERT_TRUE(CColladaMeshLoader::BuildPieces(mesh, mesh.primitives[0], pieces, problem, piecesFlat))
            << problem;
        EXPECT_EQ(piecesFlat, flat);
        ASSERT_EQ(pieces.size(), c.pieces);
        for (size_t i = 0; i < pieces.size(); ++i) {
            // Piece i starts at corner i * kPieceVertices, and the last piece takes what is left.
            // The records are cut here in the same way, so both sides weld the same corners.
            const size_t first = i * CColladaMeshLoader::kPieceVertices;
            const size_t count = std::min(CColladaMeshLoader::kPieceVertices, records.size() - first);
            CMesh expected, built;
            expected.CreateFromMeshVertexList(records.data() + first, static_cast<int>(count));
            // Without a corner list, the vertices already stand one per corner in drawing order,
            // so they go through the same call as the records.
            if (pieces[i].corners.empty())
                built.CreateFromMeshVertexList(pieces[i].vertices.data(), static_cast<int>(pieces[i].vertices.size()));
            else
                built.CreateFromIndexedVertexList(pieces[i].vertices.data(), pieces[i].vertices.size(),
                                                  pieces[i].corners.data(), static_cast<int>(pieces[i].corners.size()));
            dae::ExpectSameMeshArrays(built, expected);
        }
    }
}

TEST(ColladaPiecesTest, AnIndexPastItsSourceRefusesTheWholeSet)
{
    dae::Doc doc;
    // Checked again when building, as hand-made data may not have been read.
    doc.geometries = dae::TriangleGeometry("G");
    const std::string text = doc.Text();
    Collada::Document document;
    ASSERT_TRUE(document.ParseMemory(text.data(), text.size()));
    // A copy, because the test damages its indices while the parsed document stays as it was.
    Collada::Mesh mesh = document.geometries.at(0).mesh;
    Collada::Primitive& set = mesh.primitives.at(0);
    // The first and the last index are damaged in turn, so a check that skips either end of the
    // list would be caught.
    for (size_t column : {size_t(0), set.indices.size() - 1}) {
        // Copied anew in each round, so only one index is bad at a time.
        Collada::Primitive damaged = set;
        damaged.indices[column] = 99;
        // Starts with one entry, so the empty list below proves that a refusal clears what the
        // caller passed in and leaves no partial result.
        std::vector<CColladaMeshLoader::MeshPiece> pieces(1);
        std::string problem;
        bool flat = false;
        EXPECT_FALSE(CColladaMeshLoader::BuildPieces(mesh, damaged, pieces, problem, flat));
        EXPECT_TRUE(pieces.empty());
        EXPECT_EQ(problem, "has an index past the end of a source");
    }
}
