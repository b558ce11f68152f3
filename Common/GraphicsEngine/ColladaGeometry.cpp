// Geometries: sources behind their accessors and the polygon sets with their
// inputs and index lists, every index checked against its source.
#include <algorithm>
#include <cstring>
#include <limits>

#include "GraphicsEngine/ColladaXml.h"

namespace Collada {

namespace {
// Matching is exact and case-sensitive. "VERTEX" also yields Other, so ReadInput has to test for
// it before calling this.
Semantic SemanticOf(const std::string& name)
{
    if (name == "POSITION")
        return Semantic::Position;
    if (name == "NORMAL")
        return Semantic::Normal;
    if (name == "TEXCOORD")
        return Semantic::Texcoord;
    if (name == "COLOR")
        return Semantic::Color;
    return Semantic::Other;
}

// Two different cases return Other. isPrimitive tells them apart: true for a polygon set that
// makes no mesh, false for a child that is no set at all, such as a source.
PrimitiveKind KindOf(const Element* element, bool& isPrimitive)
{
    isPrimitive = true;
    if (IsElement(element, "triangles"))
        return PrimitiveKind::Triangles;
    if (IsElement(element, "polylist"))
        return PrimitiveKind::Polylist;
    if (IsElement(element, "polygons"))
        return PrimitiveKind::Polygons;
    for (const char* other : {"lines", "linestrips", "tristrips", "trifans"})
        if (IsElement(element, other))
            return PrimitiveKind::Other;
    isPrimitive = false;
    return PrimitiveKind::Other;
}

// Index lists longer than any usable set are refused while reading.
constexpr uint64_t kMaxOffset = 65535;
}  // namespace

// The result points into inputs and is valid only until that vector changes.
const Input* Primitive::FindInput(Semantic semantic, int source) const
{
    for (const Input& input : inputs)
        if (input.semantic == semantic && input.source == source)
            return &input;
    return nullptr;
}

const Input* Primitive::FirstInput(Semantic semantic) const
{
    const Input* best = nullptr;
    // The strict comparison keeps the earlier input on a tie: texture coordinates with sets 2, 0,
    // 0 give the second input. For other semantics the first match stands, whatever its set.
    for (const Input& input : inputs)
        if (input.semantic == semantic && (!best || (semantic == Semantic::Texcoord && input.set < best->set)))
            best = &input;
    return best;
}

int Mesh::FindSourceByType(Semantic semantic) const
{
    // Other has no slot in m_firstSource, which holds four entries, so it must leave before the
    // cast below is used as an index.
    if (semantic == Semantic::Other)
        return -1;
    if (m_indexed)
        return m_firstSource[static_cast<size_t>(semantic)];
    // Sources are kept in document order, so the first is the lowest index.
    int first = -1;
    // Sets that were rejected still count here with whatever inputs they had gathered. Sets
    // reading sources 2 and then 0 give 0; with no match the result stays -1.
    for (const Primitive& primitive : primitives)
        for (const Input& input : primitive.inputs)
            if (input.semantic == semantic && input.source >= 0 && (first < 0 || input.source < first))
                first = input.source;
    return first;
}

void Mesh::IndexSources()
{
    // With the flag still set, FindSourceByType would answer from the old table instead of
    // scanning the sets. It goes up again only after all four slots are written.
    m_indexed = false;
    for (Semantic semantic : {Semantic::Position, Semantic::Normal, Semantic::Texcoord, Semantic::Color})
        m_firstSource[static_cast<size_t>(semantic)] = FindSourceByType(semantic);
    m_indexed = true;
}

void Reader::ReadGeometries(const Element* root)
{
    for (const Element* library : Children(root, "library_geometries")) {
        for (const Element* element : Children(library, "geometry")) {
            Geometry geometry;
            geometry.id = Attribute(element, "id").value_or("");
            if (const Element* mesh = FirstChild(element, "mesh")) {
                geometry.hasMesh = true;
                ReadMesh(mesh, geometry.id, geometry.mesh);
            }
            // The key is the element, not its id, so geometries with an empty or repeated id stay
            // distinct. The index is the size before the push below, and a geometry without a mesh
            // is stored as well.
            m_geometryIndex.emplace(element, static_cast<int>(m_out.geometries.size()));
            m_out.geometries.push_back(std::move(geometry));
        }
    }
}

// The order matters: vertices resolve against the accepted sources, and polygon sets against both.
// Each stage uses the element-to-index map filled by the first loop.
void Reader::ReadMesh(const Element* meshElement, const std::string& geometryId, Mesh& mesh)
{
    std::unordered_map<const Element*, int> sourceIndex;
    for (const Element* element : Children(meshElement, "source")) {
        Source source;
        // A rejected source never enters the map, so an input naming it is later reported as
        // reading no usable source. Indices therefore count accepted sources only.
        if (ReadSource(element, source)) {
            sourceIndex.emplace(element, static_cast<int>(mesh.sources.size()));
            mesh.sources.push_back(std::move(source));
        }
    }
    const SharedInputs vertices = ReadVertices(FirstChild(meshElement, "vertices"), sourceIndex,
                                               "geometry " + geometryId);
    // All children are walked, rather than one kind at a time, so that sets of different kinds
    // keep their document order.
    for (const Element* element : ElementChildren(meshElement)) {
        bool isPrimitive = false;
        Primitive primitive;
        primitive.kind = KindOf(element, isPrimitive);
        if (!isPrimitive)
            continue;
        if (primitive.kind != PrimitiveKind::Other) {
            // The number counts every set before this one, including kinds that make no mesh:
            // triangles after one lines element are set 1.
            std::string where = "geometry " + geometryId + " set " + std::to_string(mesh.primitives.size());
            ReadPrimitive(element, vertices, sourceIndex, mesh, where, primitive);
        }
        // A rejected set is stored too, with valid still false.
        mesh.primitives.push_back(std::move(primitive));
    }
    mesh.IndexSources();
}

// Returns the shared array itself, so several accessors over one float_array hold the same numbers
// without a copy.
std::shared_ptr<const std::vector<float>> Reader::ReadFloatArray(const Element* array)
{
    // The numbers were read with the tree; a bad one spoils the array.
    if (!array || !array->floats || array->badNumber)
        return nullptr;
    return array->floats;
}

bool Reader::ReadSource(const Element* element, Source& source)
{
    source.id = Attribute(element, "id").value_or("");
    const std::string where = "source " + source.id;
    const Element* accessor = FirstChild(FirstChild(element, "technique_common"), "accessor");
    if (!accessor) {
        Problem(where + " has no accessor; skipped");
        return false;
    }
    const Element* array = Resolve(Attribute(accessor, "source"), "float_array");
    if (!array) {
        Problem(where + ": its accessor names no float_array; skipped");
        return false;
    }
    // A missing stride means 1 and a missing offset means 0; count has no default and must be
    // present.
    uint32_t count = 0, stride = 1, offset = 0;
    std::optional<std::string_view> countText = Attribute(accessor, "count");
    std::optional<std::string_view> strideText = Attribute(accessor, "stride");
    std::optional<std::string_view> offsetText = Attribute(accessor, "offset");
    // A zero stride has to be refused here: the end computed below would then equal offset for any
    // count, and the range check would prove nothing about the records.
    if (!countText || !ParseUInt(*countText, count) || (strideText && !ParseUInt(*strideText, stride)) ||
        stride == 0 || (offsetText && !ParseUInt(*offsetText, offset))) {
        Problem(where + ": bad accessor count, stride or offset; skipped");
        return false;
    }
    std::shared_ptr<const std::vector<float>> values = ReadFloatArray(array);
    if (!values) {
        Problem(where + ": its float_array holds a bad or non-finite number; skipped");
        return false;
    }
    // The array's own count is only a claim; what it holds is what is used.
    uint32_t claimed = 0;
    if (std::optional<std::string_view> claimText = Attribute(array, "count");
        claimText && (!ParseUInt(*claimText, claimed) || claimed != values->size()))
        Problem(where + ": its float_array claims " + std::string(*claimText) + " numbers but holds " +
                std::to_string(values->size()) + "; using those");
    // In 64 bits this cannot wrap, even with all three values at the 32-bit maximum. The last
    // record must be complete: count 8, stride 3, offset 0 needs 24 floats, and 23 are refused.
    const uint64_t end = uint64_t(offset) + uint64_t(count) * stride;
    if (end > values->size()) {
        Problem(where + ": its accessor reads past the end of the float_array; skipped");
        return false;
    }
    source.count = count;
    source.stride = stride;
    source.offset = offset;
    source.array = std::move(values);
    return true;
}

// Remembers the element along with its inputs, so that ReadInput can tell whether a VERTEX input
// names this mesh's own vertices.
Reader::SharedInputs Reader::ReadVertices(const Element* vertices,
                                          const std::unordered_map<const Element*, int>& sourceIndex,
                                          const std::string& where)
{
    SharedInputs shared;
    shared.element = vertices;
    for (const Element* input : Children(vertices, "input")) {
        const std::string name(Attribute(input, "semantic").value_or(""));
        Semantic semantic = SemanticOf(name);
        if (semantic == Semantic::Other)
            continue;
        const Element* source = Resolve(Attribute(input, "source"), "source");
        auto found = source ? sourceIndex.find(source) : sourceIndex.end();
        if (found == sourceIndex.end()) {
            Problem(where + ": vertices input " + name + " reads no usable source; dropped");
            continue;
        }
        if (shared.inputs.size() == kMaxInputs) {
            Problem(where + ": more than " + std::to_string(kMaxInputs) + " vertices inputs; the rest are dropped");
            break;
        }
        // The offset is a placeholder that ReadInput replaces for each polygon set. The set number
        // stays 0, so texture coordinates given here compete as set 0 in FirstInput.
        shared.inputs.push_back(Input{semantic, found->second, 0, 0});
    }
    return shared;
}

// Returns false only when the whole set must be skipped. An input that is merely dropped returns
// true, because the layout of the corners is still known.
bool Reader::ReadInput(const Element* element, const SharedInputs& vertices,
                       const std::unordered_map<const Element*, int>& sourceIndex, const std::string& where,
                       Primitive& primitive, uint32_t& maxOffset)
{
    const std::string semanticName(Attribute(element, "semantic").value_or(""));
    std::optional<std::string_view> offsetText = Attribute(element, "offset");
    std::optional<std::string_view> setText = Attribute(element, "set");
    uint32_t offset = 0, set = 0;
    // The upper bound on offset also keeps the stride, maxOffset + 1, at 65536 or less.
    if (!offsetText || !ParseUInt(*offsetText, offset) || offset > kMaxOffset || (setText && !ParseUInt(*setText, set))) {
        Problem(where + ": input " + semanticName + " has a bad offset or set");
        return false;
    }
    // This comes before any input is dropped, since an ignored input still occupies its column in
    // <p>. Offsets 0, 1 and 2 give a stride of 3 even if the input at 2 is ignored; otherwise
    // corners would be split in the wrong places.
    if (offset > maxOffset)
        maxOffset = offset;

    std::vector<Input> added;
    if (semanticName == "VERTEX") {
        const Element* named = Resolve(Attribute(element, "source"), "vertices");
        if (!named || named != vertices.element) {
            Problem(where + ": its VERTEX input does not name the mesh's vertices");
            return true;
        }
        // A copy, because each polygon set gives the shared inputs its own offset. All of them
        // then read the same column: one index picks both position and normal if <vertices> lists
        // both.
        added = vertices.inputs;
        for (Input& input : added)
            input.offset = offset;
    } else {
        Semantic semantic = SemanticOf(semanticName);
        if (semantic == Semantic::Other)
            return true;  // counts for the stride only
        const Element* source = Resolve(Attribute(element, "source"), "source");
        auto found = source ? sourceIndex.find(source) : sourceIndex.end();
        if (found == sourceIndex.end()) {
            Problem(where + ": input " + semanticName + " reads no usable source; dropped");
            return true;
        }
        added.push_back(Input{semantic, found->second, offset, set});
    }
    // Checked after expansion, as a single VERTEX input can add several entries.
    if (primitive.inputs.size() + added.size() > kMaxInputs) {
        Problem(where + " has more than " + std::to_string(kMaxInputs) + " inputs");
        return false;
    }
    primitive.inputs.insert(primitive.inputs.end(), added.begin(), added.end());
    return true;
}

// valid is set only on the last line, so every early return leaves the set rejected, and its
// triangles are added to the total only once all checks have passed.
void Reader::ReadPrimitive(const Element* element, const SharedInputs& vertices,
                           const std::unordered_map<const Element*, int>& sourceIndex, const Mesh& mesh,
                           const std::string& where, Primitive& primitive)
{
    primitive.material = Attribute(element, "material").value_or("");
    std::vector<const Element*> inputs = Children(element, "input");
    if (inputs.empty()) {
        Problem(where + " has no inputs; skipped");
        return;
    }
    uint32_t maxOffset = 0;
    for (const Element* input : inputs)
        if (!ReadInput(input, vertices, sourceIndex, where, primitive, maxOffset)) {
            Problem(where + " skipped");
            return;
        }
    // Gaps count as columns: inputs at offsets 0 and 2 alone give a stride of 3.
    primitive.stride = maxOffset + 1;
    std::vector<uint32_t> columnMax;
    if (!ReadCorners(element, where, primitive, columnMax))
        return;

    // The largest index of each column was noted while the numbers were read.
    if (columnMax.size() != primitive.stride) {
        // Recounts when ReadCorners could not supply one maximum per column. Index i belongs to
        // column i % stride: with stride 2, the indices 4, 1, 7, 0 give maxima 7 and 1.
        columnMax.assign(primitive.stride, 0);
        for (size_t i = 0; i < primitive.indices.size(); ++i)
            columnMax[i % primitive.stride] = std::max(columnMax[i % primitive.stride], primitive.indices[i]);
    }
    // Without corners the maxima are all 0, which would wrongly fail against a source of zero
    // records.
    const bool anyCorner = !primitive.indices.empty();
    for (const Input& input : primitive.inputs) {
        const Source& source = mesh.sources[static_cast<size_t>(input.source)];
        const uint32_t largest = columnMax[input.offset];
        // Testing the largest index covers the whole column. Index 8 into a source of 8 records is
        // already past the end.
        if (anyCorner && largest >= source.count) {
            Problem(where + ": index " + std::to_string(largest) + " is past the end of source " + source.id +
                    "; skipped");
            return;
        }
    }
    // A face of k corners is cut into k - 2 triangles of three records each. Faces of 4, 5 and 2
    // corners give 6 + 9 + 0 = 15 records, thus 5 triangles. The test also keeps k - 2 from
    // wrapping below zero.
    for (uint32_t k : primitive.faces)
        if (k >= 3)
            primitive.records += 3 * uint64_t(k - 2);
    m_triangles += primitive.records / 3;
    primitive.valid = true;
}

// Fills faces and indices, and columnMax where the parser's notes fit the stride; otherwise
// columnMax comes back with another size and ReadPrimitive recounts.
bool Reader::ReadCorners(const Element* element, const std::string& where, Primitive& primitive,
                         std::vector<uint32_t>& columnMax)
{
    const uint64_t stride = primitive.stride;
    // Takes over the numbers of a <p> that holds exactly the corners expected.
    auto take = [&](const Element* p, uint64_t corners) {
        // Comparing corners with the list size first bounds the product that follows.
        if (!p || p->badNumber || corners > p->uints.size() || corners * stride != p->uints.size()) {
            Problem(where + ": its <p> does not hold " + std::to_string(corners * stride) + " valid indices; skipped");
            return false;
        }
        primitive.indices = std::move(p->uints);
        columnMax = p->columnMax;
        return true;
    };

    // Here each <p> is one face and its length gives the corner count; the count attribute is not
    // consulted.
    if (primitive.kind == PrimitiveKind::Polygons) {
        bool holesReported = false;
        bool columnsKnown = true;
        columnMax.assign(stride, 0);
        for (const Element* child : ElementChildren(element)) {
            const Element* p = child;
            if (IsElement(child, "ph")) {
                // In a <ph> only the outline is taken, so a polygon with holes becomes a filled
                // one.
                p = FirstChild(child, "p");
                if (FirstChild(child, "h") && !holesReported) {
                    Problem(where + ": polygon holes are dropped");
                    holesReported = true;
                }
                if (!p)
                    continue;
            } else if (!IsElement(child, "p")) {
                continue;
            }
            if (p->badNumber) {
                Problem(where + ": a <p> holds a bad index; skipped");
                return false;
            }
            const std::vector<uint32_t>& values = p->uints;
            if (values.size() % stride != 0) {
                Problem(where + ": a <p> length is not a whole number of corners; skipped");
                return false;
            }
            if (values.size() / stride > std::numeric_limits<uint32_t>::max()) {
                Problem(where + " has too many corners; skipped");
                return false;
            }
            primitive.faces.push_back(static_cast<uint32_t>(values.size() / stride));
            primitive.indices.insert(primitive.indices.end(), values.begin(), values.end());
            // A maximum noted for a different column width says nothing about these columns, so
            // one such <p> spoils the merged result.
            if (p->columnMax.size() == stride)
                for (size_t c = 0; c < stride; ++c)
                    columnMax[c] = std::max(columnMax[c], p->columnMax[c]);
            else
                columnsKnown = false;
        }
        // Stride is at least 1, so an empty list never matches it and forces the recount.
        if (!columnsKnown)
            columnMax.clear();
        return true;
    }

    uint32_t count = 0;
    std::optional<std::string_view> countText = Attribute(element, "count");
    if (!countText || !ParseUInt(*countText, count)) {
        Problem(where + " has no valid count; skipped");
        return false;
    }
    // A count of 12 with stride 2 expects 36 corners, hence 72 indices.
    if (primitive.kind == PrimitiveKind::Triangles) {
        if (!take(FirstChild(element, "p"), uint64_t(count) * 3))
            return false;
        primitive.faces.assign(count, 3);
        return true;
    }
    const Element* vcount = FirstChild(element, "vcount");
    if (!vcount || vcount->badNumber || vcount->uints.size() != count) {
        Problem(where + ": its <vcount> does not hold " + std::to_string(count) + " valid counts; skipped");
        return false;
    }
    // Summed in 64 bits so that large counts cannot wrap, and before the list is handed to faces.
    // Counts 4, 3, 5 make 12 corners, which at stride 2 need exactly 24 indices.
    uint64_t corners = 0;
    for (uint32_t n : vcount->uints)
        corners += n;
    primitive.faces = std::move(vcount->uints);
    return take(FirstChild(element, "p"), corners);
}

}  // namespace Collada
