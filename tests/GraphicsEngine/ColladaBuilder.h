/*
 * Builds XML by joining strings from the inside out: sources and inputs form a mesh, meshes go
 * into geometries, instances into nodes, and Doc::Text wraps the results in their libraries.
 * Pieces refer to each other by id, and neither ids nor counts are checked, so a test can also
 * build a document that contradicts itself. Values go in unescaped, so callers pass text that is
 * already valid XML. LoadText writes the result to disk, runs CColladaMeshLoader on it and returns
 * a Loaded for the test to query.
 */
#pragma once
// Small COLLADA documents for the loader tests, built from pieces:
//   dae::Doc doc;
//   doc.geometries = dae::TriangleGeometry("Tri");
//   doc.nodes = dae::Node("Gun", dae::Instance("Tri"));
//   std::string text = doc.Text();
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GraphicsEngine/ColladaLoader.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "support/FakeTexture.h"
#include "support/PngWriter.h"
#include "support/TestSupport.h"

namespace dae {

// The five arrays and the corner count of two meshes, floats bit for bit
// (-0 and 0 are different vertices).
inline void ExpectSameMeshArrays(const CMesh& a, const CMesh& b)
{
    // ASSERT leaves this function only; the calling test carries on after a mismatch.
    ASSERT_EQ(a.m_numVertices, b.m_numVertices);
    // Has to come before the compares, which dereference all ten pointers.
    ASSERT_TRUE(a.m_indices && b.m_indices && a.m_vertices && b.m_vertices && a.m_normals && b.m_normals &&
                a.m_uvs && b.m_uvs && a.m_colors && b.m_colors);
    EXPECT_EQ(*a.m_indices, *b.m_indices);
    // Copies the floats into integers, because comparing them as floats would call -0 and 0 equal
    // and a NaN unequal to itself.
    auto bits = [](const std::vector<float>& v) {
        std::vector<uint32_t> out(v.size());
        std::memcpy(out.data(), v.data(), v.size() * sizeof(float));
        return out;
    };
    EXPECT_EQ(bits(*a.m_vertices), bits(*b.m_vertices));
    EXPECT_EQ(bits(*a.m_normals), bits(*b.m_normals));
    EXPECT_EQ(bits(*a.m_uvs), bits(*b.m_uvs));
    EXPECT_EQ(*a.m_colors, *b.m_colors);
}

inline std::string Floats(const std::vector<float>& values)
{
    std::string text;
    for (float v : values) {
        if (!text.empty())
            text += ' ';
        char buffer[32];
        // Nine significant digits bring any finite float back to the same bits when parsed; 0.1f
        // becomes 0.100000001. The longest such text fits the buffer easily.
        std::snprintf(buffer, sizeof buffer, "%.9g", double(v));
        text += buffer;
    }
    return text;
}

// A <source> over its own float_array; values written as given.
inline std::string SourceText(const std::string& id, const std::string& values, int count, int stride,
                              const std::string& arrayCount = "")
{
    // An empty arrayCount means count x stride, so 3 and 3 give 9. Passing one lets the
    // float_array state a count that disagrees with its values or is not a number. The accessor
    // lists a single param whatever the stride.
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-array\" count=\"" +
           (arrayCount.empty() ? std::to_string(count * stride) : arrayCount) + "\">" + values +
           "</float_array><technique_common><accessor source=\"#" + id + "-array\" count=\"" +
           std::to_string(count) + "\" stride=\"" + std::to_string(stride) +
           "\"><param name=\"X\" type=\"float\"/></accessor></technique_common></source>";
}

inline std::string Source(const std::string& id, const std::vector<float>& values, int stride)
{
    // The division rounds down: 9 values at stride 3 make 3 elements, and a tenth value would be
    // written but not counted. The stride must not be zero.
    return SourceText(id, Floats(values), static_cast<int>(values.size()) / stride, stride);
}

inline std::string Vertices(const std::string& id, const std::string& inputs)
{
    return "<vertices id=\"" + id + "\">" + inputs + "</vertices>";
}

inline std::string SharedInput(const std::string& semantic, const std::string& source)
{
    // Has no offset, as inputs inside <vertices> take their index from the VERTEX input of the
    // polygon set.
    return "<input semantic=\"" + semantic + "\" source=\"#" + source + "\"/>";
}

inline std::string Input(const std::string& semantic, const std::string& source, int offset, int set = -1)
{
    // A negative set leaves the attribute out; set 0 is written, so the two cases stay distinct.
    return "<input semantic=\"" + semantic + "\" source=\"#" + source + "\" offset=\"" + std::to_string(offset) +
           "\"" + (set >= 0 ? " set=\"" + std::to_string(set) + "\"" : "") + "/>";
}

inline std::string Triangles(const std::string& material, int count, const std::string& inputs, const std::string& p)
{
    // The count is written as given and not worked out from p, so the caller keeps them in step or
    // makes them differ on purpose.
    return "<triangles material=\"" + material + "\" count=\"" + std::to_string(count) + "\">" + inputs + "<p>" + p +
           "</p></triangles>";
}

inline std::string Geometry(const std::string& id, const std::string& meshBody)
{
    return "<geometry id=\"" + id + "\" name=\"" + id + "\"><mesh>" + meshBody + "</mesh></geometry>";
}

// One triangle (0,0,0) (1,0,0) (0,1,0) facing +z, with normals, per set given.
inline std::string TriangleMesh(const std::string& id, int sets = 1, const std::string& material = "mat")
{
    std::string body = Source(id + "-pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) + Source(id + "-nrm", {0, 0, 1}, 3) +
                       Vertices(id + "-vtx", SharedInput("POSITION", id + "-pos"));
    // The indices are pairs of position and normal: (0,0) (1,0) (2,0), three corners sharing
    // normal 0. Every set repeats the same triangle over the same sources and material, and zero
    // sets leave a mesh with sources but no faces.
    for (int s = 0; s < sets; ++s)
        body += Triangles(material, 1, Input("VERTEX", id + "-vtx", 0) + Input("NORMAL", id + "-nrm", 1),
                          "0 0 1 0 2 0");
    return body;
}

inline std::string TriangleGeometry(const std::string& id, int sets = 1, const std::string& material = "mat")
{
    return Geometry(id, TriangleMesh(id, sets, material));
}

// <instance_geometry> binding symbol -> material id for each pair.
inline std::string Instance(const std::string& geometry,
                            const std::vector<std::pair<std::string, std::string>>& bindings = {{"mat", "Mat"}})
{
    std::string text = "<instance_geometry url=\"#" + geometry + "\">";
    // With no bindings the whole <bind_material> is left out, not written empty. The default pair
    // ties the symbol used by TriangleMesh to the material that Doc defines.
    if (!bindings.empty()) {
        text += "<bind_material><technique_common>";
        for (const auto& [symbol, target] : bindings)
            text += "<instance_material symbol=\"" + symbol + "\" target=\"#" + target + "\"/>";
        text += "</technique_common></bind_material>";
    }
    return text + "</instance_geometry>";
}

inline std::string Node(const std::string& name, const std::string& inner)
{
    // The id and the name differ on purpose of lookup: "Gun" gets the id "Gun-node", so a search
    // by one does not match the other.
    return "<node id=\"" + name + "-node\" name=\"" + name + "\">" + inner + "</node>";
}

inline std::string Material(const std::string& id, const std::string& effect)
{
    return "<material id=\"" + id + "\"><instance_effect url=\"#" + effect + "\"/></material>";
}

inline std::string Image(const std::string& id, const std::string& file)
{
    return "<image id=\"" + id + "\"><init_from>" + file + "</init_from></image>";
}

// An effect whose diffuse texture goes through sampler and surface to image.
inline std::string SamplerEffect(const std::string& id, const std::string& image)
{
    // The texture names "samp", whose source is "surf", whose init_from is the image id. Both sids
    // are the same in every effect built here, so with several effects in one document they have
    // to be resolved within their own effect.
    return "<effect id=\"" + id + "\"><profile_COMMON>"
           "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>" + image + "</init_from></surface></newparam>"
           "<newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D></newparam>"
           "<technique sid=\"common\"><phong><diffuse><texture texture=\"samp\" texcoord=\"UV\"/></diffuse>"
           "</phong></technique></profile_COMMON></effect>";
}

// An effect whose texture names the image directly.
inline std::string DirectEffect(const std::string& id, const std::string& image)
{
    return "<effect id=\"" + id + "\"><profile_COMMON><technique sid=\"common\"><lambert><diffuse>"
           "<texture texture=\"" + image + "\" texcoord=\"UV\"/></diffuse></lambert></technique>"
           "</profile_COMMON></effect>";
}

inline std::string ColourEffect(const std::string& id)
{
    return "<effect id=\"" + id + "\"><profile_COMMON><technique sid=\"common\"><lambert><diffuse>"
           "<color>1 0 0 1</color></diffuse></lambert></technique></profile_COMMON></effect>";
}

// The defaults link up as they stand: node Gun instances Tri, whose symbol mat is bound to Mat,
// which uses Fx. A test that replaces one member must keep the ids the others refer to, unless a
// dangling reference is what it wants.
struct Doc
{
    std::string prolog;  // e.g. a DOCTYPE
    std::string images;
    std::string effects = ColourEffect("Fx");
    std::string materials = Material("Mat", "Fx");
    std::string geometries = TriangleGeometry("Tri");
    std::string nodes = Node("Gun", Instance("Tri"));
    // False leaves the visual scene defined but not instantiated.
    bool withScene = true;

    std::string Text() const
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + prolog +
                           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">";
        // Images and geometries lose their library element when empty, while effects and materials
        // keep theirs even with nothing inside.
        if (!images.empty())
            text += "<library_images>" + images + "</library_images>";
        text += "<library_effects>" + effects + "</library_effects>";
        text += "<library_materials>" + materials + "</library_materials>";
        if (!geometries.empty())
            text += "<library_geometries>" + geometries + "</library_geometries>";
        text += "<library_visual_scenes><visual_scene id=\"Scene\" name=\"Scene\">" + nodes +
                "</visual_scene></library_visual_scenes>";
        if (withScene)
            text += "<scene><instance_visual_scene url=\"#Scene\"/></scene>";
        return text + "</COLLADA>\n";
    }
};

// The shared fake textures at 16 x 16, in a factory of their own for the scope.
class NameTextures
{
public:
    NameTextures() { m_textures.SetDefaultSize(16, 16); }

