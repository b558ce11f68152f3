// Files written by other exporters (3ds Max, Blender, Cinema 4D, ...), from
// Debian's assimp-testmodels: each loads without a crash, and the triangles
// loaded are the ones the file holds in the sets the loader reads
// (triangles, polylist and polygons under instance_geometry), counted here
// straight from the file's <p> and <vcount> data.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "ColladaBuilder.h"
#include "GraphicsEngine/ColladaDocument.h"

namespace {

const char* const kFolder = "/usr/share/assimp/models/Collada";

std::string Name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

std::string Attribute(const xmlNode* node, const char* name)
{
    // xmlGetProp returns a copy that the caller frees, so the text is taken over first. A missing
    // attribute reads the same as an empty one.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::vector<long long> Numbers(const xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::istringstream in(content ? reinterpret_cast<const char*>(content) : "");
    xmlFree(content);
    std::vector<long long> values;
    // Reading stops at the first token that is not an integer, and whatever follows it is not
    // counted.
    for (long long v; in >> v;)
        values.push_back(v);
    return values;
}

// Looks at direct children only and keeps document order. An empty name matches every element, and
// a null parent gives an empty list.
std::vector<const xmlNode*> Elements(const xmlNode* parent, const std::string& name)
{
    std::vector<const xmlNode*> found;
    for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && (name.empty() || Name(child) == name))
            found.push_back(child);
    return found;
}

// Triangles of one polygon set once its faces are cut into fans.
long long SetTriangles(const xmlNode* set)
{
    // Other kinds of element, such as sources, lines or strips, fall through and count as zero, so
    // the caller can pass every child of a mesh.
    const std::string kind = Name(set);
    if (kind == "triangles")
        return std::stoll(Attribute(set, "count"));
    long long triangles = 0;
    if (kind == "polylist") {
        // A face of n corners gives n - 2 triangles: a vcount of "4 3 2" adds 2 + 1 + 0.
        for (const xmlNode* vcount : Elements(set, "vcount"))
            for (long long n : Numbers(vcount))
                triangles += n >= 3 ? n - 2 : 0;
    } else if (kind == "polygons") {
        // Inputs may share an offset, so the numbers per corner are the highest offset plus one,
        // not the number of inputs. With offsets 0, 1 and 2, a p of 12 numbers has 4 corners and
        // gives 2 triangles.
        long long stride = 0;
        for (const xmlNode* input : Elements(set, "input"))
            stride = std::max(stride, std::stoll(Attribute(input, "offset")) + 1);
        std::vector<const xmlNode*> ps = Elements(set, "p");
        // A polygon with holes keeps its outline in a p inside ph. Only that outline is counted;
        // the h elements are ignored.
        for (const xmlNode* ph : Elements(set, "ph"))
            for (const xmlNode* p : Elements(ph, "p"))
                ps.push_back(p);
        for (const xmlNode* p : ps) {
            const long long corners = static_cast<long long>(Numbers(p).size()) / stride;
            triangles += corners >= 3 ? corners - 2 : 0;
        }
    }
    return triangles;
}

