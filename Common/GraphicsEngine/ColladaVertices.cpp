// One polygon set as corner records: every corner its own vertex, faces cut
// into fans (c0, ci, ci+1).
#include <cmath>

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

bool CColladaMeshLoader::BuildVertices(const Collada::Mesh& mesh, const Collada::Primitive& primitive,
                                       std::vector<MeshVertex>& out, std::string& problem, bool& flatNormals)
{
    using Collada::Semantic;
    out.clear();
    flatNormals = false;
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

    // Index lists were checked when read; checked again so damaged data in
    // a hand-made set cannot read past a source.
    struct Column
    {
        bool present = false;
        const float* base = nullptr;
        uint32_t stride = 0;
        uint32_t count = 0;
        uint32_t offset = 0;
    };
    auto column = [](const Channel& channel) {
        Column c;
        if (channel.input) {
            c.present = true;
            c.base = channel.source->Record(0);
            c.stride = channel.source->stride;
            c.count = channel.source->count;
            c.offset = channel.input->offset;
        }
        return c;
    };
    const Column pc = column(position), nc = column(normal), tc = column(texcoord), cc = column(colour);
    const bool alpha = cc.present && cc.stride >= 4;
    const uint32_t* const indices = primitive.indices.data();
    const size_t stride = primitive.stride;
    auto record = [&](uint64_t corner, MeshVertex& v) {
        const uint32_t* tuple = indices + corner * stride;
        const uint32_t pi = tuple[pc.offset];
        if (pi >= pc.count)
            return false;
        const float* p = pc.base + size_t(pi) * pc.stride;
        v = MeshVertex{p[0], p[1], p[2], 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        if (nc.present) {
            const uint32_t ni = tuple[nc.offset];
            if (ni >= nc.count)
                return false;
            const float* n = nc.base + size_t(ni) * nc.stride;
            v.nx = n[0], v.ny = n[1], v.nz = n[2];
        }
        if (tc.present) {
            const uint32_t ti = tuple[tc.offset];
            if (ti >= tc.count)
                return false;
            const float* t = tc.base + size_t(ti) * tc.stride;
            v.u = t[0];
            v.v = 1.0f - t[1];  // images run top-down
        }
        if (cc.present) {
            const uint32_t ci = tuple[cc.offset];
            if (ci >= cc.count)
                return false;
            const float* c = cc.base + size_t(ci) * cc.stride;
            v.r = c[0], v.g = c[1], v.b = c[2];
            v.a = alpha ? c[3] : 1.0f;
        }
        return true;
    };

    out.reserve(static_cast<size_t>(records));
    uint64_t first = 0;
    for (uint32_t k : primitive.faces) {
        for (uint32_t i = 1; i + 1 < k; ++i) {
            MeshVertex triangle[3];
            if (!record(first, triangle[0]) || !record(first + i, triangle[1]) || !record(first + i + 1, triangle[2])) {
                out.clear();
                problem = "has an index past the end of a source";
                return false;
            }
            if (!nc.present)
                FaceNormal(triangle);
            out.insert(out.end(), triangle, triangle + 3);
        }
        first += k;
    }
    flatNormals = !normal.input;
    return true;
}
