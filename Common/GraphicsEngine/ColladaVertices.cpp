// One polygon set as corner records: every corner its own vertex, faces cut
// into fans (c0, ci, ci+1).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "GraphicsEngine/ColladaLoader.h"

namespace {
struct Channel
{
    const Collada::Input* input = nullptr;
    const Collada::Source* source = nullptr;
};

const char* SemanticName(Collada::Semantic semantic)
{
    switch (semantic) {
    case Collada::Semantic::Position: return "POSITION";
    case Collada::Semantic::Normal: return "NORMAL";
    case Collada::Semantic::Texcoord: return "TEXCOORD";
    case Collada::Semantic::Color: return "COLOR";
    case Collada::Semantic::Other: break;
    }
    return "other";
}

// The mesh's first source of the semantic read by this set, else the set's
// own first input of it.
Channel Find(const Collada::Mesh& mesh, const Collada::Primitive& primitive, Collada::Semantic semantic)
{
    Channel channel;
    const int source = mesh.FindSourceByType(semantic);
    if (source >= 0)
        channel.input = primitive.FindInput(semantic, source);
    if (!channel.input)
        channel.input = primitive.FirstInput(semantic);
    if (channel.input && channel.input->source >= 0 &&
        static_cast<size_t>(channel.input->source) < mesh.sources.size())
        channel.source = &mesh.sources[static_cast<size_t>(channel.input->source)];
    else
        channel.input = nullptr;
    return channel;
}

void FaceNormal(MeshVertex* corner)
{
    const double ax = double(corner[1].x) - corner[0].x, ay = double(corner[1].y) - corner[0].y,
                 az = double(corner[1].z) - corner[0].z;
    const double bx = double(corner[2].x) - corner[0].x, by = double(corner[2].y) - corner[0].y,
                 bz = double(corner[2].z) - corner[0].z;
    double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0.0 && std::isfinite(length))
        nx /= length, ny /= length, nz /= length;
    else
        nx = ny = nz = 0.0;
    for (int k = 0; k < 3; ++k) {
        corner[k].nx = static_cast<float>(nx);
        corner[k].ny = static_cast<float>(ny);
        corner[k].nz = static_cast<float>(nz);
    }
}
}  // namespace

