// Large models: polygon sets split into several 16-bit meshes, a 200,000
// triangle set in one text node of more than 10 MB, the bound on a whole
// document, and the quick number reader that large models rely on.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include "ColladaBuilder.h"
#include "GraphicsEngine/ColladaDocument.h"
#include "GraphicsEngine/ColladaTree.h"

namespace {

using dae::Doc;

class ColladaLargeTest : public testing::Test
{
protected:
    dae::Loaded Load(const Doc& doc) { return dae::LoadText(m_data, doc.Text()); }

    test::TempDataPath m_data;
    dae::NameTextures m_textures;
};

std::vector<std::shared_ptr<CMesh>> Meshes(const dae::Loaded& loaded, const std::vector<std::string>& names)
{
    std::vector<std::shared_ptr<CMesh>> meshes;
    for (const std::string& name : names)
        meshes.push_back(loaded.Mesh(name));
    return meshes;
}

// The corner positions of meshes in order, read through their indices.
std::vector<float> Corners(const std::vector<std::shared_ptr<CMesh>>& meshes)
{
    std::vector<float> corners;
    for (const std::shared_ptr<CMesh>& mesh : meshes) {
        if (!mesh || !mesh->m_indices)
            continue;
        for (uint16_t i : *mesh->m_indices)
            corners.insert(corners.end(), mesh->m_vertices->begin() + 3 * i, mesh->m_vertices->begin() + 3 * i + 3);
    }
    return corners;
}

TEST_F(ColladaLargeTest, SetTooLargeForOneMeshIsSplitIntoWholeTriangles)
{
    // 21846 triangles: 65538 corners, three more than one mesh takes.
    const int triangles = 21846;
    std::string p;
    std::vector<float> expected;
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int t = 0; t < triangles; ++t)
        for (int c = 0; c < 3; ++c) {
            const int index = (t + c) % 4;
            p += std::to_string(index) + ' ';
            expected.insert(expected.end(), positions + 3 * index, positions + 3 * index + 3);
        }
    Doc doc;
    doc.geometries = dae::Geometry(
        "Tri", dae::Source("pos", std::vector<float>(std::begin(positions), std::end(positions)), 3) +
                   dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                   dae::Triangles("mat", triangles, dae::Input("VERTEX", "vtx", 0), p) +
                   dae::Triangles("mat", 1, dae::Input("VERTEX", "vtx", 0), "0 1 2"));
    doc.nodes = dae::Node("Gun", dae::Instance("Tri"));
    dae::Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root);
    std::shared_ptr<CSceneNode> gun = loaded.root->FindNode("Gun");
    ASSERT_TRUE(gun);
    std::vector<std::string> names;
    for (const auto& child : gun->m_children)
        names.push_back(child->m_name);
    EXPECT_EQ(names, (std::vector<std::string>{"Gun MESH0", "Gun MESH0.1", "Gun MESH1"}));
    const auto pieces = Meshes(loaded, {"Gun MESH0", "Gun MESH0.1"});
    ASSERT_TRUE(pieces[0] && pieces[1]);
    EXPECT_EQ(pieces[0]->m_numVertices, int(CColladaMeshLoader::kPieceVertices));
    EXPECT_EQ(pieces[1]->m_numVertices, 3);
    EXPECT_NE(pieces[0]->m_material, pieces[1]->m_material);
    EXPECT_EQ(Corners(pieces), expected);
    EXPECT_FALSE(loaded.Logged("skipped")) << loaded.log.substr(0, 2000);
}

