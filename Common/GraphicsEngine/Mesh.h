#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMaterial;
class CViewport;

// One corner as the model loader fills it.
struct MeshVertex
{
    float x, y, z;     // position
    float u, v;        // texture coordinates
    float nx, ny, nz;  // normal
    float r, g, b, a;  // colour
};
static_assert(sizeof(MeshVertex) == 48, "MeshVertex is twelve packed floats");

// A triangle list with its material. Every corner is its own vertex, so the
// index list is 0, 1, 2, ... The arrays are shared with every clone, which
// keeps them alive as long as any copy draws them.
class CMesh : public std::enable_shared_from_this<CMesh>
{
public:
    // 16-bit indices.
    static constexpr int kMaxVertices = 65536;

    CMesh() = default;
    virtual ~CMesh() = default;
    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

    // Replaces the arrays with count records. A count above kMaxVertices (or
    // below 0) leaves the mesh empty.
    void CreateFromMeshVertexList(const MeshVertex* vertices, int count);
    virtual void Draw(CViewport* viewport);
    // A new mesh sharing the arrays, with its own copy of the material, no
    // colour array and no name.
    std::shared_ptr<CMesh> Clone() const;

    std::shared_ptr<CMaterial> m_material;
    bool m_isClone = false;
    int m_numVertices = 0;
    std::shared_ptr<const std::vector<float>> m_vertices;
    std::shared_ptr<const std::vector<uint16_t>> m_indices;
    std::shared_ptr<const std::vector<float>> m_uvs;
    std::shared_ptr<const std::vector<float>> m_normals;
    std::shared_ptr<const std::vector<uint32_t>> m_colors;
    std::string m_name;
};
