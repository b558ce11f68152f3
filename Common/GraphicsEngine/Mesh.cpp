#include "GraphicsEngine/Mesh.h"

#include <cstring>

#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/Viewport.h"

namespace {
// Truncates toward zero after clamping: converting an out-of-range or NaN
// float to unsigned would be undefined.
uint32_t Channel(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint32_t>(value);
}

// A vertex as the mesh stores it: position, UV, normal and packed colour.
struct StoredVertex
{
    float values[8];
    uint32_t colour;

    bool SameBits(const StoredVertex& other) const
    {
        return std::memcmp(values, other.values, sizeof values) == 0 && colour == other.colour;
    }
    size_t Hash() const
    {
        uint32_t words[8];
        std::memcpy(words, values, sizeof words);
        uint64_t h = colour;
        for (uint32_t w : words)
            h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// Finds the vertex a corner shares, by its exact bits: an open-addressed
// table at most half full.
class VertexWelder
{
public:
    explicit VertexWelder(size_t corners)
    {
        size_t size = 16;
        while (size < 2 * corners)
            size *= 2;
        m_slots.assign(size, kEmpty);
        m_vertices.reserve(corners);
    }

    // The index of the vertex equal to v, a new one when there is none.
    size_t Find(const StoredVertex& v)
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = v.Hash() & mask;; slot = (slot + 1) & mask) {
            if (m_slots[slot] == kEmpty) {
                m_slots[slot] = static_cast<uint32_t>(m_vertices.size());
                m_vertices.push_back(v);
                return m_vertices.size() - 1;
            }
            if (m_vertices[m_slots[slot]].SameBits(v))
                return m_slots[slot];
        }
    }
    // Each distinct vertex once, in the order first seen.
    const std::vector<StoredVertex>& Vertices() const { return m_vertices; }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    std::vector<uint32_t> m_slots;
    std::vector<StoredVertex> m_vertices;
};
}  // namespace

void CMesh::CreateFromMeshVertexList(const MeshVertex* vertices, int count)
{
    m_vertices.reset();
    m_indices.reset();
    m_uvs.reset();
    m_normals.reset();
    m_colors.reset();
    m_numVertices = 0;
    if (count < 0 || count > kMaxVertices || (count > 0 && !vertices))
        return;

    const size_t n = static_cast<size_t>(count);
    auto indices = std::make_shared<std::vector<uint16_t>>(n);
    // Corners equal in every stored bit share one vertex, which GL then
    // transforms and lights once; each keeps its place in the index list.
    VertexWelder welder(n);
    for (size_t i = 0; i < n; ++i) {
        const MeshVertex& v = vertices[i];
        const StoredVertex stored{{v.x, v.y, v.z, v.u, v.v, v.nx, v.ny, v.nz},
                                  (Channel(v.a) << 24) | (Channel(v.r) << 16) | (Channel(v.g) << 8) | Channel(v.b)};
        (*indices)[i] = static_cast<uint16_t>(welder.Find(stored));
    }
    const std::vector<StoredVertex>& unique = welder.Vertices();
    auto positions = std::make_shared<std::vector<float>>(3 * unique.size());
    auto normals = std::make_shared<std::vector<float>>(3 * unique.size());
    auto uvs = std::make_shared<std::vector<float>>(2 * unique.size());
    auto colours = std::make_shared<std::vector<uint32_t>>(unique.size());
    for (size_t i = 0; i < unique.size(); ++i) {
        const float* v = unique[i].values;
        for (size_t k = 0; k < 3; ++k) {
            (*positions)[3 * i + k] = v[k];
            (*normals)[3 * i + k] = v[5 + k];
        }
        (*uvs)[2 * i] = v[3];
        (*uvs)[2 * i + 1] = v[4];
        (*colours)[i] = unique[i].colour;
    }
    m_numVertices = count;
    m_indices = std::move(indices);
    m_vertices = std::move(positions);
    m_normals = std::move(normals);
    m_uvs = std::move(uvs);
    m_colors = std::move(colours);
}

void CMesh::Draw(CViewport* viewport)
{
    if (!viewport || m_numVertices <= 0 || !m_vertices || !m_normals || !m_indices)
        return;
    viewport->EnableComponent(CViewport::kComponentVertex);
    viewport->EnableComponent(CViewport::kComponentNormal);
    std::shared_ptr<CTexture> texture;
    if (m_material) {
        viewport->ApplyMaterial(m_material);
        texture = m_material->m_texture;
    }
    if (texture && m_uvs) {
        viewport->DisableComponent(CViewport::kComponentColor);
        viewport->ApplyTexture(texture);
        viewport->ApplyUVBuffer(m_uvs->data());
        viewport->Enable(CViewport::kStateTexture);
    } else {
        viewport->Disable(CViewport::kStateTexture);
        // Otherwise the array would still point at the last textured mesh's UVs.
        viewport->DisableComponent(CViewport::kComponentUV);
    }
    viewport->ApplyVertexBuffer(m_vertices->data());
    viewport->ApplyNormalBuffer(m_normals->data());
    viewport->DrawTriangles(static_cast<unsigned>(m_numVertices), m_indices->data());
}

std::shared_ptr<CMesh> CMesh::Clone() const
{
    auto copy = std::make_shared<CMesh>();
    copy->m_numVertices = m_numVertices;
    copy->m_vertices = m_vertices;
    copy->m_normals = m_normals;
    copy->m_uvs = m_uvs;
    copy->m_indices = m_indices;
    if (m_material)
        copy->m_material = m_material->Clone();
    copy->m_isClone = true;
    return copy;
}