// The triangles the file's instantiated visual scene holds, every instance
// of a geometry counted; -1 when its numbers use decimal commas, which are
// not xs:float and are not read.
long long FileTriangles(const std::string& path)
{
    // NONET keeps the parser off the network, and HUGE lifts libxml2's built-in size limits for
    // large models.
    xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    if (!doc)
        return 0;
    // The pointers belong to doc and are valid until xmlFreeDoc. On a duplicate id, emplace keeps
    // the first element.
    std::map<std::string, const xmlNode*> ids;
    std::function<void(const xmlNode*)> index = [&](const xmlNode* node) {
        for (const xmlNode* child : Elements(node, "")) {
            const std::string id = Attribute(child, "id");
            if (!id.empty())
                ids.emplace(id, child);
            index(child);
        }
    };
    const xmlNode* root = xmlDocGetRootElement(doc);
    index(root);
    // One decimal comma in any float_array settles the whole file, even if no instance uses that
    // array, so this runs before the count.
    for (const auto& [id, element] : ids) {
        if (Name(element) != "float_array")
            continue;
        xmlChar* content = xmlNodeGetContent(element);
        const bool commas = content && std::strchr(reinterpret_cast<const char*>(content), ',');
        xmlFree(content);
        if (commas) {
            xmlFreeDoc(doc);
            return -1;
        }
    }
    long long triangles = 0;
    std::function<void(const xmlNode*)> walk = [&](const xmlNode* node) {
        for (const xmlNode* instance : Elements(node, "instance_geometry")) {
            // Drops the leading '#'. A reference that matches no id in this file adds nothing.
            auto geometry = ids.find(Attribute(instance, "url").substr(1));
            if (geometry == ids.end())
                continue;
            for (const xmlNode* mesh : Elements(geometry->second, "mesh"))
                for (const xmlNode* set : Elements(mesh, ""))
                    triangles += SetTriangles(set);
        }
        for (const xmlNode* child : Elements(node, "node"))
            walk(child);
    };
    // Starts from <scene>, so a visual scene that is defined but not instantiated is not counted.
    for (const xmlNode* scene : Elements(root, "scene"))
        for (const xmlNode* instance : Elements(scene, "instance_visual_scene"))
            if (auto visual = ids.find(Attribute(instance, "url").substr(1)); visual != ids.end())
                walk(visual->second);
    xmlFreeDoc(doc);
    return triangles;
}

size_t LoadedTriangles(const std::shared_ptr<CSceneNode>& root)
{
    size_t corners = 0;
    if (root)
        root->FindNodeIf([&corners](const CSceneNode& node) {
            // Adds the mesh once for each node that holds it, which matches the per-instance count
            // in FileTriangles. The field counts corners, hence the division by 3 at the end.
            if (const auto* mesh = dynamic_cast<const CMeshNode*>(&node); mesh && mesh->m_mesh)
                corners += static_cast<size_t>(mesh->m_mesh->m_numVertices);
            return false;
        });
    return corners / 3;
}

TEST(ColladaExportersTest, FilesLoadWithTheirOwnTriangleCounts)
{
    if (!std::filesystem::is_directory(kFolder))
        GTEST_SKIP() << kFolder << " is missing: install Debian's assimp-testmodels";
    // Lives for the whole loop, so every model is built with the fake textures in place.
    dae::NameTextures textures;
    size_t files = 0, compared = 0, commas = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kFolder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".dae" && extension != ".DAE"))
            continue;
        ++files;
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        Collada::Document document;
        testing::internal::CaptureStdout();
        std::shared_ptr<CSceneNode> root;
        // Uses the document and Build directly, since the files have full paths outside a test's
        // resource folder. If parsing fails, root stays null and counts as zero triangles, which
        // passes only when the file is expected to give none.
        if (document.ParseFile(entry.path().string(), file)) {
            CColladaMeshLoader loader;
            root = loader.Build(document, file);
        }
        const std::string log = testing::internal::GetCapturedStdout();
        const long long expected = FileTriangles(entry.path().string());
        const size_t loaded = LoadedTriangles(root);
        // Printed after the capture has ended, so the line shows in the test output and stays out
        // of log.
        std::printf("%-45s file %lld loaded %zu\n", file.c_str(), expected, loaded);
        if (expected > 0) {
            ++compared;
            EXPECT_EQ(static_cast<long long>(loaded), expected) << log.substr(0, 3000);
        } else {
            // Lights and cameras only, skin controllers, strips, or decimal
            // commas (refused with a line).
            EXPECT_EQ(loaded, 0u);
            if (expected < 0) {
                ++commas;
                EXPECT_NE(log.find("bad or non-finite number"), std::string::npos);
            }
        }
    }
    // Without these minimums the test would pass on an empty folder, or if every file were counted
    // as zero on both sides.
    EXPECT_GE(files, 20u);
    EXPECT_GE(compared, 15u);
    EXPECT_GE(commas, 1u);
}

}  // namespace