// 200,000 triangles in one set over 100,000 vertices with normals and
// texture coordinates at their own offsets: the <p> alone is over 10 MB.
TEST_F(ColladaLargeTest, TwoHundredThousandTrianglesInOneSetLoad)
{
    const int vertices = 100000, triangles = 200000;
    std::vector<float> positions, normals, uvs;
    for (int v = 0; v < vertices; ++v) {
        positions.insert(positions.end(), {float(v % 317), float(v / 317), float(v % 7) * 0.5f});
        normals.insert(normals.end(), {0.0f, 0.0f, v % 2 ? 1.0f : -1.0f});
        uvs.insert(uvs.end(), {float(v % 100) / 100.0f, float(v % 50) / 50.0f});
    }
    std::string p;
    p.reserve(size_t(triangles) * 3 * 3 * 7);
    std::vector<int> corners;
    for (int t = 0; t < triangles; ++t)
        for (int c = 0; c < 3; ++c) {
            const int v = (t * 7 + c * 31337) % vertices;
            corners.push_back(v);
            const std::string index = std::to_string(v);
            p += index + ' ' + index + ' ' + index + ' ';
        }
    ASSERT_GT(p.size(), size_t(10000000));
    Doc doc;
    doc.geometries = dae::Geometry(
        "Big", dae::Source("pos", positions, 3) + dae::Source("nrm", normals, 3) + dae::Source("uv", uvs, 2) +
                   dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                   dae::Triangles("mat",
                                  triangles, dae::Input("VERTEX", "vtx", 0) + dae::Input("NORMAL", "nrm", 1) +
                                                 dae::Input("TEXCOORD", "uv", 2, 0),
                                  p));
    doc.nodes = dae::Node("Hull", dae::Instance("Big"));
    dae::Loaded loaded = Load(doc);
    ASSERT_TRUE(loaded.root) << loaded.log.substr(0, 2000);

    std::vector<std::string> names{"Hull MESH0"};
    const size_t pieces = (corners.size() + CColladaMeshLoader::kPieceVertices - 1) / CColladaMeshLoader::kPieceVertices;
    for (size_t i = 1; i < pieces; ++i)
        names.push_back("Hull MESH0." + std::to_string(i));
    EXPECT_EQ(loaded.CountMeshNodes(), pieces);
    // Every corner as the document gives it, read through the mesh indices.
    std::vector<float> want, got;
    want.reserve(corners.size() * 6);
    got.reserve(corners.size() * 6);
    for (int v : corners)
        want.insert(want.end(), {positions[3 * v], positions[3 * v + 1], positions[3 * v + 2], normals[3 * v + 2],
                                 uvs[2 * v], 1.0f - uvs[2 * v + 1]});
    for (const std::shared_ptr<CMesh>& mesh : Meshes(loaded, names)) {
        ASSERT_TRUE(mesh);
        const std::vector<float>& p3 = *mesh->m_vertices;
        const std::vector<float>& n3 = *mesh->m_normals;
        const std::vector<float>& t2 = *mesh->m_uvs;
        for (uint16_t i : *mesh->m_indices)
            got.insert(got.end(), {p3[3 * i], p3[3 * i + 1], p3[3 * i + 2], n3[3 * i + 2], t2[2 * i], t2[2 * i + 1]});
    }
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
}

