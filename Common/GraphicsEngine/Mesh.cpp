#include "GraphicsEngine/Mesh.h"

#include <cstddef>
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

// Position, UV and normal: the first eight floats of a record.
constexpr size_t kCompared = offsetof(MeshVertex, r);
static_assert(kCompared == 8 * sizeof(float), "x, y, z, u, v, nx, ny, nz lead the record");

uint32_t PackedColour(const MeshVertex& v)
{
    return (Channel(v.a) << 24) | (Channel(v.r) << 16) | (Channel(v.g) << 8) | Channel(v.b);
}

// Bit equality of the compared floats, as four words.
bool SameFloats(const MeshVertex& a, const MeshVertex& b)
{
    uint64_t x[4], y[4];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
}

// Four independent products, so the hash is not one long chain of them.
uint32_t HashOf(const MeshVertex& v, uint32_t colour)
{
    uint64_t words[4];
    std::memcpy(words, &v, sizeof words);
    uint64_t h = (words[0] * 0x9E3779B97F4A7C15ull) ^ (words[1] * 0xC2B2AE3D27D4EB4Full) ^
                 (words[2] * 0x165667B19E3779F9ull) ^ (words[3] * 0xD6E8FEB86659FD93ull) ^ colour;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<uint32_t>(h >> 32);
}

// Gives each corner the number of the first corner equal to it in every
// stored bit (position, UV, normal and packed colour), numbering the
// distinct ones in the order first seen. An open-addressed table kept at
// most half full, each slot holding a hash and a distinct vertex's number;
// it starts small for corners, most of which share their vertex.
class VertexWelder
{
public:
    // distinct: how many distinct vertices to make room for at once.
    VertexWelder(const MeshVertex* corners, size_t count, size_t distinct) : m_corners(corners)
    {
        size_t size = 64;
        while (size < 2 * distinct)
            size *= 2;
        m_slots.assign(size, 0);
        m_colours.resize(count);
        m_first.reserve(count);
    }

    uint32_t Find(size_t corner)
    {
        const MeshVertex& v = m_corners[corner];
        const uint32_t colour = PackedColour(v);
        m_colours[corner] = colour;
        const uint32_t hash = HashOf(v, colour);
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint64_t entry = m_slots[slot];
            if (entry == 0) {
                const auto index = static_cast<uint32_t>(m_first.size());
                m_first.push_back(static_cast<uint32_t>(corner));
                m_slots[slot] = uint64_t(hash) << 32 | (index + 1u);
                if (2 * m_first.size() > m_slots.size())
                    Grow();
                return index;
            }
            if (uint32_t(entry >> 32) != hash)
                continue;
            const uint32_t index = uint32_t(entry) - 1u;
            const uint32_t first = m_first[index];
            if (m_colours[first] == colour && SameFloats(m_corners[first], v))
                return index;
        }
    }

    // The first corner of each distinct vertex, and the packed colours.
    const std::vector<uint32_t>& FirstCorners() const { return m_first; }
    uint32_t Colour(size_t corner) const { return m_colours[corner]; }

private:
    void Grow()
    {
        std::vector<uint64_t> old(2 * m_slots.size(), 0);
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (uint64_t entry : old) {
            if (entry == 0)
                continue;
            size_t slot = (entry >> 32) & mask;
            while (m_slots[slot] != 0)
                slot = (slot + 1) & mask;
            m_slots[slot] = entry;
        }
    }

    const MeshVertex* m_corners;
    std::vector<uint64_t> m_slots;  // hash << 32 | number + 1; 0 empty
    std::vector<uint32_t> m_colours;
    std::vector<uint32_t> m_first;
};
}  // namespace

void CMesh::CreateFromMeshVertexList(const MeshVertex* vertices, int count)
{
    Clear();
    if (count < 0 || count > kMaxVertices || (count > 0 && !vertices))
        return;
    const size_t n = static_cast<size_t>(count);
    auto indices = std::make_shared<std::vector<uint16_t>>(n);
    // Corners equal in every stored bit share one vertex, which GL then
    // transforms and lights once; each keeps its place in the index list.
    VertexWelder welder(vertices, n, n / 4);
    for (size_t i = 0; i < n; ++i)
        (*indices)[i] = static_cast<uint16_t>(welder.Find(i));
    Fill(vertices, welder.FirstCorners(), [&](size_t v) { return welder.Colour(v); });
    m_numVertices = count;
    m_indices = std::move(indices);
}

void CMesh::CreateFromIndexedVertexList(const MeshVertex* vertices, size_t vertexCount, const uint32_t* corners,
                                        int count)
{
    Clear();
    if (count < 0 || count > kMaxVertices || vertexCount > size_t(kMaxVertices) ||
        (count > 0 && (!vertices || !corners)))
        return;
    const size_t n = static_cast<size_t>(count);
    for (size_t i = 0; i < n; ++i)
        if (corners[i] >= vertexCount)
            return;
    // Listed vertices may still be equal in every bit: they share one too,
    // but most are distinct.
    VertexWelder welder(vertices, vertexCount, vertexCount);
    std::vector<uint16_t> welded(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        welded[v] = static_cast<uint16_t>(welder.Find(v));
    auto indices = std::make_shared<std::vector<uint16_t>>(n);
    for (size_t i = 0; i < n; ++i)
        (*indices)[i] = welded[corners[i]];
    Fill(vertices, welder.FirstCorners(), [&](size_t v) { return welder.Colour(v); });
    m_numVertices = count;
    m_indices = std::move(indices);
}

void CMesh::Clear()
{
    m_vertices.reset();
    m_indices.reset();
    m_uvs.reset();
    m_normals.reset();
    m_colors.reset();
    m_numVertices = 0;
}

template <typename ColourOf>
void CMesh::Fill(const MeshVertex* vertices, const std::vector<uint32_t>& first, ColourOf colourOf)
{
    const size_t unique = first.size();
    auto positions = std::make_shared<std::vector<float>>(3 * unique);
    auto normals = std::make_shared<std::vector<float>>(3 * unique);
    auto uvs = std::make_shared<std::vector<float>>(2 * unique);
    auto colours = std::make_shared<std::vector<uint32_t>>(unique);
    for (size_t i = 0; i < unique; ++i) {
        const MeshVertex& v = vertices[first[i]];
        (*positions)[3 * i] = v.x;
        (*positions)[3 * i + 1] = v.y;
        (*positions)[3 * i + 2] = v.z;
        (*normals)[3 * i] = v.nx;
        (*normals)[3 * i + 1] = v.ny;
        (*normals)[3 * i + 2] = v.nz;
        (*uvs)[2 * i] = v.u;
        (*uvs)[2 * i + 1] = v.v;
        (*colours)[i] = colourOf(first[i]);
    }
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
