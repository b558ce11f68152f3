#include "GraphicsEngine/Mesh.h"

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
    auto positions = std::make_shared<std::vector<float>>(3 * n);
    auto normals = std::make_shared<std::vector<float>>(3 * n);
    auto uvs = std::make_shared<std::vector<float>>(2 * n);
    auto colours = std::make_shared<std::vector<uint32_t>>(n);
    for (size_t i = 0; i < n; ++i) {
        const MeshVertex& v = vertices[i];
        (*indices)[i] = static_cast<uint16_t>(i);
        (*positions)[3 * i] = v.x;
        (*positions)[3 * i + 1] = v.y;
        (*positions)[3 * i + 2] = v.z;
        (*normals)[3 * i] = v.nx;
        (*normals)[3 * i + 1] = v.ny;
        (*normals)[3 * i + 2] = v.nz;
        (*uvs)[2 * i] = v.u;
        (*uvs)[2 * i + 1] = v.v;
        (*colours)[i] = (Channel(v.a) << 24) | (Channel(v.r) << 16) | (Channel(v.g) << 8) | Channel(v.b);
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
