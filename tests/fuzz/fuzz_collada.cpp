// Feeds arbitrary bytes to the COLLADA reader and maps what it accepts to
// vertex records and a scene tree, without GL. Every record built must be
// finite and every set must fit 16-bit indexed meshes of whole triangles;
// image names are bare file names.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <libxml/parser.h>

#include "GraphicsEngine/ColladaDocument.h"
#include "GraphicsEngine/ColladaLoader.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/SceneNode.h"
#include "Utility/Logging.h"

namespace {
void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool Finite(const MeshVertex& v)
{
    const float* f = &v.x;
    for (int i = 0; i < 12; ++i)
        if (!std::isfinite(f[i]))
            return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    xmlInitParser();
    // The loader's progress lines would only slow the run down.
    Logging::filter = 255;
    if (!std::freopen("/dev/null", "w", stdout))
        Fail("cannot silence stdout");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Collada::Document document;
    if (!document.ParseMemory(reinterpret_cast<const char*>(data), size, "fuzz"))
        return 0;

    for (const Collada::Geometry& geometry : document.geometries) {
        for (const Collada::Primitive& primitive : geometry.mesh.primitives) {
            std::vector<MeshVertex> records;
            std::string problem;
            bool flat = false;
            if (!CColladaMeshLoader::BuildVertices(geometry.mesh, primitive, records, problem, flat)) {
                if (!records.empty())
                    Fail("a rejected set left records behind");
                continue;
            }
            if (records.size() % 3 != 0 || records.size() > 3 * Collada::kMaxTriangles)
                Fail("records do not make whole triangles within the model bound");
            for (const MeshVertex& v : records)
                if (!Finite(v))
                    Fail("a record holds a non-finite value");
            // Large sets are drawn as several 16-bit meshes.
            for (size_t first = 0; first < records.size(); first += CColladaMeshLoader::kPieceVertices) {
                const size_t count = std::min(CColladaMeshLoader::kPieceVertices, records.size() - first);
                CMesh mesh;
                mesh.CreateFromMeshVertexList(records.data() + first, static_cast<int>(count));
                if (mesh.m_numVertices != static_cast<int>(count))
                    Fail("the mesh lost vertices");
                // Shared vertices: every corner still draws its own position, normal and UV.
                for (size_t i = 0; i < count; ++i) {
                    const size_t k = (*mesh.m_indices)[i];
                    const MeshVertex& v = records[first + i];
                    const float stored[8] = {(*mesh.m_vertices)[3 * k], (*mesh.m_vertices)[3 * k + 1],
                                             (*mesh.m_vertices)[3 * k + 2], (*mesh.m_uvs)[2 * k],
                                             (*mesh.m_uvs)[2 * k + 1], (*mesh.m_normals)[3 * k],
                                             (*mesh.m_normals)[3 * k + 1], (*mesh.m_normals)[3 * k + 2]};
                    if (std::memcmp(stored, &v, sizeof stored) != 0)
                        Fail("a corner draws another vertex");
                }
            }
        }
    }

    // Textures are looked up by bare name in the resource folder.
    for (const Collada::Material& material : document.materials) {
        const std::string name = Collada::ImageFileName(material.imagePath);
        if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name == "." ||
            name == "..")
            Fail("an image name can leave the resource folder");
    }

    CColladaMeshLoader loader;
    std::shared_ptr<CSceneNode> root = loader.Build(document, "fuzz");
    if (root && root->GetParent())
        Fail("the root has a parent");
    return 0;
}