// Past the bound in two sets together: the whole file is refused.
TEST_F(ColladaLargeTest, DocumentPastTheTriangleBoundIsRefused)
{
    const uint64_t half = Collada::kMaxTriangles / 2 + 1;
    std::string p;
    p.reserve(size_t(half) * 6);
    for (uint64_t t = 0; t < half; ++t)
        p += "0 1 2 ";
    const std::string vertex = dae::Input("VERTEX", "vtx", 0);
    Doc doc;
    doc.geometries = dae::Geometry("Tri", dae::Source("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) +
                                              dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                                              dae::Triangles("mat", int(half), vertex, p) +
                                              dae::Triangles("mat", int(half), vertex, p));
    dae::Loaded loaded = Load(doc);
    EXPECT_FALSE(loaded.root);
    EXPECT_TRUE(loaded.Logged("Model m.dae: more than " + std::to_string(Collada::kMaxTriangles) +
                              " triangles; refused\n"))
        << loaded.log.substr(0, 2000);
    EXPECT_TRUE(loaded.Logged("Error in load model: m.dae\n"));

    // One set at the bound still loads.
    doc.geometries = dae::Geometry("Tri", dae::Source("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) +
                                              dae::Vertices("vtx", dae::SharedInput("POSITION", "pos")) +
                                              dae::Triangles("mat", int(half), vertex, p));
    loaded = Load(doc);
    EXPECT_TRUE(loaded.root);
}

}  // namespace

namespace {

// The numbers of "array" inside a document, read in the parser's chunks,
// must be "expected" bit for bit.
void ExpectArrayReadsAs(const std::string& array, const std::vector<float>& expected)
{
    const std::string text = "<COLLADA><library_geometries><float_array count=\"" + std::to_string(expected.size()) +
                             "\">" + array + "</float_array></library_geometries></COLLADA>";
    Collada::Tree tree;
    ASSERT_TRUE(tree.Parse(text.data(), text.size()));
    const Collada::Element* floats = tree.Root()->firstChild->firstChild;
    ASSERT_TRUE(floats && floats->floats);
    EXPECT_FALSE(floats->badNumber);
    ASSERT_EQ(floats->floats->size(), expected.size());
    EXPECT_EQ(std::memcmp(floats->floats->data(), expected.data(), expected.size() * sizeof(float)), 0);
}

// The reader's quick path for plain decimals must give the same float, bit
// for bit, as the general one: exporters' %g output, long fractions and
// values next to halfway points between floats.
TEST(ColladaNumbersTest, DecimalsReadAsTheGeneralReaderReadsThem)
{
    std::vector<std::string> tokens = {"0", "-0", "+1", "1.", ".5", "-.25", "16777217", "9007199254740993",
                                       "0.1", "3.4028235e38", "1e-45", "0.000000000000000000001",
                                       "1.00000005960464477539", "1.0000000596046447753906251", "12345678.9",
                                       "0.3333333333333333333333"};
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 11;
    };
    for (int i = 0; i < 20000; ++i) {
        uint32_t bits = static_cast<uint32_t>(next());
        float f = 0.0f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f))
            continue;
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", 1 + i % 9, double(f));
        tokens.push_back(text);
        std::snprintf(text, sizeof text, "%.*f", i % 12, double(next() % 100000000) / double(1 + next() % 100000));
        tokens.push_back(text);
    }
    // Halfway between two floats, and a hair either side of it.
    for (float f : {1.0f, 0.1f, 3.0e-5f, 123.456f, 8388607.0f}) {
        const double half = (double(f) + double(std::nextafter(f, 2.0f * f + 1.0f))) / 2.0;
        for (int digits : {17, 20, 22}) {
            char text[64];
            std::snprintf(text, sizeof text, "%.*f", digits, half);
            tokens.push_back(text);
        }
    }
    std::string array;
    std::vector<float> expected;
    for (const std::string& token : tokens) {
        float general = 0.0f;
        const char* begin = token.c_str() + (token[0] == '+' ? 1 : 0);
        auto [end, error] = std::from_chars(begin, token.c_str() + token.size(), general);
        ASSERT_TRUE(error == std::errc() && end == token.c_str() + token.size()) << token;
        float quick = 0.0f;
        ASSERT_TRUE(Collada::ToFloat(token, quick)) << token;
        ASSERT_EQ(std::memcmp(&quick, &general, sizeof quick), 0) << token;
        expected.push_back(general);
        array += token + (expected.size() % 7 ? " " : "\n");
    }
    // The same numbers inside a document, in the parser's chunks.
    ExpectArrayReadsAs(array, expected);
}

}  // namespace

