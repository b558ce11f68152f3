// The shipped models as the game reads them: the document layout the loader
// relies on, one textured mesh per model through the model cache, the sizes
// and the way each model faces, normals that agree with the winding, and
// texture coordinates that follow the sky and skin layouts of the images.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Texture.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"
#include "support/FakeTexture.h"
#include "support/TestSupport.h"
#include "RowName.h"

namespace {

// Chooses which way a model must face and how its texture coordinates are laid out.
enum class Kind { Aircraft, Missile, Bomb, Arrow, Dome };

// One model and what it must satisfy; both test suites below run over the same rows.
struct ModelRow
{
    const char* file;
    const char* image;  // "" for the untextured arrow
    // Full extents along x, y and z. The dome's height of 1500 is 1000 above the centre plus 1000
    // * sin 30 = 500 below it.
    std::array<double, 3> size;
    Kind kind;
};

// Sizes as the entities scale them; the dome is a radius of 1000 from
// elevation -30 degrees up.
const ModelRow kModels[] = {
    {"b-52.dae", "b-52.png", {40.0, 8.0, 36.0}, Kind::Aircraft},
    {"f-22.dae", "f-22.png", {14.0, 4.5, 19.0}, Kind::Aircraft},
    {"arrow.dae", "", {0.6, 0.6, 1.5}, Kind::Arrow},
    {"Skydome.dae", "sky.png", {2000.0, 1500.0, 2000.0}, Kind::Dome},
    {"icbm.dae", "missile.png", {0.6, 0.6, 3.0}, Kind::Missile},
    {"MirvMissile.dae", "missile.png", {0.7, 0.7, 4.0}, Kind::Missile},
    {"sidewinder.dae", "missile.png", {0.4, 0.4, 4.0}, Kind::Missile},
    {"mk-82_bomb.dae", "bomb.png", {0.6, 0.6, 2.4}, Kind::Bomb},
};

// GoogleTest finds this by its argument type and prints the file name in failures instead of the
// row's raw bytes.
void PrintTo(const ModelRow& row, std::ostream* os) { *os << row.file; }

std::string ResourcePath(const std::string& name) { return std::string(FLAK_RESOURCE_DIR) + "/" + name; }

using Vec = std::array<double, 3>;
Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
// For two edges of a triangle taken in corner order, the result points to the side from which the
// corners run counter-clockwise, and its length is twice the triangle's area.
Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }

// ---- the document, read with libxml2 as plain XML ----

struct XmlDoc
{
    // Network access is turned off for the parse. A file that is missing or malformed leaves doc
    // null, which the test checks before using it.
    explicit XmlDoc(const std::string& path) : doc(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET)) {}
    // Accepts null, so a failed parse needs no special case.
    ~XmlDoc() { xmlFreeDoc(doc); }
    // The object owns the document, and a copy would free it a second time.
    XmlDoc(const XmlDoc&) = delete;
    XmlDoc& operator=(const XmlDoc&) = delete;
    xmlDocPtr doc;
};

// Compares the local name without any namespace. Null and non-element nodes, such as the
// whitespace between tags, simply do not match.
bool Named(const xmlNode* n, const char* name)
{
    return n && n->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(n->name)) == name;
}

