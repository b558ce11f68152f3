/*
 * Builds a COLLADA document as text in one string: a fixed head, generated mesh data, a fixed
 * tail. WriteGridModel writes the vertex sources through the Source template, which asks a lambda
 * for each record, then the index lists through its cell and corner lambdas. Ids in the constant
 * strings and in the generated parts refer to each other, so a renamed id must change in both.
 */
#include "GridModel.h"

#include <charconv>
#include <cmath>

namespace bench {

namespace {
void Append(std::string& out, float v)
{
    // Seven digits need at most 13 characters, as in -1.234567e-38. to_chars ignores the locale
    // and writes no terminating zero, so result.ptr marks the end.
    char buffer[32];
    // Seven significant digits, as exporters write single floats.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 7);
    out.append(buffer, result.ptr);
}

void Append(std::string& out, long v)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

// One float source of count records of the given parameter names.
template <typename Record>
void Source(std::string& out, const std::string& id, long count, const char* params, Record record)
{
    // Each character of params is one parameter name, so its length is the stride. values limits
    // that to three, and record must fill as many. XYZ with 25 points gives a float_array count of
    // 75, an accessor count of 25 and a stride of 3.
    const long stride = long(std::string(params).size());
    out += "        <source id=\"" + id + "\">\n          <float_array id=\"" + id + "-array\" count=\"";
    Append(out, count * stride);
    out += "\">";
    float values[3];
    for (long i = 0; i < count; ++i) {
        record(i, values);
        out += "\n           ";
        for (long k = 0; k < stride; ++k) {
            out += ' ';
            Append(out, values[k]);
        }
    }
    out += "\n          </float_array>\n          <technique_common>\n            <accessor source=\"#" + id +
           "-array\" count=\"";
    Append(out, count);
    out += "\" stride=\"";
    Append(out, stride);
    out += "\">\n";
    for (const char* p = params; *p; ++p)
        out += std::string("              <param name=\"") + *p + "\" type=\"float\"/>\n";
    out += "            </accessor>\n          </technique_common>\n        </source>\n";
}

// Offsets 0 to 2 make each corner take three consecutive indices, which is what the corner lambda
// writes.
const char* const kInputs =
    "          <input semantic=\"VERTEX\" source=\"#grid-vertices\" offset=\"0\"/>\n"
    "          <input semantic=\"NORMAL\" source=\"#grid-normals\" offset=\"1\"/>\n"
    "          <input semantic=\"TEXCOORD\" source=\"#grid-uvs\" offset=\"2\" set=\"0\"/>\n";

// Ends inside the open mesh element, which kTail closes, so only mesh content may come between
// them.
const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
    "  <asset>\n    <unit name=\"meter\" meter=\"1\"/>\n    <up_axis>Y_UP</up_axis>\n  </asset>\n"
    "  <library_images>\n    <image id=\"grid-image\"><init_from>grid.png</init_from></image>\n"
    "  </library_images>\n"
    "  <library_effects>\n    <effect id=\"grid-effect\">\n      <profile_COMMON>\n"
    "        <newparam sid=\"grid-surface\">\n"
    "          <surface type=\"2D\"><init_from>grid-image</init_from></surface>\n        </newparam>\n"
    "        <newparam sid=\"grid-sampler\">\n"
    "          <sampler2D><source>grid-surface</source></sampler2D>\n        </newparam>\n"
    "        <technique sid=\"common\">\n          <lambert>\n            <diffuse>\n"
    "              <texture texture=\"grid-sampler\" texcoord=\"UV0\"/>\n"
    "            </diffuse>\n          </lambert>\n        </technique>\n"
    "      </profile_COMMON>\n    </effect>\n  </library_effects>\n"
    "  <library_materials>\n    <material id=\"grid-material\">\n"
    "      <instance_effect url=\"#grid-effect\"/>\n    </material>\n  </library_materials>\n"
    "  <library_geometries>\n    <geometry id=\"grid-mesh\" name=\"grid\">\n      <mesh>\n";

// The symbol grid-skin must match the material attribute of both primitive sets. The matrix is
// written row by row: a 30 degree turn about X (cosine 0.8660254, sine 0.5) with the translation
// 1, 0, 2 in the last column.
const char* const kTail =
    "      </mesh>\n    </geometry>\n  </library_geometries>\n"
    "  <library_visual_scenes>\n    <visual_scene id=\"grid-scene\">\n"
    "      <node id=\"grid\" name=\"grid\" type=\"NODE\">\n"
    "        <translate>0 -2 -10</translate>\n        <rotate>0 1 0 30</rotate>\n"
    "        <scale>0.5 0.5 0.5</scale>\n"
    "        <node id=\"grid-part\" name=\"grid-part\" type=\"NODE\">\n"
    "          <matrix>1 0 0 1  0 0.8660254 -0.5 0  0 0.5 0.8660254 2  0 0 0 1</matrix>\n"
    "          <instance_geometry url=\"#grid-mesh\">\n"
    "            <bind_material>\n              <technique_common>\n"
    "                <instance_material symbol=\"grid-skin\" target=\"#grid-material\">\n"
    "                  <bind_vertex_input semantic=\"UV0\" input_semantic=\"TEXCOORD\" input_set=\"0\"/>\n"
    "                </instance_material>\n"
    "              </technique_common>\n            </bind_material>\n"
    "          </instance_geometry>\n        </node>\n      </node>\n"
    "    </visual_scene>\n  </library_visual_scenes>\n"
    "  <scene>\n    <instance_visual_scene url=\"#grid-scene\"/>\n  </scene>\n"
    "</COLLADA>\n";
}  // namespace

std::string WriteGridModel(const GridSize& size)
{
    // A row has one more point than it has cells: 4 columns and 4 rows give across 5 and 25
    // points.
    const long columns = size.columns, rows = size.rows, across = columns + 1;
    const long points = across * (rows + 1);
    // The polylist gets the quarter, rounded down: 8 rows split into 6 and 2.
    const long triangleRows = rows - rows / 4;
    constexpr float kHeight = 0.25f, kWave = 0.7f;
    auto x = [&](long i) { return float(i % across); };
    auto z = [&](long i) { return float(i / across); };

    std::string out = kHead;
    // Only an estimate to spare reallocations; the string still grows past it.
    out.reserve(size_t(points) * 90 + size_t(columns * rows) * 60);
    Source(out, "grid-positions", points, "XYZ", [&](long i, float* v) {
        v[0] = x(i);
        v[1] = kHeight * std::sin(kWave * x(i)) * std::cos(kWave * z(i));
        v[2] = z(i);
    });
    Source(out, "grid-normals", points, "XYZ", [&](long i, float* v) {
        // dx and dz are the slopes of the height function, and the normal is (-dx, 1, -dz) scaled
        // to length one. At point 0, dx is 0.175 and dz 0, giving about (-0.172, 0.985, 0).
        const float dx = kHeight * kWave * std::cos(kWave * x(i)) * std::cos(kWave * z(i));
        const float dz = -kHeight * kWave * std::sin(kWave * x(i)) * std::sin(kWave * z(i));
        const float length = std::sqrt(dx * dx + 1.0f + dz * dz);
        v[0] = -dx / length;
        v[1] = 1.0f / length;
        v[2] = -dz / length;
    });
    Source(out, "grid-uvs", points, "ST", [&](long i, float* v) {
        // Runs from 0 to 1 across the whole grid; both sizes are divisors here, so neither may be
        // zero.
        v[0] = x(i) / float(columns);
        v[1] = z(i) / float(rows);
    });
    out += "        <vertices id=\"grid-vertices\">\n"
           "          <input semantic=\"POSITION\" source=\"#grid-positions\"/>\n        </vertices>\n";

    // Position, normal and texture coordinate share the point's index.
    auto corner = [&](long point) {
        // Point 7 becomes 7 7 7; the loop count must follow the number of inputs in kInputs.
        for (int k = 0; k < 3; ++k) {
            out += ' ';
            Append(out, point);
        }
    };
    auto cell = [&](long row, long column, const int* order, int corners) {
        // The corners go round the cell, so they also serve as a quad outline. With across 5, row
        // 1 and column 2 give 7, 8, 13, 12.
        const long p[4] = {row * across + column, row * across + column + 1, (row + 1) * across + column + 1,
                           (row + 1) * across + column};
        out += "\n           ";
        for (int k = 0; k < corners; ++k)
            corner(p[order[k]]);
    };

    out += "        <triangles material=\"grid-skin\" count=\"";
    Append(out, 2 * columns * triangleRows);
    out += "\">\n";
    out += kInputs;
    out += "          <p>";
    // Splits the cell along its 0-2 diagonal: 7, 8, 13, 12 becomes 7 8 13 and 7 13 12.
    static const int kTwoTriangles[6] = {0, 1, 2, 0, 2, 3};
    for (long row = 0; row < triangleRows; ++row)
        for (long column = 0; column < columns; ++column)
            cell(row, column, kTwoTriangles, 6);
    out += "\n          </p>\n        </triangles>\n";

    out += "        <polylist material=\"grid-skin\" count=\"";
    Append(out, columns * (rows - triangleRows));
    out += "\">\n";
    out += kInputs;
    out += "          <vcount>";
    // One 4 per quad, as many as the count attribute declares, 32 to a line.
    for (long i = 0; i < columns * (rows - triangleRows); ++i)
        out += i % 32 == 0 ? "\n            4" : " 4";
    out += "\n          </vcount>\n          <p>";
    static const int kQuad[4] = {0, 1, 2, 3};
    // Starts where the triangles stopped, so each row lands in exactly one of the two sets.
    for (long row = triangleRows; row < rows; ++row)
        for (long column = 0; column < columns; ++column)
            cell(row, column, kQuad, 4);
    out += "\n          </p>\n        </polylist>\n";
    out += kTail;
    return out;
}

}  // namespace bench
