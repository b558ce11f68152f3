// Geometries: sources behind their accessors and the polygon sets with their
// inputs and index lists, every index checked against its source.
#include <cstring>
#include <limits>

#include "GraphicsEngine/ColladaXml.h"

namespace Collada {

namespace {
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

PrimitiveKind KindOf(const xmlNode* element, bool& isPrimitive)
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
    for (const Input& input : inputs)
        if (input.semantic == semantic && (!best || (semantic == Semantic::Texcoord && input.set < best->set)))
            best = &input;
    return best;
}

int Mesh::FindSourceByType(Semantic semantic) const
{
    if (semantic == Semantic::Other)
        return -1;
    if (m_indexed)
        return m_firstSource[static_cast<size_t>(semantic)];
    // Sources are kept in document order, so the first is the lowest index.
    int first = -1;
    for (const Primitive& primitive : primitives)
        for (const Input& input : primitive.inputs)
            if (input.semantic == semantic && input.source >= 0 && (first < 0 || input.source < first))
                first = input.source;
    return first;
}

void Mesh::IndexSources()
{
    m_indexed = false;
    for (Semantic semantic : {Semantic::Position, Semantic::Normal, Semantic::Texcoord, Semantic::Color})
        m_firstSource[static_cast<size_t>(semantic)] = FindSourceByType(semantic);
    m_indexed = true;
}

void Reader::ReadGeometries(const xmlNode* root)
{
    for (const xmlNode* library : Children(root, "library_geometries")) {
        for (const xmlNode* element : Children(library, "geometry")) {
            Geometry geometry;
            geometry.id = Attribute(element, "id").value_or("");
            if (const xmlNode* mesh = FirstChild(element, "mesh")) {
                geometry.hasMesh = true;
                ReadMesh(mesh, geometry.id, geometry.mesh);
            }
            m_geometryIndex.emplace(element, static_cast<int>(m_out.geometries.size()));
            m_out.geometries.push_back(std::move(geometry));
        }
    }
}

void Reader::ReadMesh(const xmlNode* meshElement, const std::string& geometryId, Mesh& mesh)
{
    std::unordered_map<const xmlNode*, int> sourceIndex;
    for (const xmlNode* element : Children(meshElement, "source")) {
        Source source;
        if (ReadSource(element, source)) {
            sourceIndex.emplace(element, static_cast<int>(mesh.sources.size()));
            mesh.sources.push_back(std::move(source));
        }
    }
    const SharedInputs vertices = ReadVertices(FirstChild(meshElement, "vertices"), sourceIndex,
                                               "geometry " + geometryId);
    for (const xmlNode* element : ElementChildren(meshElement)) {
        bool isPrimitive = false;
        Primitive primitive;
        primitive.kind = KindOf(element, isPrimitive);
        if (!isPrimitive)
            continue;
        if (primitive.kind != PrimitiveKind::Other) {
            std::string where = "geometry " + geometryId + " set " + std::to_string(mesh.primitives.size());
            ReadPrimitive(element, vertices, sourceIndex, mesh, where, primitive);
        }
        mesh.primitives.push_back(std::move(primitive));
    }
    mesh.IndexSources();
}

std::shared_ptr<const std::vector<float>> Reader::ReadFloatArray(const xmlNode* array)
{
    auto cached = m_floatArrays.find(array);
    if (cached != m_floatArrays.end())
        return cached->second;
    auto values = std::make_shared<std::vector<float>>();
    std::shared_ptr<const std::vector<float>> result;
    uint32_t count = 0;
    if (std::optional<std::string> countText = Attribute(array, "count"); !countText || !ParseUInt(*countText, count))
        count = 0;
    std::string scratch;
    if (ParseFloats(TextView(array, scratch), *values, std::numeric_limits<size_t>::max(), count))
        result = std::move(values);
    m_floatArrays.emplace(array, result);
    return result;
}

bool Reader::ReadSource(const xmlNode* element, Source& source)
{
    source.id = Attribute(element, "id").value_or("");
    const std::string where = "source " + source.id;
    const xmlNode* accessor = FirstChild(FirstChild(element, "technique_common"), "accessor");
    if (!accessor) {
        Problem(where + " has no accessor; skipped");
        return false;
    }
    const xmlNode* array = Resolve(Attribute(accessor, "source"), "float_array");
    if (!array) {
        Problem(where + ": its accessor names no float_array; skipped");
        return false;
    }
    uint32_t count = 0, stride = 1, offset = 0;
    std::optional<std::string> countText = Attribute(accessor, "count");
    std::optional<std::string> strideText = Attribute(accessor, "stride");
    std::optional<std::string> offsetText = Attribute(accessor, "offset");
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
    if (std::optional<std::string> claimText = Attribute(array, "count");
        claimText && (!ParseUInt(*claimText, claimed) || claimed != values->size()))
        Problem(where + ": its float_array claims " + *claimText + " numbers but holds " +
                std::to_string(values->size()) + "; using those");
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

Reader::SharedInputs Reader::ReadVertices(const xmlNode* vertices,
                                          const std::unordered_map<const xmlNode*, int>& sourceIndex,
                                          const std::string& where)
{
    SharedInputs shared;
    shared.element = vertices;
    for (const xmlNode* input : Children(vertices, "input")) {
        const std::string name = Attribute(input, "semantic").value_or("");
        Semantic semantic = SemanticOf(name);
        if (semantic == Semantic::Other)
            continue;
        const xmlNode* source = Resolve(Attribute(input, "source"), "source");
        auto found = source ? sourceIndex.find(source) : sourceIndex.end();
        if (found == sourceIndex.end()) {
            Problem(where + ": vertices input " + name + " reads no usable source; dropped");
            continue;
        }
        if (shared.inputs.size() == kMaxInputs) {
            Problem(where + ": more than " + std::to_string(kMaxInputs) + " vertices inputs; the rest are dropped");
            break;
        }
        shared.inputs.push_back(Input{semantic, found->second, 0, 0});
    }
    return shared;
}

bool Reader::ReadInput(const xmlNode* element, const SharedInputs& vertices,
                       const std::unordered_map<const xmlNode*, int>& sourceIndex, const std::string& where,
                       Primitive& primitive, uint32_t& maxOffset)
{
    const std::string semanticName = Attribute(element, "semantic").value_or("");
    std::optional<std::string> offsetText = Attribute(element, "offset");
    std::optional<std::string> setText = Attribute(element, "set");
    uint32_t offset = 0, set = 0;
    if (!offsetText || !ParseUInt(*offsetText, offset) || offset > kMaxOffset || (setText && !ParseUInt(*setText, set))) {
        Problem(where + ": input " + semanticName + " has a bad offset or set");
        return false;
    }
    if (offset > maxOffset)
        maxOffset = offset;

    std::vector<Input> added;
    if (semanticName == "VERTEX") {
        const xmlNode* named = Resolve(Attribute(element, "source"), "vertices");
        if (!named || named != vertices.element) {
            Problem(where + ": its VERTEX input does not name the mesh's vertices");
            return true;
        }
        added = vertices.inputs;
        for (Input& input : added)
            input.offset = offset;
    } else {
        Semantic semantic = SemanticOf(semanticName);
        if (semantic == Semantic::Other)
            return true;  // counts for the stride only
        const xmlNode* source = Resolve(Attribute(element, "source"), "source");
        auto found = source ? sourceIndex.find(source) : sourceIndex.end();
        if (found == sourceIndex.end()) {
            Problem(where + ": input " + semanticName + " reads no usable source; dropped");
            return true;
        }
        added.push_back(Input{semantic, found->second, offset, set});
    }
    if (primitive.inputs.size() + added.size() > kMaxInputs) {
        Problem(where + " has more than " + std::to_string(kMaxInputs) + " inputs");
        return false;
    }
    primitive.inputs.insert(primitive.inputs.end(), added.begin(), added.end());
    return true;
}

void Reader::ReadPrimitive(const xmlNode* element, const SharedInputs& vertices,
                           const std::unordered_map<const xmlNode*, int>& sourceIndex, const Mesh& mesh,
                           const std::string& where, Primitive& primitive)
{
    primitive.material = Attribute(element, "material").value_or("");
    std::vector<const xmlNode*> inputs = Children(element, "input");
    if (inputs.empty()) {
        Problem(where + " has no inputs; skipped");
        return;
    }
    uint32_t maxOffset = 0;
    for (const xmlNode* input : inputs)
        if (!ReadInput(input, vertices, sourceIndex, where, primitive, maxOffset)) {
            Problem(where + " skipped");
            return;
        }
    primitive.stride = maxOffset + 1;
    if (!ReadCorners(element, where, primitive))
        return;

    const size_t corners = primitive.indices.size() / primitive.stride;
    for (const Input& input : primitive.inputs) {
        const Source& source = mesh.sources[static_cast<size_t>(input.source)];
        for (size_t c = 0; c < corners; ++c) {
            uint32_t index = primitive.indices[c * primitive.stride + input.offset];
            if (index >= source.count) {
                Problem(where + ": index " + std::to_string(index) + " is past the end of source " + source.id +
                        "; skipped");
                return;
            }
        }
    }
    for (uint32_t k : primitive.faces)
        if (k >= 3)
            primitive.records += 3 * uint64_t(k - 2);
    primitive.valid = true;
}

bool Reader::ReadCorners(const xmlNode* element, const std::string& where, Primitive& primitive)
{
    const uint64_t stride = primitive.stride;
    auto readList = [&](const xmlNode* p, uint64_t expected) {
        // Read straight into the set's indices; a failure leaves them as they were.
        std::vector<uint32_t>& values = primitive.indices;
        const size_t before = values.size();
        const size_t limit = before + static_cast<size_t>(expected);
        std::string scratch;
        if (!ParseUInts(TextView(p, scratch), values, limit, limit) || values.size() != limit) {
            values.resize(before);
            Problem(where + ": its <p> does not hold " + std::to_string(expected) + " valid indices; skipped");
            return false;
        }
        return true;
    };
    auto tooMany = [&](uint64_t corners) {
        if (corners <= kMaxCorners)
            return false;
        Problem(where + " has too many corners; skipped");
        return true;
    };

    if (primitive.kind == PrimitiveKind::Polygons) {
        uint64_t corners = 0;
        bool holesReported = false;
        for (const xmlNode* child : ElementChildren(element)) {
            const xmlNode* p = child;
            if (IsElement(child, "ph")) {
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
            std::vector<uint32_t> values;
            const uint64_t room = (kMaxCorners - corners + 1) * stride;
            if (!ParseUInts(Text(p), values, static_cast<size_t>(room))) {
                if (values.size() >= room)
                    tooMany(kMaxCorners + 1);
                else
                    Problem(where + ": a <p> holds a bad index; skipped");
                return false;
            }
            if (values.size() % stride != 0) {
                Problem(where + ": a <p> length is not a whole number of corners; skipped");
                return false;
            }
            corners += values.size() / stride;
            if (tooMany(corners))
                return false;
            primitive.faces.push_back(static_cast<uint32_t>(values.size() / stride));
            primitive.indices.insert(primitive.indices.end(), values.begin(), values.end());
        }
        return true;
    }

    uint32_t count = 0;
    std::optional<std::string> countText = Attribute(element, "count");
    if (!countText || !ParseUInt(*countText, count)) {
        Problem(where + " has no valid count; skipped");
        return false;
    }
    if (primitive.kind == PrimitiveKind::Triangles) {
        const uint64_t corners = uint64_t(count) * 3;
        if (tooMany(corners))
            return false;
        primitive.faces.assign(count, 3);
        return readList(FirstChild(element, "p"), corners * stride);
    }
    std::vector<uint32_t> vcount;
    std::string scratch;
    if (!ParseUInts(TextView(FirstChild(element, "vcount"), scratch), vcount, count, count) ||
        vcount.size() != count) {
        Problem(where + ": its <vcount> does not hold " + std::to_string(count) + " valid counts; skipped");
        return false;
    }
    uint64_t corners = 0;
    for (uint32_t n : vcount) {
        corners += n;
        if (tooMany(corners))
            return false;
    }
    primitive.faces = std::move(vcount);
    return readList(FirstChild(element, "p"), corners * stride);
}

}  // namespace Collada
