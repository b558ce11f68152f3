// Meshes and materials: building the arrays, the drawing calls, clones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ColladaBuilder.h"
#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "support/RecordingViewport.h"

namespace {

// Fills the twelve floats in declaration order: position x to x+2, uv x+3 and x+4, normal x+5 to
// x+7, then the colour. Corner(10) has position 10, 11, 12, uv 13, 14 and normal 15, 16, 17, so a
// value that lands in the wrong array shows up as a wrong number.
MeshVertex Corner(float x, float r = 1.0f, float g = 1.0f, float b = 1.0f, float a = 1.0f)
{
    return MeshVertex{x, x + 1, x + 2, x + 3, x + 4, x + 5, x + 6, x + 7, r, g, b, a};
}

// Three corners with no value in common, so none are merged and the indices come out as 0, 1, 2.
std::shared_ptr<CMesh> Triangle()
{
    auto mesh = std::make_shared<CMesh>();
    const MeshVertex corners[] = {Corner(0), Corner(10), Corner(20)};
    mesh->CreateFromMeshVertexList(corners, 3);
    return mesh;
}

TEST(MeshTest, NewMeshIsEmpty)
{
    CMesh mesh;
    EXPECT_FALSE(mesh.m_material);
    EXPECT_FALSE(mesh.m_isClone);
    EXPECT_EQ(mesh.m_numVertices, 0);
    EXPECT_FALSE(mesh.m_vertices || mesh.m_indices || mesh.m_uvs || mesh.m_normals || mesh.m_colors);
    // Drawing a mesh that has no arrays must return before it touches the viewport, not even to
    // switch a component on.
    test::RecordingViewport viewport;
    mesh.Draw(&viewport);
    EXPECT_TRUE(viewport.m_calls.empty());
}

TEST(MeshTest, RecordsFillTheFiveArrays)
{
    std::shared_ptr<CMesh> mesh = Triangle();
    ASSERT_EQ(mesh->m_numVertices, 3);
    EXPECT_EQ(*mesh->m_indices, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(*mesh->m_vertices, (std::vector<float>{0, 1, 2, 10, 11, 12, 20, 21, 22}));
    EXPECT_EQ(*mesh->m_uvs, (std::vector<float>{3, 4, 13, 14, 23, 24}));
    EXPECT_EQ(*mesh->m_normals, (std::vector<float>{5, 6, 7, 15, 16, 17, 25, 26, 27}));
    // Colour channels run from 0 to 255, not 0 to 1: Corner's default of 1.0 packs to the byte 1,
    // which gives 0x01010101 for each vertex.
    EXPECT_EQ(*mesh->m_colors, std::vector<uint32_t>(3, 0x01010101u));
}

TEST(MeshTest, ColourChannelsAreTruncatedAndClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row
    {
        float value;
        uint32_t byte;
    };
    // Fractions are cut off, not rounded: 254.99 gives 254. C++ leaves the conversion of an
    // out-of-range float to an integer undefined, so NaN, the infinities and 1e30 have to be
    // caught before the cast; NaN counts as 0.
    const Row rows[] = {{0.5f, 0}, {255.0f, 255}, {254.99f, 254}, {1.0f, 1}, {-1.0f, 0}, {300.0f, 255},
                        {nan, 0},  {inf, 255},    {-inf, 0},      {1e30f, 255}, {-0.5f, 0}, {127.9f, 127}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        CMesh mesh;
        // Red and blue carry the tested value, green stays 0 and alpha is 2, which sits in the top
        // byte. For 127.9 the packed word is 0x027F007F.
        const MeshVertex corner[] = {Corner(0, row.value, 0.0f, row.value, 2.0f)};
        mesh.CreateFromMeshVertexList(corner, 1);
        ASSERT_TRUE(mesh.m_colors);
        EXPECT_EQ((*mesh.m_colors)[0], 0x02000000u | (row.byte << 16) | row.byte);
    }
}

TEST(MeshTest, RebuildingReplacesTheArraysAndOversizedListsLeaveItEmpty)
{
    std::shared_ptr<CMesh> mesh = Triangle();
    // A second owner of the first array. Rebuilding has to allocate new vectors and not refill the
    // old ones, because clones share them and would change along with this mesh.
    std::shared_ptr<const std::vector<float>> old = mesh->m_vertices;
    const MeshVertex one[] = {Corner(7)};
    mesh->CreateFromMeshVertexList(one, 1);
    EXPECT_EQ(mesh->m_numVertices, 1);
    EXPECT_NE(mesh->m_vertices, old);
    EXPECT_EQ(old->size(), 9u);  // still alive for whoever holds it

    std::vector<MeshVertex> many;
    // The bound is inclusive, so this makes kMaxVertices + 1 corners, one more than the mesh
    // accepts.
    for (int i = 0; i <= CMesh::kMaxVertices; ++i)
        many.push_back(Corner(float(i)));
    // A list that is too long is refused whole, not cut to the limit, and the one-corner mesh
    // built above is dropped as well.
    mesh->CreateFromMeshVertexList(many.data(), static_cast<int>(many.size()));
    EXPECT_EQ(mesh->m_numVertices, 0);
    EXPECT_FALSE(mesh->m_vertices);

    // Exactly kMaxVertices corners still fit. They are all different, so the last one gets index
    // 65535, the highest a uint16_t can hold.
    many.pop_back();
    mesh->CreateFromMeshVertexList(many.data(), static_cast<int>(many.size()));
    ASSERT_EQ(mesh->m_numVertices, CMesh::kMaxVertices);
    EXPECT_EQ(mesh->m_indices->back(), 65535);
    EXPECT_EQ(mesh->m_vertices->size(), 3u * 65536u);

    // A negative count also empties the mesh, and the null pointer beside it must not be read.
    mesh->CreateFromMeshVertexList(nullptr, -3);
    EXPECT_EQ(mesh->m_numVertices, 0);
}

// The corners as drawn: each index's vertex, every array.
std::vector<MeshVertex> CornersOf(const CMesh& mesh)
{
    // Undoes the indexing so that tests can compare what is drawn without caring how vertices were
    // merged. Needs a mesh whose arrays are filled, as the pointers are dereferenced unchecked.
    std::vector<MeshVertex> corners;
    for (uint16_t i : *mesh.m_indices) {
        // Positions and normals take three floats per vertex, uvs two and colours one word. Index
        // 3 therefore reads floats 9 to 11 and uvs 6 and 7.
        const float* p = &(*mesh.m_vertices)[3 * i];
        const float* n = &(*mesh.m_normals)[3 * i];
        const float* uv = &(*mesh.m_uvs)[2 * i];
        const uint32_t c = (*mesh.m_colors)[i];
        // Alpha comes from the top byte, then red, green and blue. Channels return as whole
        // numbers, so a red of 1.7 reads back as 1.0.
        corners.push_back(MeshVertex{p[0], p[1], p[2], uv[0], uv[1], n[0], n[1], n[2], float((c >> 16) & 0xFF),
                                     float((c >> 8) & 0xFF), float(c & 0xFF), float(c >> 24)});
    }
    return corners;
}

// Compares bits, not values: 0.0 and -0.0 are equal under == but differ here, which matches how
// the mesh decides whether two corners can share a vertex.
bool SameCorner(const MeshVertex& a, const MeshVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(MeshTest, EqualCornersShareOneVertexAndEveryCornerKeepsItsPlace)
{
    // Two triangles over a quad's diagonal, a third repeating the first, and
    // corners that differ from corner 0 in one value only.
    MeshVertex flipped = Corner(0);
    flipped.x = -0.0f;  // equal as a number, not in its bits
    MeshVertex uv = Corner(0);
    uv.v = 4.5f;
    MeshVertex normal = Corner(0);
    normal.nz = -7.0f;
    MeshVertex colour = Corner(0);
    colour.g = 2.0f;
    MeshVertex sameColour = Corner(0);
    sameColour.r = 1.7f;  // packs to the same byte as 1.0
    // In order of first appearance the distinct corners are 0, 10, 20, 30, flipped, uv, normal and
    // colour, which become vertices 0 to 7. sameColour falls back on vertex 0, since merging looks
    // at the packed colour and not at the floats.
    const MeshVertex corners[] = {Corner(0), Corner(10), Corner(20), Corner(20), Corner(10), Corner(30),
                                  Corner(0), Corner(10), Corner(20), flipped,    uv,         normal,
                                  colour,    sameColour, Corner(0)};
    CMesh mesh;
    mesh.CreateFromMeshVertexList(corners, 15);
    // m_numVertices counts the corners to draw, repeats included, while the arrays hold just the 8
    // distinct vertices.
    ASSERT_EQ(mesh.m_numVertices, 15);
    EXPECT_EQ(*mesh.m_indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 0, 1, 2, 4, 5, 6, 7, 0, 0}));
    EXPECT_EQ(mesh.m_vertices->size(), 8u * 3u);
    EXPECT_EQ(mesh.m_normals->size(), 8u * 3u);
    EXPECT_EQ(mesh.m_uvs->size(), 8u * 2u);
    EXPECT_EQ(mesh.m_colors->size(), 8u);

    const std::vector<MeshVertex> drawn = CornersOf(mesh);
    ASSERT_EQ(drawn.size(), 15u);
    for (size_t i = 0; i < drawn.size(); ++i) {
        MeshVertex expected = corners[i];
        // Red is the one channel given a fraction in this list, so it alone needs the truncation
        // applied before the bitwise comparison.
        expected.r = expected.r >= 1.0f ? float(int(expected.r)) : 0.0f;  // as packed
        EXPECT_TRUE(SameCorner(drawn[i], expected)) << "corner " << i;
    }
    test::RecordingViewport viewport;
    mesh.Draw(&viewport);
    ASSERT_TRUE(viewport.Find("DrawTriangles"));
    // The draw call takes the number of indices. Passing the 8 stored vertices instead would lose
    // the last seven corners.
    EXPECT_EQ(viewport.Find("DrawTriangles")->args[0], 15.0);
}

TEST(MeshTest, AModelOfOneRepeatedCornerStoresItOnce)
{
    // A full-size list that collapses to a single vertex: 65536 indices, all 0, over one position.
    // The corner count is kept although almost nothing is stored.
    std::vector<MeshVertex> many(CMesh::kMaxVertices, Corner(3));
    CMesh mesh;
    mesh.CreateFromMeshVertexList(many.data(), static_cast<int>(many.size()));
    ASSERT_EQ(mesh.m_numVertices, CMesh::kMaxVertices);
    EXPECT_EQ(*mesh.m_indices, std::vector<uint16_t>(65536, 0));
    EXPECT_EQ(*mesh.m_vertices, (std::vector<float>{3, 4, 5}));
}

TEST(MeshTest, TexturedDrawCalls)
{
    // Has to exist before SetTexture is called, so that the name lookup finds it in place.
    dae::NameTextures textures;
    std::shared_ptr<CMesh> mesh = Triangle();
    mesh->m_material = std::make_shared<CMaterial>();
    mesh->m_material->SetTexture("hull.png");
    ASSERT_TRUE(mesh->m_material->m_texture);
    test::RecordingViewport viewport;
    mesh->Draw(&viewport);
    // The whole sequence is compared, so an added, missing or reordered call fails the test. The
    // state set by Enable(0) is the one that the untextured draw switches off with Disable(0).
    EXPECT_EQ(viewport.Texts(), (std::vector<std::string>{
                                    "EnableComponent(0)", "EnableComponent(1)", "ApplyMaterial(ptr)",
                                    "DisableComponent(2)", "ApplyTexture(ptr)", "ApplyUVBuffer(ptr)", "Enable(0)",
                                    "ApplyVertexBuffer(ptr)", "ApplyNormalBuffer(ptr)", "DrawTriangles(3 ptr)"}));
    EXPECT_EQ(viewport.Find("ApplyMaterial")->ptrs[0], mesh->m_material.get());
    EXPECT_EQ(viewport.Find("ApplyTexture")->ptrs[0], mesh->m_material->m_texture.get());
    // The viewport receives the addresses of the mesh's own arrays, not of copies, so the arrays
    // must stay alive and unmoved while the draw call uses them.
    EXPECT_EQ(viewport.Find("ApplyUVBuffer")->ptrs[0], mesh->m_uvs->data());
    EXPECT_EQ(viewport.Find("ApplyVertexBuffer")->ptrs[0], mesh->m_vertices->data());
    EXPECT_EQ(viewport.Find("ApplyNormalBuffer")->ptrs[0], mesh->m_normals->data());
    EXPECT_EQ(viewport.Find("DrawTriangles")->ptrs[0], mesh->m_indices->data());
    // The mesh does have packed colours, but drawing does not use them. That is why a clone can go
    // without m_colors and still draw.
    EXPECT_EQ(viewport.Count("ApplyColorBuffer"), 0u);
}

TEST(MeshTest, UntexturedDrawTurnsTheUvArrayOff)
{
    std::shared_ptr<CMesh> mesh = Triangle();
    mesh->m_material = std::make_shared<CMaterial>();
    test::RecordingViewport viewport;
    mesh->Draw(&viewport);
    // Without a texture the draw turns texturing and the extra component off explicitly and does
    // not rely on the state an earlier mesh left behind.
    EXPECT_EQ(viewport.Texts(), (std::vector<std::string>{
                                    "EnableComponent(0)", "EnableComponent(1)", "ApplyMaterial(ptr)", "Disable(0)",
                                    "DisableComponent(3)", "ApplyVertexBuffer(ptr)", "ApplyNormalBuffer(ptr)",
                                    "DrawTriangles(3 ptr)"}));
}

TEST(MeshTest, MeshWithoutMaterialDrawsUntexturedWithNoMaterial)
{
    // No material at all is a valid state: the material call is skipped and the rest follows the
    // untextured path.
    std::shared_ptr<CMesh> mesh = Triangle();
    test::RecordingViewport viewport;
    mesh->Draw(&viewport);
    EXPECT_EQ(viewport.Count("ApplyMaterial"), 0u);
    EXPECT_EQ(viewport.Count("ApplyTexture"), 0u);
    EXPECT_EQ(viewport.Count("Disable"), 1u);
    EXPECT_EQ(viewport.Find("Disable")->args[0], CViewport::kStateTexture);
    EXPECT_EQ(viewport.Count("DrawTriangles"), 1u);
}

TEST(MeshTest, CloneSharesArraysAndCopiesTheMaterial)
{
    dae::NameTextures textures;
    std::shared_ptr<CMesh> mesh = Triangle();
    mesh->m_name = "Hull";
    mesh->m_material = std::make_shared<CMaterial>();
    mesh->m_material->SetTexture("hull.png");
    // Both colours differ from CMaterial's defaults, so a clone that merely created a fresh
    // material would be caught.
    mesh->m_material->m_diffuse = 0xFF123456;
    mesh->m_material->m_ambient = 0xFF000000;

    std::shared_ptr<CMesh> copy = mesh->Clone();
    EXPECT_TRUE(copy->m_isClone);
    EXPECT_FALSE(mesh->m_isClone);
    EXPECT_EQ(copy->m_numVertices, 3);
    // These compare shared pointers, so they prove that the clone holds the same vectors, not
    // equal copies.
    EXPECT_EQ(copy->m_vertices, mesh->m_vertices);
    EXPECT_EQ(copy->m_normals, mesh->m_normals);
    EXPECT_EQ(copy->m_uvs, mesh->m_uvs);
    EXPECT_EQ(copy->m_indices, mesh->m_indices);
    // Packed colours and the name stay behind; the clone starts with neither.
    EXPECT_FALSE(copy->m_colors);
    EXPECT_EQ(copy->m_name, "");
    ASSERT_TRUE(copy->m_material);
    // The material is a new object that points at the same texture. Each clone can thus be
    // recoloured on its own, as the change to m_diffuse below shows, without loading the image
    // again.
    EXPECT_NE(copy->m_material, mesh->m_material);
    EXPECT_EQ(copy->m_material->m_texture, mesh->m_material->m_texture);
    EXPECT_EQ(copy->m_material->m_diffuse, 0xFF123456u);
    EXPECT_EQ(copy->m_material->m_ambient, 0xFF000000u);

    copy->m_material->m_diffuse = 0xFFFF0000;
    EXPECT_EQ(mesh->m_material->m_diffuse, 0xFF123456u);
}

TEST(MeshTest, CloneOfAMeshWithoutMaterialHasNone)
{
    std::shared_ptr<CMesh> mesh = Triangle();
    std::shared_ptr<CMesh> copy = mesh->Clone();
    EXPECT_FALSE(copy->m_material);
    test::RecordingViewport viewport;
    copy->Draw(&viewport);
    EXPECT_EQ(viewport.Count("DrawTriangles"), 1u);
}

TEST(MeshTest, CloneStillDrawsAfterTheSourceIsGone)
{
    std::shared_ptr<CMesh> mesh = Triangle();
    std::shared_ptr<CMesh> copy = mesh->Clone();
    // Taken before the source goes away. The address remains valid after reset() because the clone
    // is then the owner of the vector.
    const float* vertices = mesh->m_vertices->data();
    mesh.reset();
    test::RecordingViewport viewport;
    copy->Draw(&viewport);
    EXPECT_EQ(viewport.Find("ApplyVertexBuffer")->ptrs[0], vertices);
    // Element 3 is the x of the second corner, Corner(10).
    EXPECT_EQ((*copy->m_vertices)[3], 10.0f);
}

TEST(MaterialTest, DefaultsCloneAndTexture)
{
    dae::NameTextures textures;
    textures.MarkMissing("gone.png");
    CMaterial material;
    EXPECT_EQ(material.m_diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(material.m_ambient, 0x40404040u);
    EXPECT_FALSE(material.m_texture);

    material.SetTexture("gun.png");
    ASSERT_TRUE(material.m_texture);
    EXPECT_EQ(material.m_texture->GetName(), "gun.png");
    std::shared_ptr<CMaterial> copy = material.Clone();
    EXPECT_EQ(copy->m_texture, material.m_texture);
    EXPECT_EQ(copy->m_diffuse, material.m_diffuse);
    EXPECT_EQ(copy->m_ambient, material.m_ambient);

    // A texture that cannot be found clears the old one; the material does not keep gun.png. The
    // clone has its own pointer and is unaffected.
    material.SetTexture("gone.png");
    EXPECT_FALSE(material.m_texture);
    EXPECT_TRUE(copy->m_texture);
}

TEST(MeshTest, RegisteredUnderItsNameByTheEngine)
{
    // RegisterClasses writes to the global g_factory, so the guard is declared first and outlives
    // the engine.
    test::FactoryGuard guard;
    CGameEngine engine;
    engine.RegisterClasses();
    std::shared_ptr<CMesh> mesh = g_factory.CreateClass<CMesh>("Mesh");
    ASSERT_TRUE(mesh);
    // shared_from_this() throws unless a shared_ptr already owns the object, so this shows that
    // the factory hands out properly owned meshes.
    EXPECT_EQ(mesh->shared_from_this(), mesh);
}

}  // namespace

TEST(MeshTest, IndexedListGivesTheArraysOfItsCornersSpelledOut)
{
    MeshVertex flipped = Corner(0);
    flipped.x = -0.0f;
    MeshVertex sameColour = Corner(10);
    sameColour.g = 1.5f;  // packs to the same byte as 1.0
    // Entries 2 and 4 repeat earlier ones in every stored bit.
    const std::vector<MeshVertex> vertices = {Corner(0), Corner(10), Corner(0), flipped, sameColour, Corner(20)};
    // Listed in the order the corners first name them.
    const std::vector<uint32_t> corners = {0, 1, 2, 3, 1, 4, 4, 5, 0, 5, 3, 2};
    // Expands the index list into one full record per corner. Building from that is the reference
    // result, and the indexed route must give the same arrays.
    std::vector<MeshVertex> spelled;
    for (uint32_t c : corners)
        spelled.push_back(vertices[c]);
    CMesh expected, indexed;
    expected.CreateFromMeshVertexList(spelled.data(), static_cast<int>(spelled.size()));
    indexed.CreateFromIndexedVertexList(vertices.data(), vertices.size(), corners.data(),
                                        static_cast<int>(corners.size()));
    dae::ExpectSameMeshArrays(indexed, expected);
    // Six entries shrink to four vertices: Corner(0), Corner(10), flipped and Corner(20). The mesh
    // indices become 0, 1, 0, 2, 1, 1, 1, 3, 0, 3, 2, 0.
    EXPECT_EQ(indexed.m_colors->size(), 4u);
}

TEST(MeshTest, IndexedListWithABadCornerOrCountLeavesTheMeshEmpty)
{
    const MeshVertex vertices[] = {Corner(0), Corner(10), Corner(20)};
    // With three vertices the valid indices are 0 to 2, so the last corner points one past the
    // end.
    const uint32_t past[] = {0, 1, 3};
    // Every index here is valid and names the same vertex. The list is refused for its length
    // alone, so the limit applies to corners and not to distinct vertices.
    std::vector<uint32_t> many(CMesh::kMaxVertices + 1, 0);
    struct Case
    {
        const uint32_t* corners;
        int count;
    } cases[] = {{past, 3}, {many.data(), static_cast<int>(many.size())}, {past, -1}};
    for (const Case& c : cases) {
        CMesh mesh;
        // Filled first, so that the checks below prove the failed call cleared the old arrays and
        // did not just leave an empty mesh empty.
        mesh.CreateFromMeshVertexList(vertices, 3);
        mesh.CreateFromIndexedVertexList(vertices, 3, c.corners, c.count);
        EXPECT_EQ(mesh.m_numVertices, 0);
        EXPECT_FALSE(mesh.m_indices);
        EXPECT_FALSE(mesh.m_vertices);
    }
}
