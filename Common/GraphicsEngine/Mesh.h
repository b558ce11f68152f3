#pragma once
#include <cstddef>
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

// A triangle list with its material. Corners that are equal in everything
// share one vertex: the index list has one entry per corner, three per
// triangle, in the order given. The arrays are shared with every clone,
// which keeps them alive as long as any copy draws them.
class CMesh : public std::enable_shared_from_this<CMesh>
{
public:
    // Corners per mesh: even all distinct, each has a 16-bit index.
    static constexpr int kMaxVertices = 65536;
    static_assert(kMaxVertices <= 65536, "indices are 16-bit");

    CMesh() = default;
    virtual ~CMesh() = default;
    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

    // Replaces the arrays with count records. A count above kMaxVertices (or
    // below 0) leaves the mesh empty.
    void CreateFromMeshVertexList(const MeshVertex* vertices, int count);
    // The same from a vertex list and count corners naming its entries. With
    // the vertices in the order the corners first name them, the arrays are
    // exactly those CreateFromMeshVertexList gives for the corners spelled
    // out. A corner past the list leaves the mesh empty.
    void CreateFromIndexedVertexList(const MeshVertex* vertices, size_t vertexCount, const uint32_t* corners,
                                     int count);
    virtual void Draw(CViewport* viewport);
    // A new mesh sharing the arrays, with its own copy of the material, no
    // colour array and no name.
    std::shared_ptr<CMesh> Clone() const;

    std::shared_ptr<CMaterial> m_material;
    bool m_isClone = false;
    // The corners drawn, which is the number of indices; the vertex arrays
    // may hold fewer.
    int m_numVertices = 0;
    std::shared_ptr<const std::vector<float>> m_vertices;
    std::shared_ptr<const std::vector<uint16_t>> m_indices;
    std::shared_ptr<const std::vector<float>> m_uvs;
    std::shared_ptr<const std::vector<float>> m_normals;
    std::shared_ptr<const std::vector<uint32_t>> m_colors;
    std::string m_name;

private:
    void Clear();
    // The arrays of the distinct vertices, each given by its first entry.
    template <typename ColourOf>
    void Fill(const MeshVertex* vertices, const std::vector<uint32_t>& first, ColourOf colourOf);
};
