#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsEngine/ColladaDocument.h"
#include "GraphicsEngine/Mesh.h"
#include "Utility/Logging.h"

class CSceneNode;

// Turns one COLLADA model of the resource folder into a scene-node tree:
// a node per document node, and under it a mesh node per polygon set of
// every geometry it instantiates.
class CColladaMeshLoader
{
public:
    // What one model may build, however often its geometries are instanced:
    // mesh nodes, and work counted as faces plus triangle corners plus one
    // per polygon set met.
    static constexpr size_t kMaxMeshNodes = 4096;
    static constexpr uint64_t kMaxWork = uint64_t(1) << 22;
    // Corner records per mesh when a polygon set is split: whole triangles
    // of a 16-bit indexed mesh.
    static constexpr size_t kPieceVertices = size_t(CMesh::kMaxVertices) / 3 * 3;

    // A model's document read from its path, with the console lines the
    // reading wrote kept for Load; safe on any thread. An empty path (a name
    // leaving the resource folder) reads nothing.
    struct Reading
    {
        Collada::Document document;
        bool parsed = false;
        std::vector<Logging::Line> lines;
    };
    static Reading Read(const std::string& file, const std::string& path);

    // The root of the tree, or empty when nothing could be loaded.
    std::shared_ptr<CSceneNode> Load(const std::string& file);
    // The same from a reading done before; the console shows what Load(file)
    // shows, in the same order.
    std::shared_ptr<CSceneNode> Load(const std::string& file, const Reading& reading);
    // The same from a document already read; file names it in the log.
    std::shared_ptr<CSceneNode> Build(const Collada::Document& document, const std::string& file);

    // The corner records of one polygon set, fan-triangulated: v flipped,
    // (0, 0) without texture coordinates, white without colours, face
    // normals without normals (flatNormals set); as many records as the set
    // needs, however many meshes they take. False, with the reason, when the
    // set cannot be drawn.
    static bool BuildVertices(const Collada::Mesh& mesh, const Collada::Primitive& primitive,
                              std::vector<MeshVertex>& out, std::string& problem, bool& flatNormals);

    // One mesh's share of a polygon set: distinct records, and per corner
    // the one it uses. Without corners the records are the corners.
    struct MeshPiece
    {
        std::vector<MeshVertex> vertices;
        std::vector<uint32_t> corners;
    };
    // The same records as BuildVertices, cut into meshes of kPieceVertices
    // corners; corners reading the same indices share a record.
    static bool BuildPieces(const Collada::Mesh& mesh, const Collada::Primitive& primitive,
                            std::vector<MeshPiece>& pieces, std::string& problem, bool& flatNormals);

private:
    std::shared_ptr<CSceneNode> ProcessNode(const Collada::Node& node, const std::shared_ptr<CSceneNode>& parent);
    // A scene node with the document node's name and transforms.
    static std::shared_ptr<CSceneNode> MakeNode(const Collada::Node& node);
    void ProcessEntity(const Collada::GeometryInstance& instance, const std::shared_ptr<CSceneNode>& node);
    void ProcessGeometry(const Collada::GeometryInstance& instance, const Collada::Geometry& geometry,
                         const std::shared_ptr<CSceneNode>& node);
    std::string TextureName(const Collada::GeometryInstance& instance, const Collada::Primitive& primitive,
                            const std::string& where) const;

    // Room left in this load; false (with one line) once it is used up.
    bool Spend(uint64_t work);

    const Collada::Document* m_document = nullptr;
    std::string m_fileName;
    size_t m_meshNodes = 0;
    uint64_t m_work = 0;
    bool m_exhausted = false;
};
