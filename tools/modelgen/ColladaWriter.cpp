/*
 * Turns a mesh into COLLADA text in two passes. WriteCollada first feeds the corners through pools
 * that give repeated values one index, and collects those indices in a flat list. It then appends
 * the XML to one string, with Source printing each pool and the flat list following as the
 * triangle data. The pools must be full before they are printed, because their counts and arrays
 * come ahead of the indices. Ids and the references to them are built from the node name and a
 * fixed suffix, so a suffix changed in one place must change in the other.
 */
#include "ColladaWriter.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace model {

namespace {
std::string Number(float v)
{
    if (v == 0.0f)
        v = 0.0f;  // no "-0"
    char buffer[32];
    // Without a format argument to_chars gives the shortest digits that read back as the same
    // float, whatever the locale: 0.1f becomes 0.1. It writes no terminating null, so the string
    // is cut at result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::string Number(size_t v)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// Distinct records of one input, in order of first use.
template <size_t N>
class Pool
{
public:
    // Returns the index of the record, storing it first if it is new. Adding A, B, A to an empty
    // pool returns 0, 1, 0 and leaves two records.
    size_t Add(const std::array<float, N>& values)
    {
        // The key holds the bits of the floats, so records merge when they are exactly equal, not
        // merely close, and the map gets a strict order for any input, NaN included.
        std::array<uint32_t, N> key;
        for (size_t i = 0; i < N; ++i) {
            // Negative zero compares equal to zero but has other bits; folding it here keeps the
            // two from becoming separate records.
            float v = values[i] == 0.0f ? 0.0f : values[i];
            std::memcpy(&key[i], &v, sizeof v);
        }
        // The current size is the index the new record will get, so it has to be read before the
        // push_back. When the key is already there, emplace changes nothing and the iterator
        // points at the earlier index.
        auto [it, added] = m_index.emplace(key, m_records.size());
        if (added)
            m_records.push_back(values);
        return it->second;
    }
    const std::vector<std::array<float, N>>& Records() const { return m_records; }

private:
    std::map<std::array<uint32_t, N>, size_t> m_index;
    std::vector<std::array<float, N>> m_records;
};

// Prints one pool as a source element. The array count is in floats and the accessor count in
// records: 8 positions give 24 and 8, with stride 3. The params array must hold at least N names.
template <size_t N>
void Source(std::string& out, const std::string& id, const Pool<N>& pool, const char* const* params)
{
    const size_t count = pool.Records().size();
    out += "        <source id=\"" + id + "\">\n";
    out += "          <float_array id=\"" + id + "-array\" count=\"" + Number(count * N) + "\">";
    for (const auto& record : pool.Records()) {
        out += "\n           ";
        for (float v : record)
            out += " " + Number(v);
    }
    out += "\n          </float_array>\n";
    out += "          <technique_common>\n";
    out += "            <accessor source=\"#" + id + "-array\" count=\"" + Number(count) + "\" stride=\"" +
           Number(N) + "\">\n";
    for (size_t i = 0; i < N; ++i)
        out += std::string("              <param name=\"") + params[i] + "\" type=\"float\"/>\n";
    out += "            </accessor>\n";
    out += "          </technique_common>\n";
    out += "        </source>\n";
}
}  // namespace

std::string WriteCollada(const Document& doc)
{
    const bool textured = !doc.image.empty();
    const std::string& name = doc.nodeName;
    Pool<3> positions, normals;
    Pool<2> uvs;
    std::vector<size_t> indices;
    // Each corner adds its indices in the order position, normal, uv. The offsets 0, 1 and 2 of
    // the triangle inputs below rely on that order, and an untextured model has just the first
    // two.
    for (const Triangle& t : doc.mesh.triangles) {
        for (const Corner& c : t) {
            indices.push_back(positions.Add(c.p));
            indices.push_back(normals.Add(c.n));
            // The mesh counts v downwards from the top of the image while COLLADA's t runs
            // upwards, so v 0.25 is stored as t 0.75.
            if (textured)
                indices.push_back(uvs.Add({c.uv[0], 1.0f - c.uv[1]}));
        }
    }

    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out += "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n";
    out += "  <asset>\n";
    out += "    <contributor>\n      <authoring_tool>Flakwatch modelgen</authoring_tool>\n    </contributor>\n";
    out += "    <created>2009-06-01T00:00:00Z</created>\n";
    out += "    <modified>2009-06-01T00:00:00Z</modified>\n";
    out += "    <unit name=\"unit\" meter=\"1\"/>\n";
    out += "    <up_axis>Y_UP</up_axis>\n";
    out += "  </asset>\n";
    if (textured) {
        out += "  <library_images>\n";
        out += "    <image id=\"" + name + "-image\" name=\"" + name + "-image\">\n";
        out += "      <init_from>" + doc.image + "</init_from>\n";
        out += "    </image>\n";
        out += "  </library_images>\n";
    }
    out += "  <library_effects>\n";
    out += "    <effect id=\"" + name + "-effect\">\n";
    out += "      <profile_COMMON>\n";
    if (textured) {
        out += "        <newparam sid=\"" + name + "-surface\">\n";
        out += "          <surface type=\"2D\">\n            <init_from>" + name + "-image</init_from>\n";
        out += "          </surface>\n        </newparam>\n";
        out += "        <newparam sid=\"" + name + "-sampler\">\n";
        out += "          <sampler2D>\n            <source>" + name + "-surface</source>\n";
        out += "          </sampler2D>\n        </newparam>\n";
    }
    out += "        <technique sid=\"common\">\n          <lambert>\n            <diffuse>\n";
    // UV0 is a name local to this file: the bind_vertex_input near the end ties it to the TEXCOORD
    // input of set 0, so both places must use the same word.
    if (textured)
        out += "              <texture texture=\"" + name + "-sampler\" texcoord=\"UV0\"/>\n";
    else
        out += "              <color>1 1 1 1</color>\n";
    out += "            </diffuse>\n          </lambert>\n        </technique>\n";
    out += "      </profile_COMMON>\n";
    out += "    </effect>\n";
    out += "  </library_effects>\n";
    out += "  <library_materials>\n";
    out += "    <material id=\"" + name + "-material\" name=\"" + name + "-material\">\n";
    out += "      <instance_effect url=\"#" + name + "-effect\"/>\n";
    out += "    </material>\n";
    out += "  </library_materials>\n";
    out += "  <library_geometries>\n";
    out += "    <geometry id=\"" + name + "-mesh\" name=\"" + name + "\">\n";
    out += "      <mesh>\n";
    static const char* const xyz[] = {"X", "Y", "Z"};
    static const char* const st[] = {"S", "T"};
    Source(out, name + "-positions", positions, xyz);
    Source(out, name + "-normals", normals, xyz);
    if (textured)
        Source(out, name + "-uvs", uvs, st);
    // Triangles reach the positions through this element: their VERTEX input names it, and its
    // POSITION input names the source.
    out += "        <vertices id=\"" + name + "-vertices\">\n";
    out += "          <input semantic=\"POSITION\" source=\"#" + name + "-positions\"/>\n";
    out += "        </vertices>\n";
    // The skin name is a symbol, not an id; instance_material in the scene binds it to the real
    // material, so the two spellings must match.
    out += "        <triangles material=\"" + name + "-skin\" count=\"" + Number(doc.mesh.triangles.size()) + "\">\n";
    out += "          <input semantic=\"VERTEX\" source=\"#" + name + "-vertices\" offset=\"0\"/>\n";
    out += "          <input semantic=\"NORMAL\" source=\"#" + name + "-normals\" offset=\"1\"/>\n";
    if (textured)
        out += "          <input semantic=\"TEXCOORD\" source=\"#" + name + "-uvs\" offset=\"2\" set=\"0\"/>\n";
    out += "          <p>";
    // Three corners with three indices each, or two without uvs. This sets just the line breaks,
    // one triangle to a line.
    const size_t perTriangle = textured ? 9 : 6;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % perTriangle == 0)
            out += "\n           ";
        out += " " + Number(indices[i]);
    }
    out += "\n          </p>\n";
    out += "        </triangles>\n";
    out += "      </mesh>\n";
    out += "    </geometry>\n";
    out += "  </library_geometries>\n";
    out += "  <library_visual_scenes>\n";
    out += "    <visual_scene id=\"" + name + "-scene\" name=\"" + name + "-scene\">\n";
    out += "      <node id=\"" + name + "\" name=\"" + name + "\" type=\"NODE\">\n";
    out += "        <instance_geometry url=\"#" + name + "-mesh\">\n";
    out += "          <bind_material>\n            <technique_common>\n";
    out += "              <instance_material symbol=\"" + name + "-skin\" target=\"#" + name + "-material\"";
    if (textured) {
        out += ">\n                <bind_vertex_input semantic=\"UV0\" input_semantic=\"TEXCOORD\" input_set=\"0\"/>\n";
        out += "              </instance_material>\n";
    } else {
        out += "/>\n";
    }
    out += "            </technique_common>\n          </bind_material>\n";
    out += "        </instance_geometry>\n";
    out += "      </node>\n";
    out += "    </visual_scene>\n";
    out += "  </library_visual_scenes>\n";
    out += "  <scene>\n    <instance_visual_scene url=\"#" + name + "-scene\"/>\n  </scene>\n";
    out += "</COLLADA>\n";
    return out;
}

}  // namespace model