namespace {
// Where one semantic's values of a corner are; index lists were checked when
// read, and are checked again so damaged data in a hand-made set cannot
// read past a source.
struct Column
{
    bool present = false;
    const float* base = nullptr;
    uint32_t stride = 0;
    uint32_t count = 0;
    uint32_t offset = 0;
};

Column ColumnOf(const Channel& channel)
{
    Column c;
    if (channel.input) {
        c.present = true;
        c.base = channel.source->Record(0);
        c.stride = channel.source->stride;
        c.count = channel.source->count;
        c.offset = channel.input->offset;
    }
    return c;
}

struct Layout
{
    Column position, normal, texcoord, colour;
    bool alpha = false;
    uint64_t records = 0;
};

bool Plan(const Collada::Mesh& mesh, const Collada::Primitive& primitive, Layout& layout, std::string& problem)
{
    using Collada::Semantic;
    if (!primitive.valid || primitive.stride == 0) {
        problem = "is not a usable polygon set";
        return false;
    }
    const Channel position = Find(mesh, primitive, Semantic::Position);
    const Channel normal = Find(mesh, primitive, Semantic::Normal);
    const Channel texcoord = Find(mesh, primitive, Semantic::Texcoord);
    const Channel colour = Find(mesh, primitive, Semantic::Color);
    if (!position.input) {
        problem = "has no POSITION";
        return false;
    }
    const std::pair<const Channel*, uint32_t> minimum[] = {{&position, 3}, {&normal, 3}, {&texcoord, 2}, {&colour, 3}};
    for (const auto& [channel, values] : minimum) {
        if (channel->input && channel->source->stride < values) {
            problem = std::string("reads fewer than ") + std::to_string(values) + " values per vertex of " +
                      SemanticName(channel->input->semantic);
            return false;
        }
    }

    uint64_t corners = 0, records = 0;
    for (uint32_t k : primitive.faces) {
        corners += k;
        if (k >= 3)
            records += 3 * uint64_t(k - 2);
    }
    if (corners * primitive.stride != primitive.indices.size()) {
        problem = "has an index list that does not match its faces";
        return false;
    }
    if (records > 3 * Collada::kMaxTriangles) {
        problem = "needs more than " + std::to_string(Collada::kMaxTriangles) + " triangles";
        return false;
    }
    layout.position = ColumnOf(position);
    layout.normal = ColumnOf(normal);
    layout.texcoord = ColumnOf(texcoord);
    layout.colour = ColumnOf(colour);
    layout.alpha = layout.colour.present && layout.colour.stride >= 4;
    layout.records = records;
    return true;
}

// The record of the corner whose index tuple this is; false when an index
// is past its source.
bool Record(const Layout& layout, const uint32_t* tuple, MeshVertex& v)
{
    const Column& pc = layout.position;
    const uint32_t pi = tuple[pc.offset];
    if (pi >= pc.count)
        return false;
    const float* p = pc.base + size_t(pi) * pc.stride;
    v = MeshVertex{p[0], p[1], p[2], 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    if (const Column& nc = layout.normal; nc.present) {
        const uint32_t ni = tuple[nc.offset];
        if (ni >= nc.count)
            return false;
        const float* n = nc.base + size_t(ni) * nc.stride;
        v.nx = n[0], v.ny = n[1], v.nz = n[2];
    }
    if (const Column& tc = layout.texcoord; tc.present) {
        const uint32_t ti = tuple[tc.offset];
        if (ti >= tc.count)
            return false;
        const float* t = tc.base + size_t(ti) * tc.stride;
        v.u = t[0];
        v.v = 1.0f - t[1];  // images run top-down
    }
    if (const Column& cc = layout.colour; cc.present) {
        const uint32_t ci = tuple[cc.offset];
        if (ci >= cc.count)
            return false;
        const float* c = cc.base + size_t(ci) * cc.stride;
        v.r = c[0], v.g = c[1], v.b = c[2];
        v.a = layout.alpha ? c[3] : 1.0f;
    }
    return true;
}

// Numbers corners by the indices they read (only those of the columns
// used), in the order first seen. Equal indices make equal records, so this
// is the welding of the records without building or hashing them. Tuples
// are chained per position index (which so need not be compared), and a
// chain nearly always holds one or two.
class TupleWelder
{
public:
    using Key = std::array<uint32_t, 4>;

    // expected: about how many distinct tuples a piece holds.
    TupleWelder(const Layout& layout, size_t expected) : m_heads(layout.position.count, 0)
    {
        m_keys.reserve(expected);
        m_next.reserve(expected);
        const Column* columns[4] = {&layout.position, &layout.normal, &layout.texcoord, &layout.colour};
        for (size_t i = 0; i < 4; ++i) {
            m_present[i] = columns[i]->present;
            m_offset[i] = columns[i]->offset;
        }
    }

    // Starts a new numbering.
    void Reset()
    {
        for (const Key& key : m_keys)
            m_heads[key[0]] = 0;
        m_keys.clear();
        m_next.clear();
    }

    // The tuple's number, and whether it is new; false when its position
    // index is past the source.
    bool Find(const uint32_t* tuple, uint32_t& index, bool& added)
    {
        Key key{};
        for (size_t i = 0; i < 4; ++i)
            key[i] = m_present[i] ? tuple[m_offset[i]] : 0u;
        if (key[0] >= m_heads.size())
            return false;
        uint32_t& head = m_heads[key[0]];
        for (uint32_t entry = head; entry != 0; entry = m_next[entry - 1]) {
            const Key& seen = m_keys[entry - 1];
            if (seen[1] == key[1] && seen[2] == key[2] && seen[3] == key[3]) {
                index = entry - 1;
                added = false;
                return true;
            }
        }
        index = static_cast<uint32_t>(m_keys.size());
        m_keys.push_back(key);
        m_next.push_back(head);
        head = index + 1;
        added = true;
        return true;
    }

private:
    bool m_present[4] = {};
    uint32_t m_offset[4] = {};
    std::vector<uint32_t> m_heads;  // per position index: last number + 1; 0 none
    std::vector<Key> m_keys;
    std::vector<uint32_t> m_next;   // the number + 1 before it on its chain
};
}  // namespace

bool CColladaMeshLoader::BuildVertices(const Collada::Mesh& mesh, const Collada::Primitive& primitive,
                                       std::vector<MeshVertex>& out, std::string& problem, bool& flatNormals)
{
    out.clear();
    flatNormals = false;
    Layout layout;
    if (!Plan(mesh, primitive, layout, problem))
        return false;
    const uint32_t* const indices = primitive.indices.data();
    const size_t stride = primitive.stride;
    out.reserve(static_cast<size_t>(layout.records));
    uint64_t first = 0;
    for (uint32_t k : primitive.faces) {
        for (uint32_t i = 1; i + 1 < k; ++i) {
            MeshVertex triangle[3];
            if (!Record(layout, indices + first * stride, triangle[0]) ||
                !Record(layout, indices + (first + i) * stride, triangle[1]) ||
                !Record(layout, indices + (first + i + 1) * stride, triangle[2])) {
                out.clear();
                problem = "has an index past the end of a source";
                return false;
            }
            if (!layout.normal.present)
                FaceNormal(triangle);
            out.insert(out.end(), triangle, triangle + 3);
        }
        first += k;
    }
    flatNormals = !layout.normal.present;
    return true;
}

bool CColladaMeshLoader::BuildPieces(const Collada::Mesh& mesh, const Collada::Primitive& primitive,
                                     std::vector<MeshPiece>& pieces, std::string& problem, bool& flatNormals)
{
    pieces.clear();
    flatNormals = false;
    Layout layout;
    if (!Plan(mesh, primitive, layout, problem))
        return false;
    if (!layout.normal.present) {
        // Face normals differ per triangle: the records themselves are welded.
        std::vector<MeshVertex> records;
        if (!BuildVertices(mesh, primitive, records, problem, flatNormals))
            return false;
        const size_t count = std::max<size_t>(1, (records.size() + kPieceVertices - 1) / kPieceVertices);
        pieces.resize(count);
        for (size_t piece = 0; piece < count; ++piece) {
            const size_t first = std::min(piece * kPieceVertices, records.size());
            const size_t last = std::min(first + kPieceVertices, records.size());
            pieces[piece].vertices.assign(records.begin() + static_cast<std::ptrdiff_t>(first),
                                          records.begin() + static_cast<std::ptrdiff_t>(last));
        }
        return true;
    }

    // Faces cut into fans; a piece ends after kPieceVertices corners, which
    // are whole triangles.
    const size_t stride = primitive.stride;
    const size_t total = static_cast<size_t>(layout.records);
    pieces.resize(std::max<size_t>(1, (total + kPieceVertices - 1) / kPieceVertices));
    // Most corners share a vertex with another: a mesh has about as many
    // vertices as positions, a few more at seams.
    const size_t expected =
        std::min({total, kPieceVertices, size_t(layout.position.count) + size_t(layout.position.count) / 2 + 16});
    TupleWelder welder(layout, expected);
    auto reserve = [&](MeshPiece& p, size_t corners) {
        p.corners.reserve(corners);
        p.vertices.reserve(std::min(corners, expected));
    };
    MeshPiece* out = &pieces[0];
    reserve(*out, std::min(total, kPieceVertices));
    size_t piece = 0;
    auto corner = [&](const uint32_t* tuple) {
        uint32_t index = 0;
        bool added = false;
        if (!welder.Find(tuple, index, added))
            return false;
        out->corners.push_back(index);
        if (added && !Record(layout, tuple, out->vertices.emplace_back()))
            return false;
        return true;
    };
    const uint32_t* face = primitive.indices.data();
    for (uint32_t k : primitive.faces) {
        for (uint32_t i = 1; i + 1 < k; ++i) {
            if (out->corners.size() == kPieceVertices) {
                out = &pieces[++piece];
                reserve(*out, std::min(total - piece * kPieceVertices, kPieceVertices));
                welder.Reset();
            }
            if (!corner(face) || !corner(face + i * stride) || !corner(face + (i + 1) * stride)) {
                pieces.clear();
                problem = "has an index past the end of a source";
                return false;
            }
        }
        face += size_t(k) * stride;
    }
    return true;
}