    const std::vector<std::string>& Requests() const { return m_textures.Requests(); }
    void MarkMissing(const std::string& name) { m_textures.MarkMissing(name); }

private:
    // Members are built in this order and destroyed in reverse, so the fakes are gone before the
    // guard ends.
    test::FactoryGuard m_factory;
    test::FakeTextures m_textures;
};

// What a load gave: the tree and everything printed meanwhile.
struct Loaded
{
    // May be null; the helpers below then report nothing found instead of dereferencing it.
    std::shared_ptr<CSceneNode> root;
    std::string log;

    bool Logged(const std::string& piece) const { return log.find(piece) != std::string::npos; }

    std::shared_ptr<CMeshNode> MeshNode(const std::string& name) const
    {
        // Null covers both a name that is not in the tree and a node of another type.
        return root ? std::dynamic_pointer_cast<CMeshNode>(root->FindNode(name)) : nullptr;
    }
    std::shared_ptr<CMesh> Mesh(const std::string& name) const
    {
        std::shared_ptr<CMeshNode> node = MeshNode(name);
        return node ? node->m_mesh : nullptr;
    }
    size_t CountMeshNodes() const
    {
        size_t count = 0;
        if (root)
            root->FindNodeIf([&count](const CSceneNode& n) {
                // Adds 1 for a mesh node and 0 otherwise. Returning false keeps the search from
                // stopping at a match, so it goes through the whole tree.
                count += dynamic_cast<const CMeshNode*>(&n) != nullptr;
                return false;
            });
        return count;
    }
};

// Loads text as "m.dae" from the resource folder of the scope.
inline Loaded LoadText(const test::TempDataPath& data, const std::string& text, const std::string& file = "m.dae")
{
    // EXPECT is used because ASSERT does not compile in a function that returns a value.
    EXPECT_TRUE(test::WriteFile(data.File(file), text));
    // googletest allows one stdout capture at a time, so a caller must not have its own running
    // here.
    testing::internal::CaptureStdout();
    Loaded loaded;
    CColladaMeshLoader loader;
    loaded.root = loader.Load(file);
    loaded.log = testing::internal::GetCapturedStdout();
    return loaded;
}

}  // namespace dae