namespace {

// "m" with k digits after the point, as an exporter writes it.
std::string WithDecimals(uint32_t m, int k)
{
    std::string digits = std::to_string(m);
    if (k == 0)
        return digits;
    if (digits.size() <= size_t(k))
        digits.insert(0, size_t(k) + 1 - digits.size(), '0');
    digits.insert(digits.size() - size_t(k), 1, '.');
    return digits;
}

// Decimals of up to 24 significant bits and 10 fractional digits take a
// single float division: every one of them must match the general reader,
// here a dense sample of the whole range, both signs, alone and in a
// document.
TEST(ColladaNumbersTest, ShortDecimalsMatchTheGeneralReader)
{
    std::vector<uint32_t> mantissas;
    for (uint32_t m = 0; m < 40000; ++m)
        mantissas.push_back(m);
    for (uint32_t m = 40000; m < (1u << 24); m += 1009)
        mantissas.push_back(m);
    for (uint32_t m = (1u << 24) - 3000; m < (1u << 24) + 3000; ++m)
        mantissas.push_back(m);
    std::string array;
    std::vector<float> expected;
    size_t checked = 0;
    for (int k = 0; k <= 11; ++k) {
        for (size_t i = 0; i < mantissas.size(); ++i) {
            const std::string token = (i % 3 == 0 ? "-" : "") + WithDecimals(mantissas[i], k);
            float general = 0.0f;
            auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), general);
            ASSERT_TRUE(error == std::errc() && end == token.data() + token.size()) << token;
            float quick = 0.0f;
            ASSERT_TRUE(Collada::ToFloat(token, quick)) << token;
            ASSERT_EQ(std::memcmp(&quick, &general, sizeof quick), 0) << token;
            ++checked;
            if (i % 17 == 0) {
                expected.push_back(general);
                array += token + (expected.size() % 5 ? " " : "\n            ");
            }
        }
    }
    EXPECT_GT(checked, size_t(700000));
    ExpectArrayReadsAs(array, expected);
}

// Indices of every length up to the 32-bit limit, and what is refused.
TEST(ColladaNumbersTest, IndexListsReadEveryLengthAndRefuseTheRest)
{
    struct Case
    {
        std::string text;
        std::vector<uint32_t> values;
        bool bad;
    };
    const Case cases[] = {
        {"0 7 12 123 1234 12345 123456 1234567 12345678 123456789",
         {0, 7, 12, 123, 1234, 12345, 123456, 1234567, 12345678, 123456789},
         false},
        {"\n   999999999\t1000000000\r\n4294967295   0000000000003  ", {999999999, 1000000000, 4294967295u, 3}, false},
        {"1 2 4294967296 3", {1, 2}, true},
        {"1 2 12a 3", {1, 2}, true},
        {"1 -2 3", {1}, true},
        {"5 6", {5, 6}, false},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Long runs, read by the quick loop: every length from 1 to 10 digits,
    // one and several separators, then a bad token far from either end.
    Case run{"", {}, false};
    uint32_t value = 1;
    for (int i = 0; i < 400; ++i) {
        value = value * 7 + 3;
        const uint32_t v = i % 50 == 49 ? 4294967295u : value % (1u << (i % 32));
        run.text += std::to_string(v) + (i % 9 == 8 ? "\n\t  " : " ");
        run.values.push_back(v);
    }
    all.push_back(run);
    run.text += "77 1x2 " + run.text;
    run.values.push_back(77);
    run.bad = true;
    all.push_back(run);
    for (const Case& c : all) {
        const std::string text = "<COLLADA><library_geometries><triangles count=\"1\"><p>" + c.text +
                                 "</p></triangles></library_geometries></COLLADA>";
        Collada::Tree tree;
        ASSERT_TRUE(tree.Parse(text.data(), text.size())) << c.text;
        const Collada::Element* p = tree.Root()->firstChild->firstChild->firstChild;
        ASSERT_TRUE(p && p->name == "p");
        EXPECT_EQ(p->uints, c.values) << c.text;
        EXPECT_EQ(p->badNumber, c.bad) << c.text;
    }
}

}  // namespace