// Looks at direct children only and keeps document order. A null parent gives an empty list.
std::vector<const xmlNode*> Children(const xmlNode* parent, const char* name)
{
    std::vector<const xmlNode*> found;
    for (const xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
        if (Named(c, name))
            found.push_back(c);
    return found;
}

// Returns the first match or null. As a null parent is accepted, calls can be nested along a path,
// and a missing step anywhere on it comes out as null at the end.
const xmlNode* Child(const xmlNode* parent, const char* name)
{
    std::vector<const xmlNode*> found = Children(parent, name);
    return found.empty() ? nullptr : found.front();
}

// A missing node, a missing attribute and an empty attribute all give an empty string.
std::string Attr(const xmlNode* n, const char* name)
{
    if (!n)
        return "";
    xmlChar* value = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    // libxml2 returns a string the caller has to free, so it is copied first.
    xmlFree(value);
    return text;
}

// Gathers the text of the node and everything below it, then trims the white space at both ends.
// Text that is all white space becomes empty.
std::string Text(const xmlNode* n)
{
    if (!n)
        return "";
    xmlChar* value = xmlNodeGetContent(n);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    size_t first = text.find_first_not_of(" \t\r\n"), last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

std::vector<long> Integers(const std::string& text)
{
    std::vector<long> values;
    const char* p = text.c_str();
    char* end = nullptr;
    // When no number can be read, strtol leaves end at p and the loop stops. That happens at the
    // end of the text but also at the first thing that is not a number, so the caller has to check
    // how many values came back.
    for (long v = std::strtol(p, &end, 10); end != p; v = std::strtol(p, &end, 10)) {
        values.push_back(v);
        p = end;
    }
    return values;
}

// The source an input names, looked up among the mesh's sources.
const xmlNode* SourceOf(const xmlNode* mesh, const xmlNode* input)
{
    // A reference is written as # followed by the id, so the mark is removed before the ids are
    // compared.
    std::string id = Attr(input, "source");
    if (!id.empty() && id[0] == '#')
        id.erase(0, 1);
    for (const xmlNode* s : Children(mesh, "source"))
        if (Attr(s, "id") == id)
            return s;
    return nullptr;
}

const xmlNode* AccessorOf(const xmlNode* source) { return Child(Child(source, "technique_common"), "accessor"); }

// One to 16 letters and digits, starting with a letter.
bool IsShortName(const std::string& name)
{
    if (name.empty() || name.size() > 16 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

class ModelDocumentTest : public testing::TestWithParam<ModelRow>
{
};

TEST_P(ModelDocumentTest, HasTheLayoutTheLoaderReads)
{
    const ModelRow& row = GetParam();
    // An untextured model drops the image, the sampler chain and the third index of every corner,
    // so this decides several checks below.
    const bool textured = row.image[0] != '\0';
    XmlDoc xml(ResourcePath(row.file));
    ASSERT_TRUE(xml.doc) << row.file << " is missing or not XML";
    const xmlNode* root = xmlDocGetRootElement(xml.doc);
    ASSERT_TRUE(Named(root, "COLLADA"));
    // The namespace must exist before its address can be read.
    ASSERT_TRUE(root->ns);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->ns->href), "http://www.collada.org/2005/11/COLLADASchema");
    EXPECT_EQ(Attr(root, "version"), "1.4.1");
    const xmlNode* asset = Child(root, "asset");
    EXPECT_EQ(Text(Child(asset, "up_axis")), "Y_UP");
    EXPECT_EQ(Attr(Child(asset, "unit"), "meter"), "1");

    // The image, its surface and sampler, and the lambert diffuse using them.
    const xmlNode* effect = Child(Child(root, "library_effects"), "effect");
    // The path to the diffuse entry is walked with nested Child calls, so the one assertion on
    // diffuse covers every step of it.
    const xmlNode* profile = Child(effect, "profile_COMMON");
    const xmlNode* diffuse = Child(Child(Child(profile, "technique"), "lambert"), "diffuse");
    ASSERT_TRUE(diffuse) << "no lambert diffuse in the common profile";
    if (textured) {
        std::vector<const xmlNode*> images = Children(Child(root, "library_images"), "image");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(Text(Child(images[0], "init_from")), row.image);
        const xmlNode* texture = Child(diffuse, "texture");
        ASSERT_TRUE(texture);
        EXPECT_EQ(Attr(texture, "texcoord"), "UV0");
        const xmlNode *surface = nullptr, *sampler = nullptr;
        // A texture is reached through two parameters. The texture element names the sampler's
        // sid, the sampler names the surface's sid, and the surface names the image's id. The loop
        // finds both parameters, and the checks after it confirm that the names join up.
        for (const xmlNode* param : Children(profile, "newparam")) {
            if (Attr(param, "sid") == Attr(texture, "texture"))
                sampler = Child(param, "sampler2D");
            if (Child(param, "surface"))
                surface = param;
        }
        ASSERT_TRUE(sampler && surface);
        EXPECT_EQ(Text(Child(sampler, "source")), Attr(surface, "sid"));
        EXPECT_EQ(Text(Child(Child(surface, "surface"), "init_from")), Attr(images[0], "id"));
    } else {
        // The untextured arrow must have no image library at all and a plain white diffuse colour.
        EXPECT_FALSE(Child(root, "library_images"));
        EXPECT_FALSE(Child(diffuse, "texture"));
        EXPECT_EQ(Text(Child(diffuse, "color")), "1 1 1 1");
    }

    // One geometry, one mesh, one triangle set with the inputs in order.
    std::vector<const xmlNode*> geometries = Children(Child(root, "library_geometries"), "geometry");
    ASSERT_EQ(geometries.size(), 1u);
    std::vector<const xmlNode*> meshes = Children(geometries[0], "mesh");
    ASSERT_EQ(meshes.size(), 1u);
    const xmlNode* mesh = meshes[0];
    EXPECT_TRUE(Children(mesh, "polylist").empty() && Children(mesh, "polygons").empty() &&
                Children(mesh, "tristrips").empty() && Children(mesh, "lines").empty());
    std::vector<const xmlNode*> sets = Children(mesh, "triangles");
    ASSERT_EQ(sets.size(), 1u);
    const xmlNode* triangles = sets[0];
    std::vector<const xmlNode*> inputs = Children(triangles, "input");
    // Indices per corner: position, normal and, when textured, texture coordinate.
    const size_t stride = textured ? 3 : 2;
    ASSERT_EQ(inputs.size(), stride);
    const char* semantics[] = {"VERTEX", "NORMAL", "TEXCOORD"};
    std::vector<long> counts;
    for (size_t i = 0; i < stride; ++i) {
        EXPECT_EQ(Attr(inputs[i], "semantic"), semantics[i]);
        EXPECT_EQ(Attr(inputs[i], "offset"), std::to_string(i));
        const xmlNode* source = SourceOf(mesh, inputs[i]);
        // The VERTEX input leads to the vertices element, not to a source. That element's own
        // POSITION input names the source, so this case takes one more step.
        if (i == 0) {
            const xmlNode* vertices = Child(mesh, "vertices");
            ASSERT_EQ(Attr(inputs[0], "source"), "#" + Attr(vertices, "id"));
            std::vector<const xmlNode*> vertexInputs = Children(vertices, "input");
            ASSERT_EQ(vertexInputs.size(), 1u);
            EXPECT_EQ(Attr(vertexInputs[0], "semantic"), "POSITION");
            source = SourceOf(mesh, vertexInputs[0]);
        }
        ASSERT_TRUE(source) << semantics[i];
        const xmlNode* accessor = AccessorOf(source);
        EXPECT_EQ(Attr(accessor, "stride"), i == 2 ? "2" : "3") << semantics[i];
        // Kept as the upper limit for this input's indices further down. A missing count makes
        // std::stol throw, which GoogleTest reports as a failure.
        counts.push_back(std::stol(Attr(accessor, "count")));
        const xmlNode* array = Child(source, "float_array");
        // The array must hold exactly what its accessor reads: 100 positions of three components
        // need 300 floats.
        EXPECT_EQ(std::stol(Attr(array, "count")), counts.back() * (i == 2 ? 2 : 3));
    }
    if (textured) {
        EXPECT_EQ(Attr(inputs[2], "set"), "0");
    }
    // Neither the sources nor the inputs may carry vertex colours.
    for (const xmlNode* s : Children(mesh, "source")) {
        EXPECT_EQ(Attr(s, "id").find("color"), std::string::npos);
    }
    for (const xmlNode* in : inputs) {
        EXPECT_NE(Attr(in, "semantic"), "COLOR");
    }

    std::vector<long> p = Integers(Text(Child(triangles, "p")));
    const long count = std::stol(Attr(triangles, "count"));
    // Each triangle has three corners with stride indices each, so 200 textured triangles need 200
    // * 3 * 3 = 1800 numbers.
    ASSERT_EQ(p.size(), static_cast<size_t>(count) * 3 * stride);
    // Even with no vertex shared, every corner can then be numbered with 16 bits.
    EXPECT_LT(count * 3, 65536);
    for (size_t i = 0; i < p.size(); ++i) {
        ASSERT_GE(p[i], 0);
        // The inputs take turns in the list, so the remainder tells which one an index belongs to.
        // With a stride of 3, entry 7 has remainder 1 and must lie within the normals.
        ASSERT_LT(p[i], counts[i % stride]) << "index " << i << " outside its accessor";
    }

    // One plain node with the one geometry instance and its material.
    const xmlNode* scene = Child(Child(root, "library_visual_scenes"), "visual_scene");
    std::vector<const xmlNode*> nodes = Children(scene, "node");
    ASSERT_EQ(nodes.size(), 1u);
    const xmlNode* node = nodes[0];
    EXPECT_TRUE(IsShortName(Attr(node, "name"))) << Attr(node, "name");
    EXPECT_NE(Attr(node, "name"), "Arrow");
    // The node may not move, turn or scale the mesh, nor hold child nodes, so the positions in the
    // file are the model's final ones.
    for (const char* transform : {"translate", "rotate", "scale", "matrix", "lookat", "skew", "node"}) {
        EXPECT_TRUE(Children(node, transform).empty()) << transform;
    }
    std::vector<const xmlNode*> instances = Children(node, "instance_geometry");
    ASSERT_EQ(instances.size(), 1u);
    // The remaining checks follow the links by id: node to geometry, material symbol to triangles,
    // material target to the library, and scene to visual scene.
    EXPECT_EQ(Attr(instances[0], "url"), "#" + Attr(geometries[0], "id"));
    const xmlNode* bound =
        Child(Child(Child(instances[0], "bind_material"), "technique_common"), "instance_material");
    ASSERT_TRUE(bound);
    EXPECT_EQ(Attr(bound, "symbol"), Attr(triangles, "material"));
    EXPECT_EQ(Attr(bound, "target"), "#" + Attr(Child(Child(root, "library_materials"), "material"), "id"));
    EXPECT_EQ(Attr(Child(Child(root, "scene"), "instance_visual_scene"), "url"), "#" + Attr(scene, "id"));
}

// ---- the model as the game gets it from the model cache ----

struct Triangle
{
    // Kept in index order, because the order of the corners decides which way the face points.
    std::array<Vec, 3> p, n;
    std::array<std::array<double, 2>, 3> uv;
    Vec face;  // not normalised
};

// What one load gave: the node tree, the nodes that carry a mesh, all node names, the logged
// errors, the triangles with their corners filled in, and the bounding box.
struct Loaded
{
    std::shared_ptr<CSceneNode> tree;
    std::vector<std::shared_ptr<CMeshNode>> meshNodes;
    std::vector<std::string> names;
    std::string errors;  // level-3 lines of the load
    std::vector<Triangle> triangles;
    // The box starts inside out, so the first vertex replaces both ends.
    Vec lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
};

// Visits the node and then its children, depth first. Every name is recorded, but only nodes that
// really hold a mesh join meshNodes.
void Walk(const std::shared_ptr<CSceneNode>& node, Loaded& out)
{
    out.names.push_back(node->m_name);
    if (auto mesh = std::dynamic_pointer_cast<CMeshNode>(node); mesh && mesh->m_mesh)
        out.meshNodes.push_back(mesh);
    for (const auto& child : node->m_children)
        Walk(child, out);
}

class ModelContractTest : public testing::TestWithParam<ModelRow>
{
protected:
    // Loads the model and unpacks its indexed mesh into plain triangles. If loading fails, or
    // there is not exactly one mesh node, the triangles stay empty; the tests check for that first
    // and fail there.
    void SetUp() override
    {
        // An empty cache makes FindMesh read the file instead of returning an earlier test's
        // model.
        g_meshManager.Clear();
        test::LogCapture log;
        test::ScopedGlobal<uint8_t> errorsOnly(Logging::filter, 3);
        m_model.tree = g_meshManager.FindMesh(GetParam().file);
        m_model.errors = log.Text();
        if (!m_model.tree)
            return;
        Walk(m_model.tree, m_model);
        if (m_model.meshNodes.size() != 1)
            return;
        const CMesh& mesh = *m_model.meshNodes[0]->m_mesh;
        const std::vector<float>& v = *mesh.m_vertices;
        const std::vector<float>& n = *mesh.m_normals;
        const std::vector<float>& uv = *mesh.m_uvs;
        const std::vector<uint16_t>& index = *mesh.m_indices;
        // Three indices make a triangle; one or two left over at the end would be skipped.
        for (size_t t = 0; t + 2 < index.size(); t += 3) {
            Triangle tri;
            for (size_t k = 0; k < 3; ++k) {
                // One index serves all three arrays, with three floats each for position and
                // normal and two for the texture coordinate. Index 10 reads floats 30 to 32 and 20
                // to 21.
                const size_t i = index[t + k];
                tri.p[k] = {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
                tri.n[k] = {n[3 * i], n[3 * i + 1], n[3 * i + 2]};
                tri.uv[k] = {uv[2 * i], uv[2 * i + 1]};
                for (int a = 0; a < 3; ++a) {
                    m_model.lo[a] = std::min(m_model.lo[a], tri.p[k][a]);
                    m_model.hi[a] = std::max(m_model.hi[a], tri.p[k][a]);
                }
            }
            // The cross product of two edges from the first corner, so it follows the winding and
            // not the stored normals.
            tri.face = Cross(Sub(tri.p[1], tri.p[0]), Sub(tri.p[2], tri.p[0]));
            m_model.triangles.push_back(tri);
        }
    }
    void TearDown() override { g_meshManager.Clear(); }

    // Loads from the real resource folder with textures that need no GL.
    test::ScopedGlobal<std::string> m_dataPath{g_dataPath, std::string(FLAK_RESOURCE_DIR)};
    test::FactoryGuard m_factory;
    test::FakeTextures m_textures;
    Loaded m_model;
};

TEST_P(ModelContractTest, LoadsAsOneMeshWithItsImage)
{
    const ModelRow& row = GetParam();
    ASSERT_TRUE(m_model.tree) << row.file << " did not load";
    EXPECT_EQ(m_model.errors, "") << row.file;
    ASSERT_EQ(m_model.meshNodes.size(), 1u);
    // The gun names its own copy "Arrow" and finds it by that name.
    EXPECT_EQ(std::count(m_model.names.begin(), m_model.names.end(), "Arrow"), 0);
    const CMesh& mesh = *m_model.meshNodes[0]->m_mesh;
    ASSERT_TRUE(mesh.m_vertices && mesh.m_normals && mesh.m_uvs && mesh.m_indices);
    // m_numVertices counts triangle corners, while the vertex arrays hold fewer entries because
    // corners share them.
    EXPECT_EQ(mesh.m_numVertices % 3, 0);
    EXPECT_LT(mesh.m_numVertices, 65536);
    // One index per corner, each naming a stored vertex; no vertex is stored twice.
    ASSERT_EQ(mesh.m_indices->size(), size_t(mesh.m_numVertices));
    // Three floats make one stored position, and the normals and texture coordinates must match
    // that number.
    const size_t stored = mesh.m_vertices->size() / 3;
    EXPECT_EQ(mesh.m_normals->size(), 3 * stored);
    EXPECT_EQ(mesh.m_uvs->size(), 2 * stored);
    EXPECT_LT(stored, size_t(mesh.m_numVertices)) << "corners shared between triangles are one vertex";
    for (uint16_t index : *mesh.m_indices)
        ASSERT_LT(index, stored);
    std::set<std::vector<float>> distinct;
    for (size_t i = 0; i < stored; ++i) {
        // All eight floats of a vertex form the key. Two vertices at one place with different
        // normals or texture coordinates are therefore distinct and allowed; exact copies shrink
        // the set and fail.
        std::vector<float> key(mesh.m_vertices->begin() + long(3 * i), mesh.m_vertices->begin() + long(3 * i + 3));
        key.insert(key.end(), mesh.m_normals->begin() + long(3 * i), mesh.m_normals->begin() + long(3 * i + 3));
        key.insert(key.end(), mesh.m_uvs->begin() + long(2 * i), mesh.m_uvs->begin() + long(2 * i + 2));
        distinct.insert(key);
    }
    EXPECT_EQ(distinct.size(), stored);
    const size_t count = m_model.triangles.size();
    if (row.kind == Kind::Dome) {
        // From -30 to 85 degrees there are 115 / 5 = 23 bands of 48 quads, two triangles each, and
        // the last 5 degrees close with 48 triangles: 2208 + 48 = 2256.
        EXPECT_EQ(count, 23u * 48u * 2u + 48u);  // rings every 5 degrees and the zenith fan
    } else {
        EXPECT_TRUE(count >= 200 && count <= 2000) << count << " triangles";
    }
    ASSERT_TRUE(mesh.m_material);
    // White at full alpha, so the material adds no tint of its own.
    EXPECT_EQ(mesh.m_material->m_diffuse, 0xFFFFFFFFu);
    if (row.image[0] == '\0') {
        EXPECT_FALSE(mesh.m_material->m_texture);
    } else {
        ASSERT_TRUE(mesh.m_material->m_texture);
        EXPECT_EQ(mesh.m_material->m_texture->GetName(), row.image);
    }
}

TEST_P(ModelContractTest, HasItsSizeAndFacesItsWay)
{
    const ModelRow& row = GetParam();
    ASSERT_FALSE(m_model.triangles.empty());
    for (int a = 0; a < 3; ++a) {
        // The tolerance is 2 percent of the extent itself: 0.8 for a span of 40, but 0.012 for a
        // width of 0.6.
        EXPECT_NEAR(m_model.hi[a] - m_model.lo[a], row.size[a], 0.02 * row.size[a]) << "axis " << a;
    }

    // The vertex with the largest (or smallest) value along an axis.
    auto extreme = [&](const std::function<double(const Vec&)>& key) {
        // Starts from a real vertex, and a tie keeps the one found first. To get the smallest
        // value, callers negate the key.
        Vec best = m_model.triangles[0].p[0];
        for (const Triangle& t : m_model.triangles)
            for (const Vec& p : t.p)
                if (key(p) > key(best))
                    best = p;
        return best;
    };
    // Every vertex within a hair of the widest reach, by the measure.
    auto widest = [&](const std::function<double(const Vec&)>& key) {
        // Starting at zero works because both measures used with it are never negative.
        double most = 0.0;
        for (const Triangle& t : m_model.triangles)
            for (const Vec& p : t.p)
                most = std::max(most, key(p));
        // A second pass collects all the vertices that share the greatest reach, since a symmetric
        // model has several and each of them must lie at the right end.
        std::vector<Vec> found;
        for (const Triangle& t : m_model.triangles)
            for (const Vec& p : t.p)
                if (key(p) >= most - 1e-4)
                    found.push_back(p);
        return found;
    };
    const auto x = [](const Vec& p) { return std::fabs(p[0]); };
    // Distance from the z axis, the line a missile, bomb or arrow is built around.
    const auto radial = [](const Vec& p) { return std::hypot(p[0], p[1]); };
    const auto onAxis = [](const Vec& p) { return std::fabs(p[0]) < 0.05 && std::fabs(p[1]) < 0.05; };

    switch (row.kind) {
    case Kind::Aircraft: {
        // Aircraft fly towards +z. The foremost vertex may be off centre by 5 percent of the span,
        // which is 2 units for a span of 40.
        const Vec nose = extreme([](const Vec& p) { return p[2]; });
        EXPECT_LE(std::fabs(nose[0]), 0.05 * row.size[0]) << "the nose is not on the centre line";
        // The highest point is taken to be the fin, so it has to lie behind the origin.
        const Vec top = extreme([](const Vec& p) { return p[1]; });
        EXPECT_LT(top[2], 0.0) << "the fin is not at the tail";
        break;
    }
    case Kind::Missile: {
        // Missiles point the other way from the rest, with the nose at the lowest z and the fins
        // at positive z.
        EXPECT_TRUE(onAxis(extreme([](const Vec& p) { return -p[2]; }))) << "the nose (-z) is off the axis";
        // Width is measured both sideways and around the axis, and the widest vertices must be at
        // the tail by either measure.
        for (const auto& key : {std::function<double(const Vec&)>(x), std::function<double(const Vec&)>(radial)}) {
            for (const Vec& p : widest(key)) {
                EXPECT_GT(p[2], 0.0) << "the fins are not at the tail";
            }
        }
        break;
    }
    case Kind::Bomb:
    case Kind::Arrow: {
        EXPECT_TRUE(onAxis(extreme([](const Vec& p) { return p[2]; }))) << "the tip (+z) is off the axis";
        for (const auto& key : {std::function<double(const Vec&)>(x), std::function<double(const Vec&)>(radial)})
            for (const Vec& p : widest(key)) {
                // Bomb and arrow both point to +z but differ in where they are widest: the bomb at
                // its tail fins, the arrow at its head.
                if (row.kind == Kind::Bomb) {
                    EXPECT_LT(p[2], 0.0) << "the tail fins are not the widest part";
                } else {
                    EXPECT_GT(p[2], 0.0) << "the head is not the widest part";
                }
            }
        break;
    }
    case Kind::Dome: {
        double lowest = 90.0;
        for (const Triangle& t : m_model.triangles)
            for (const Vec& p : t.p) {
                ASSERT_NEAR(Length(p), 1000.0, 1.0);
                // Height over distance is the sine of the elevation. The clamp catches a ratio
                // that rounding has pushed just past 1, for which asin would return NaN.
                lowest = std::min(lowest, std::asin(std::clamp(p[1] / Length(p), -1.0, 1.0)) * 180.0 /
                                              std::numbers::pi);
            }
        EXPECT_NEAR(lowest, -30.0, 0.01);
        break;
    }
    }
}

TEST_P(ModelContractTest, NormalsAgreeWithTheWinding)
{
    const ModelRow& row = GetParam();
    ASSERT_FALSE(m_model.triangles.empty());
    double volume = 0.0;
    for (const Triangle& t : m_model.triangles) {
        const double area = Length(t.face);
        // Stops on a triangle without area before the division below. The value is really twice
        // the area, which makes no difference to a zero test or to the scaling.
        ASSERT_GT(area, 1e-12) << "degenerate triangle";
        const Vec face{t.face[0] / area, t.face[1] / area, t.face[2] / area};
        for (const Vec& n : t.n) {
            ASSERT_NEAR(Length(n), 1.0, 1e-3);
            // The cosine of the angle between them, so a smoothed normal may lean up to about 75
            // degrees from its face but no further.
            ASSERT_GT(Dot(n, face), 0.25) << "a stored normal points against its triangle";
        }
        // The signed volume of the tetrahedron from the origin to this triangle. Over a closed
        // surface the parts outside the model cancel and the sum is its volume: positive if the
        // faces wind outward, negative if inward.
        volume += Dot(t.p[0], Cross(t.p[1], t.p[2])) / 6.0;
        if (row.kind == Kind::Dome) {
            const Vec centroid{(t.p[0][0] + t.p[1][0] + t.p[2][0]) / 3.0, (t.p[0][1] + t.p[1][1] + t.p[2][1]) / 3.0,
                               (t.p[0][2] + t.p[1][2] + t.p[2][2]) / 3.0};
            // Seen from the origin, the centroid is the outward direction, so a negative product
            // means the face looks inward, to where the viewer is.
            ASSERT_LT(Dot(face, centroid), 0.0) << "a sky triangle faces away from the centre";
            for (size_t k = 0; k < 3; ++k) {
                // Each normal must point back at the centre to within about 2.6 degrees, since cos
                // 2.6 is roughly 0.999.
                ASSERT_LT(Dot(t.n[k], t.p[k]) / Length(t.p[k]), -0.999) << "a sky normal misses the centre";
            }
        }
    }
    // Closed and facing outward: the surfaces enclose a positive volume (the
    // dome is seen from inside).
    if (row.kind == Kind::Dome) {
        // The dome is open below, so this is no true volume, but every inward-facing triangle adds
        // a negative part.
        EXPECT_LT(volume, 0.0);
    } else {
        EXPECT_GT(volume, 0.0);
    }
}

TEST_P(ModelContractTest, TextureCoordinatesFollowTheImageLayout)
{
    const ModelRow& row = GetParam();
    ASSERT_FALSE(m_model.triangles.empty());
    // A model without an image still has texture coordinates, all of them zero, so the array keeps
    // one pair per vertex.
    if (row.image[0] == '\0') {
        for (const Triangle& t : m_model.triangles) {
            for (const auto& uv : t.uv) {
                ASSERT_TRUE(uv[0] == 0.0 && uv[1] == 0.0);
            }
        }
        return;
    }
    const double tolerance = 1e-4;
    const double length = m_model.hi[2] - m_model.lo[2];
    for (const Triangle& t : m_model.triangles) {
        for (size_t k = 0; k < 3; ++k) {
            ASSERT_GE(t.uv[k][0], 0.0);
            ASSERT_LE(t.uv[k][0], 1.0);
            ASSERT_GE(t.uv[k][1], 0.0);
            ASSERT_LE(t.uv[k][1], 1.0);
        }
        // Each kind has its own mapping, worked out again here from the positions and compared
        // with the stored coordinates.
        switch (row.kind) {
        case Kind::Dome:
            for (size_t k = 0; k < 3; ++k) {
                const Vec& p = t.p[k];
                const double zenith = std::acos(std::clamp(p[1] / Length(p), -1.0, 1.0));
                // Distance from the image's centre grows evenly with the angle from the zenith and
                // reaches 1 at 120 degrees, the dome's lower edge. The horizon, at 90 degrees,
                // lies at 0.75; towards +x that gives u = (512 - 384) / 1024 = 0.125 and v = 0.5.
                const double rho = zenith / (120.0 * std::numbers::pi / 180.0);
                const double h = std::hypot(p[0], p[2]);
                // At the zenith there is no horizontal direction, so both parts become 0 and the
                // point maps to the middle of the image.
                const double hx = h > 0.0 ? p[0] / h : 0.0, hz = h > 0.0 ? p[2] / h : 0.0;
                ASSERT_NEAR(t.uv[k][0], (512.0 - 512.0 * rho * hx) / 1024.0, tolerance);
                ASSERT_NEAR(t.uv[k][1], (512.0 + 512.0 * rho * hz) / 1024.0, tolerance);
            }
            break;
        case Kind::Aircraft: {
            const double span = row.size[0], len = row.size[2];
            // The sign of the face's y decides which half of the skin is used, so it must not be
            // so close to zero that rounding could change it.
            ASSERT_GT(std::fabs(t.face[1]), 1e-5 * Length(t.face)) << "a face too upright to pick a skin half";
            // Faces looking up use v from 0 to 0.5, those looking down use 0.5 to 1.
            const double half = t.face[1] > 0.0 ? 0.0 : 0.5;
            for (size_t k = 0; k < 3; ++k) {
                // The skin is laid on flat from above or below. For a span of 40, x = 20 gives u =
                // 0 and x = -20 gives u = 1. Along the length, the nose is at the start of its
                // half and the tail at the end.
                ASSERT_NEAR(t.uv[k][0], (0.5 * span - t.p[k][0]) / span, tolerance);
                ASSERT_NEAR(t.uv[k][1], 0.5 * (0.5 * len - t.p[k][2]) / len + half, tolerance);
            }
            break;
        }
        case Kind::Missile:
        case Kind::Bomb: {
            // Azimuths of the corners off the axis; -1 on the seam, -2 on the axis.
            std::array<double, 3> azimuth{};
            bool pastHalf = false;
            for (size_t k = 0; k < 3; ++k) {
                const Vec& p = t.p[k];
                // Measured from the nose in both cases: a missile's nose has the lowest z, a
                // bomb's the highest.
                const double along = row.kind == Kind::Missile ? p[2] - m_model.lo[2] : m_model.hi[2] - p[2];
                ASSERT_NEAR(t.uv[k][1], along / length, tolerance);
                // A point on the axis has no direction around it, so it is marked here and checked
                // after the others.
                if (std::hypot(p[0], p[1]) < 1e-5) {
                    azimuth[k] = -2.0;
                    continue;
                }
                // The angle starts at +y and grows towards +x, so +x is at 90 degrees and maps to
                // u = 0.25. Negative angles are then moved into 180 to 360.
                double a = std::atan2(p[0], p[1]) * 180.0 / std::numbers::pi;
                a = a < 0.0 ? a + 360.0 : a;
                // An angle near 0 and one near 360 are the same place, where the image's left and
                // right edges meet, so the position alone cannot tell which u is right.
                azimuth[k] = a < 1e-3 || a > 360.0 - 1e-3 ? -1.0 : a;
                pastHalf = pastHalf || (azimuth[k] >= 0.0 && a > 180.0);
            }
            double sum = 0.0;
            int offAxis = 0;
            for (size_t k = 0; k < 3; ++k) {
                if (azimuth[k] == -2.0)
                    continue;
                // On the seam a triangle reaching round from -x ends at u = 1,
                // one from +x starts at u = 0.
                const double expected = azimuth[k] >= 0.0 ? azimuth[k] / 360.0 : pastHalf ? 1.0 : 0.0;
                ASSERT_NEAR(t.uv[k][0], expected, tolerance) << "azimuth " << azimuth[k];
                sum += t.uv[k][0];
                ++offAxis;
            }
            // Also keeps the division by offAxis below from being a division by zero.
            ASSERT_GT(offAxis, 0) << "a triangle on the axis";
            // Corners on the axis take their triangle's azimuth.
            for (size_t k = 0; k < 3; ++k) {
                if (std::hypot(t.p[k][0], t.p[k][1]) < 1e-5) {
                    // The tip's u is the average of the other corners: with corners at 30 and 60
                    // degrees, (0.0833 + 0.1667) / 2 = 0.125.
                    ASSERT_NEAR(t.uv[k][0], sum / offAxis, tolerance);
                }
            }
            break;
        }
        case Kind::Arrow:
            break;
        }
    }
}

// Both suites take the same table, so a new row in kModels gets the document checks and the
// loading checks together.
INSTANTIATE_TEST_SUITE_P(Models, ModelDocumentTest, testing::ValuesIn(kModels), RowName<ModelRow>);
INSTANTIATE_TEST_SUITE_P(Models, ModelContractTest, testing::ValuesIn(kModels), RowName<ModelRow>);

TEST(ModelImagesTest, EveryNamedImageShips)
{
    for (const ModelRow& row : kModels) {
        if (row.image[0] != '\0') {
            EXPECT_TRUE(std::filesystem::is_regular_file(ResourcePath(row.image))) << row.image << " for " << row.file;
        }
    }
    // The bosses re-skin the first mesh node of the two airframes.
    for (const char* reskin : {"boss.png", "f-22boss.png"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(ResourcePath(reskin))) << reskin;
    }
}

}  // namespace
