/*
 * Turns a parsed COLLADA document into a tree of scene nodes with mesh nodes hanging under them.
 * Reading and building are separate steps: a reading carries the document and its captured log
 * lines, and loading replays those lines before it builds. The build walks the visual scene, makes
 * a scene node per document node, and adds meshes for the polygon sets of the geometries that node
 * instantiates. Document pointer, file name and budget counters are members reset at the start of
 * a build, so one loader object can run one build at a time. A bad polygon set is logged and
 * skipped, while a used-up budget stops further meshes but leaves the node tree complete.
 */
#include "GraphicsEngine/ColladaLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"

CColladaMeshLoader::Reading CColladaMeshLoader::Read(const std::string& file, const std::string& path)
{
    Reading reading;
    // parsed stays false here, so a later Load reports the model as failed instead of building an
    // empty document.
    if (path.empty())
        return reading;
    // The capture has to exist before the parse starts, so that what the parser logs lands in
    // reading.lines.
    Logging::Capture capture(reading.lines);
    reading.parsed = reading.document.ParseFile(path, file);
    return reading;
}

std::shared_ptr<CSceneNode> CColladaMeshLoader::Load(const std::string& file)
{
    // DataFile refuses names that would leave the resource folder.
    return Load(file, Read(file, DataFile(file)));
}

std::shared_ptr<CSceneNode> CColladaMeshLoader::Load(const std::string& file, const Reading& reading)
{
    Logging::ConsoleLog(1, "Loading model: %s\n", (g_dataPath + "/" + file).c_str());
    // Replayed after the heading and before any error line, so the log reads the same whether the
    // parse ran just now or earlier on another thread.
    Logging::Replay(reading.lines);
    if (!reading.parsed) {
        Logging::ConsoleLog(3, "Error in load model: %s\n", file.c_str());
        return nullptr;
    }
    return Build(reading.document, file);
}

std::shared_ptr<CSceneNode> CColladaMeshLoader::Build(const Collada::Document& document, const std::string& file)
{
    m_fileName = file;
    // Tested before the visual scene, so a document that has neither reports just the missing
    // geometry.
    if (document.geometries.empty()) {
        Logging::ConsoleLog(1, "Zero entities availabe in file: %s\n", file.c_str());
        return nullptr;
    }
    Logging::ConsoleLog(1, "Found %d materials in the library\n", static_cast<int>(document.materialLibraryCount));
    if (!document.visualScene) {
        Logging::ConsoleLog(3, "Error in load model: %s\n", file.c_str());
        return nullptr;
    }
    // ProcessEntity and TextureName read the document through this member, so it must be set
    // before the walk. The document belongs to the caller, and the pointer is dropped as soon as
    // the walk ends.
    m_document = &document;
    m_meshNodes = 0;
    m_work = 0;
    m_exhausted = false;
    std::shared_ptr<CSceneNode> root = ProcessNode(*document.visualScene, nullptr);
    m_document = nullptr;
    return root;
}

std::shared_ptr<CSceneNode> CColladaMeshLoader::ProcessNode(const Collada::Node& top,
                                                            const std::shared_ptr<CSceneNode>& topParent)
{
    // Depth first with a stack of its own, in the order a recursive walk
    // takes: a node, its mesh nodes, then its children's subtrees in turn.
    struct Pending
    {
        const Collada::Node* node;
        std::shared_ptr<CSceneNode> parent;
    };
    std::vector<Pending> stack{{&top, topParent}};
    std::shared_ptr<CSceneNode> root;
    while (!stack.empty()) {
        // Moved out before the pop, because pop_back destroys the entry and the pushes further
        // down may reallocate the stack.
        Pending pending = std::move(stack.back());
        stack.pop_back();
        const Collada::Node& node = *pending.node;
        std::shared_ptr<CSceneNode> n = MakeNode(node);
        // The first entry popped is the top node, so root is settled in the first round and later
        // nodes leave it alone.
        if (!root)
            root = n;
        if (pending.parent)
            pending.parent->AddNode(n);
        for (const Collada::GeometryInstance& instance : node.instances)
            ProcessEntity(instance, n);
        // Pushed in reverse so that the first child is popped first: for children A and B the
        // stack receives B, then A, and A's whole subtree is finished before B. The stored
        // pointers stay valid because the document is not changed during the walk.
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
            stack.push_back({&*child, n});
    }
    return root;
}

std::shared_ptr<CSceneNode> CColladaMeshLoader::MakeNode(const Collada::Node& node)
{
    auto n = std::make_shared<CSceneNode>();
    n->m_name = node.name;
    // The list is folded into one position, rotation and scale. A later translate or scale
    // replaces the earlier value, while each rotate is multiplied onto the left of the rotation
    // gathered so far.
    for (const Collada::Transform& t : node.transforms) {
        switch (t.type) {
        case Collada::TransformType::Scale:
            n->m_scale = CVector(t.vector[0], t.vector[1], t.vector[2]);
            std::printf("Scale\n");
            break;
        case Collada::TransformType::Translate:
            n->m_position = CVector(t.vector[0], t.vector[1], t.vector[2]);
            std::printf("Translate\n");
            break;
        case Collada::TransformType::Rotate:
            n->m_rotation = CMatrix(t.matrix.data()) * n->m_rotation;
            std::printf("Rotation\n");
            break;
        case Collada::TransformType::Matrix: {
            // The translation must be copied out before it is zeroed. What remains goes into
            // m_rotation whole, including any scale within the matrix; m_scale is not touched.
            CMatrix m(t.matrix.data());
            n->m_position = m.GetTranslate();
            m.SetTranslate(CVector(0.0f, 0.0f, 0.0f));
            n->m_rotation = m;
            std::printf("Matrix\n");
            break;
        }
        }
    }
    return n;
}

