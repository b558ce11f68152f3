// Every model the game ships and every reader fixture must load into the
// same tree, corner for corner, as the table recorded in
// ColladaReference.txt. Run with FLAK_WRITE_COLLADA_REFERENCE=<file> to
// write the table from the current reader instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ColladaBuilder.h"
#include "GraphicsEngine/ColladaDocument.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/Texture.h"

namespace {

// FNV-1a over everything a drawn model depends on.
class Digest
{
public:
    // Each byte is xored in before the multiplication, so order matters. The state runs on between
    // calls: "ab" then "c" gives the same hash as "abc".
    void Bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            m_hash = (m_hash ^ p[i]) * 1099511628211ull;
    }
    void Text(const std::string& text)
    {
        Bytes(text.data(), text.size());
        // The extra byte closes the text, so "ab", "c" and "a", "bc" digest differently.
        Bytes("", 1);
    }
    template <typename T>
    void Value(const T& value)
    {
        // Hashes the raw bytes of the object, so 0.0 and -0.0 count as different. A type holding
        // pointers would digest addresses, which can change from run to run.
        Bytes(&value, sizeof value);
    }
    uint64_t Hash() const { return m_hash; }

private:
    // A change to this start value or to the multiplier invalidates the recorded hashes.
    uint64_t m_hash = 1469598103934665603ull;
};

struct Summary
{
    size_t meshes = 0;
    size_t corners = 0;
    uint64_t hash = 0;

    std::string Line(const std::string& name) const
    {
        std::ostringstream line;
        // std::hex comes after the counts, so these stay decimal. The name must come first, as the
        // test reads it back as the key.
        line << name << ' ' << meshes << ' ' << corners << ' ' << std::hex << hash;
        return line.str();
    }
};

// Corners are walked through the index list, so a mesh that shares
// vertices digests the same as one that does not.
void AddMesh(const CMesh& mesh, Digest& digest, Summary& summary)
{
    ++summary.meshes;
    const size_t corners = mesh.m_indices ? mesh.m_indices->size() : 0;
    summary.corners += corners;
    digest.Value(corners);
    for (size_t c = 0; c < corners; ++c) {
        // Index 5 takes floats 15 to 17 of the positions and normals, and 10 and 11 of the texture
        // coordinates.
        const size_t i = (*mesh.m_indices)[c];
        digest.Bytes(mesh.m_vertices->data() + 3 * i, 3 * sizeof(float));
        digest.Bytes(mesh.m_normals->data() + 3 * i, 3 * sizeof(float));
        digest.Bytes(mesh.m_uvs->data() + 2 * i, 2 * sizeof(float));
        if (mesh.m_colors)
            digest.Value((*mesh.m_colors)[i]);
    }
    if (const std::shared_ptr<CMaterial>& material = mesh.m_material) {
        // The texture counts by name only, not by its pixels; a mesh with no material adds nothing
        // here.
        digest.Text(material->m_texture ? material->m_texture->GetName() : "");
        digest.Value(material->m_diffuse);
        digest.Value(material->m_ambient);
    }
}

void AddNode(const CSceneNode& node, Digest& digest, Summary& summary)
{
    digest.Text(node.m_name);
    digest.Value(node.m_position);
    digest.Value(node.m_scale);
    digest.Value(node.m_rotation);
    if (const auto* meshNode = dynamic_cast<const CMeshNode*>(&node); meshNode && meshNode->m_mesh)
        AddMesh(*meshNode->m_mesh, digest, summary);
    // The child count fixes the shape of the tree: without it, moving a node from child to next
    // sibling could leave the digest unchanged.
    digest.Value(node.m_children.size());
    for (const std::shared_ptr<CSceneNode>& child : node.m_children)
        AddNode(*child, digest, summary);
}

Summary Summarise(const std::filesystem::path& file)
{
    Summary summary;
    Collada::Document document;
    // Takes in what reading and building print, and drops it. GoogleTest allows one stdout capture
    // at a time, so it must end before the next file.
    testing::internal::CaptureStdout();
    const bool parsed = document.ParseFile(file.string(), file.filename().string());
    std::shared_ptr<CSceneNode> root;
    if (parsed) {
        CColladaMeshLoader loader;
        root = loader.Build(document, file.filename().string());
    }
    testing::internal::GetCapturedStdout();
    Digest digest;
    // A refused file has no root and gives 0 meshes, 0 corners and the start hash, so a refusal is
    // recorded like any other result.
    if (root)
        AddNode(*root, digest, summary);
    summary.hash = digest.Hash();
    return summary;
}

// Other exporters' files, where Debian's assimp-testmodels is installed.
const char* const kAssimpModels = "/usr/share/assimp/models/Collada";

std::vector<std::pair<std::string, std::filesystem::path>> ReferenceFiles()
{
    const std::pair<std::string, std::string> folders[] = {
        {"resources", FLAK_RESOURCE_DIR},
        {"fixtures", std::string(FLAK_SOURCE_DIR) + "/tests/GraphicsEngine/fixtures"},
        {"fuzz", std::string(FLAK_SOURCE_DIR) + "/tests/fuzz/collada"},
        {"assimp", kAssimpModels},
    };
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    for (const auto& [label, folder] : folders) {
        std::error_code error;
        // With the error code, a folder that can't be opened yields no entries instead of
        // throwing. Subfolders aren't searched.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file() && (entry.path().extension() == ".dae" || entry.path().extension() == ".DAE"))
                files.emplace_back(label + "/" + entry.path().filename().string(), entry.path());
    }
    // Directory order isn't specified, so the list is sorted by label and name.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ColladaReferenceTest, ModelsLoadAsRecorded)
{
    dae::NameTextures textures;
    const auto files = ReferenceFiles();
    std::map<std::string, std::string> now;
    for (const auto& [name, path] : files)
        now[name] = Summarise(path).Line(name);

    if (const char* out = std::getenv("FLAK_WRITE_COLLADA_REFERENCE")) {
        std::ofstream table(out);
        for (const auto& [name, line] : now)
            table << line << '\n';
        // The skip leaves the test here, so the new table isn't compared with the old one. It
        // holds assimp lines only if those models are installed.
        GTEST_SKIP() << "wrote " << out;
    }

    std::ifstream table(std::string(FLAK_SOURCE_DIR) + "/tests/GraphicsEngine/ColladaReference.txt");
    ASSERT_TRUE(table) << "no reference table";
    std::map<std::string, std::string> recorded;
    // The key ends at the first space: "fixtures/a.dae 1 3 ..." is filed under "fixtures/a.dae".
    for (std::string line; std::getline(table, line);)
        if (!line.empty())
            recorded[line.substr(0, line.find(' '))] = line;
    // The shipped models are made in the build folder; all of them and
    // every fixture must be there.
    EXPECT_GE(std::count_if(now.begin(), now.end(), [](const auto& e) { return e.first.rfind("resources/", 0) == 0; }),
              5);
    const bool haveAssimp = std::filesystem::is_directory(kAssimpModels);
    for (const auto& [name, line] : recorded) {
        // Only the assimp lines may lack a file, and only where their whole folder is absent.
        if (!haveAssimp && name.rfind("assimp/", 0) == 0)
            continue;
        auto found = now.find(name);
        // Must stop the test on failure, since found is dereferenced next.
        ASSERT_NE(found, now.end()) << name << " is missing";
        EXPECT_EQ(found->second, line);
    }
    // The other direction: a model added without a recorded line fails too.
    for (const auto& [name, line] : now)
        EXPECT_TRUE(recorded.count(name)) << name << " is not in the table: " << line;
}

}  // namespace