void CColladaMeshLoader::ProcessEntity(const Collada::GeometryInstance& instance,
                                       const std::shared_ptr<CSceneNode>& node)
{
    // The sign is tested first, so the cast to size_t sees no negative index. An index outside the
    // list adds no mesh.
    if (instance.geometry < 0 || static_cast<size_t>(instance.geometry) >= m_document->geometries.size())
        return;
    const Collada::Geometry& geometry = m_document->geometries[static_cast<size_t>(instance.geometry)];
    if (geometry.hasMesh)
        ProcessGeometry(instance, geometry, node);
}

void CColladaMeshLoader::ProcessGeometry(const Collada::GeometryInstance& instance, const Collada::Geometry& geometry,
                                         const std::shared_ptr<CSceneNode>& node)
{
    const std::vector<Collada::Primitive>& sets = geometry.mesh.primitives;
    for (size_t i = 0; i < sets.size(); ++i) {
        const Collada::Primitive& primitive = sets[i];
        // The cost is charged before anything is built, so an oversized set is refused without
        // allocating its vertices. A set of 100 triangles costs 1 + 100 + 300 = 401. An invalid
        // set still costs 1, which bounds the walk over endlessly instanced bad sets.
        const bool room = primitive.valid ? Spend(1 + primitive.faces.size() + primitive.records) &&
                                                m_meshNodes < kMaxMeshNodes
                                          : Spend(1);
        if (!room) {
            if (!m_exhausted) {
                m_exhausted = true;
                Logging::ConsoleLog(3, "Model %s: too large; the rest of its meshes are dropped\n",
                                    m_fileName.c_str());
            }
            return;
        }
        if (!primitive.valid)
            continue;  // rejected when read, or lines and strips
        const std::string where = "geometry " + geometry.id + " set " + std::to_string(i);
        std::vector<MeshPiece> built;
        std::string problem;
        bool flatNormals = false;
        // A failed set is skipped, but the work charged for it stays spent.
        if (!BuildPieces(geometry.mesh, primitive, built, problem, flatNormals)) {
            Logging::ConsoleLog(3, "Model %s: %s %s; skipped\n", m_fileName.c_str(), where.c_str(), problem.c_str());
            continue;
        }
        if (flatNormals)
            Logging::ConsoleLog(1, "Model %s: %s has no normals; using face normals\n", m_fileName.c_str(),
                                where.c_str());

        // Looked up once per set, not per piece, so a texture problem is logged once even when the
        // set is split.
        const std::string texture = TextureName(instance, primitive, where);
        if (!texture.empty())
            std::printf("Found texture name: %s\n", texture.c_str());
        // A set too large for one 16-bit mesh becomes several, each of whole
        // triangles: "<node> MESH<i>", then "<node> MESH<i>.1", ".2", ...
        for (size_t piece = 0; piece < built.size(); ++piece) {
            // Checked again per piece: the test before building made sure of room for one mesh
            // node, while a split set adds several.
            if (m_meshNodes >= kMaxMeshNodes) {
                if (!m_exhausted) {
                    m_exhausted = true;
                    Logging::ConsoleLog(3, "Model %s: too large; the rest of its meshes are dropped\n",
                                        m_fileName.c_str());
                }
                return;
            }
            auto mesh = std::make_shared<CMesh>();
            mesh->m_name = node->m_name;
            auto meshNode = std::make_shared<CMeshNode>();
            meshNode->SetMesh(mesh);
            // i also counts skipped sets, so a rejected set does not shift the names of those
            // after it.
            meshNode->m_name = node->m_name + " MESH" + std::to_string(i);
            if (piece > 0)
                meshNode->m_name += "." + std::to_string(piece);

            auto material = std::make_shared<CMaterial>();
            material->m_diffuse = 0xFFFFFFFF;
            material->m_ambient = 0xFF000000;
            if (!texture.empty())
                material->SetTexture(texture);

            const MeshPiece& part = built[piece];
            if (part.corners.empty())
                mesh->CreateFromMeshVertexList(part.vertices.data(), static_cast<int>(part.vertices.size()));
            else
                mesh->CreateFromIndexedVertexList(part.vertices.data(), part.vertices.size(), part.corners.data(),
                                                  static_cast<int>(part.corners.size()));
            mesh->m_material = material;
            node->AddNode(meshNode);
            ++m_meshNodes;
        }
    }
}

bool CColladaMeshLoader::Spend(uint64_t work)
{
    // Compared with what is left because m_work + work could wrap around. m_work never exceeds
    // kMaxWork, so the subtraction cannot go below zero. With 4194000 of 4194304 spent, 304 is
    // accepted and 305 refused. A refusal leaves m_work as it was; ProcessGeometry then sets
    // m_exhausted, after which even the smallest request fails.
    if (m_exhausted || work > kMaxWork - m_work)
        return false;
    m_work += work;
    return true;
}

std::string CColladaMeshLoader::TextureName(const Collada::GeometryInstance& instance,
                                            const Collada::Primitive& primitive, const std::string& where) const
{
    std::string problem;
    // A null result with an empty problem means that the set names no material, which is not worth
    // a log line.
    const Collada::Material* material = m_document->FindMaterial(instance, primitive.material, problem);
    if (material && material->problem.empty() && !material->imagePath.empty()) {
        std::string name = Collada::ImageFileName(material->imagePath);
        if (!name.empty())
            return name;
        problem = "image file \"" + material->imagePath + "\" gives no usable name";
    } else if (material) {
        // Empty for a material that is a plain colour, so that case also ends without a log line.
        problem = material->problem;
    }
    if (!problem.empty())
        Logging::ConsoleLog(3, "Model %s: %s: %s; no texture\n", m_fileName.c_str(), where.c_str(), problem.c_str());
    return {};
}
