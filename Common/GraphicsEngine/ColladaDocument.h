#pragma once
// A COLLADA 1.4.1 document read into plain data: the instantiated visual
// scene, the geometries with their sources and polygon sets, and the
// materials with the file of their diffuse texture. Everything here has been
// checked against the document (ids, counts, numbers); what failed a check is
// left out and reported with a level-3 console line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Collada {

constexpr size_t kMaxFileBytes = size_t(128) << 20;
// Exporters nest node trees 64 deep (3ds Max arrays); deeper nodes are
// dropped, and the tree is walked without recursion.
constexpr int kMaxNodeDepth = 128;
constexpr size_t kMaxNameLength = 512;
// Triangles of all polygon sets together; a document with more is refused
// whole rather than loaded in part.
constexpr uint64_t kMaxTriangles = 1000000;
// Scene nodes kept per document, and inputs per polygon set.
constexpr size_t kMaxNodes = 16384;
constexpr size_t kMaxInputs = 64;

enum class Semantic { Position, Normal, Texcoord, Color, Other };

// One accessor's view of a float array: count records of stride values
// from offset on. Sources reading one array share it.
struct Source
{
    std::string id;
    uint32_t count = 0;
    uint32_t stride = 0;
    size_t offset = 0;
    std::shared_ptr<const std::vector<float>> array;

    const float* Record(uint32_t index) const { return array->data() + offset + size_t(index) * stride; }
};

// An input of a polygon set; inputs of <vertices> are expanded in place.
struct Input
{
    Semantic semantic = Semantic::Other;
    int source = -1;  // index into Mesh::sources
    uint32_t offset = 0;
    uint32_t set = 0;
};

enum class PrimitiveKind { Triangles, Polylist, Polygons, Other };

struct Primitive
{
    PrimitiveKind kind = PrimitiveKind::Other;
    bool valid = false;      // false: rejected or a kind that makes no mesh
    std::string material;    // the material symbol
    std::vector<Input> inputs;
    uint32_t stride = 1;     // indices per corner
    std::vector<uint32_t> faces;    // corners per face
    std::vector<uint32_t> indices;  // corners x stride
    uint64_t records = 0;           // corners once faces are cut into triangles

    // The input of the semantic that reads the source.
    const Input* FindInput(Semantic semantic, int source) const;
    // The first input of the semantic; for texture coordinates the lowest set.
    const Input* FirstInput(Semantic semantic) const;
};

struct Mesh
{
    std::vector<Source> sources;
    std::vector<Primitive> primitives;

    // The first source in document order read by an input of the semantic.
    int FindSourceByType(Semantic semantic) const;
    // Remembers FindSourceByType's answers once the sets are complete.
    void IndexSources();

private:
    std::array<int, 4> m_firstSource{-1, -1, -1, -1};
    bool m_indexed = false;
};

struct Geometry
{
    std::string id;
    bool hasMesh = false;
    Mesh mesh;
};

struct Material
{
    std::string id;
    std::string imagePath;  // the diffuse texture's image file as written
    std::string problem;    // why the chain to an image broke, if it did
};

struct GeometryInstance
{
    int geometry = -1;  // index into Document::geometries
    // Material symbol -> index into Document::materials (-1: unknown target).
    std::unordered_map<std::string, int> bindings;
};

enum class TransformType { Translate, Rotate, Scale, Matrix };

struct Transform
{
    TransformType type = TransformType::Translate;
    std::array<float, 3> vector{};  // translate and scale
    std::array<float, 16> matrix{}; // rotate and matrix, column-major
};

struct Node
{
    std::string name;
    std::vector<Transform> transforms;
    std::vector<GeometryInstance> instances;
    std::vector<Node> children;
};

class Document
{
public:
    // false: unreadable, larger than kMaxFileBytes, not XML, not COLLADA or
    // holding more than kMaxTriangles.
    // Console lines name the file by label (the path when empty).
    bool ParseFile(const std::string& path, const std::string& label = "");
    bool ParseMemory(const char* data, size_t size, const std::string& label = "memory");

    std::vector<Geometry> geometries;
    size_t materialLibraryCount = 0;  // <material> entries of the library
    std::vector<Material> materials;
    std::optional<Node> visualScene;

    // The material bound to a symbol by the instance, or a reason why none.
    const Material* FindMaterial(const GeometryInstance& instance, const std::string& symbol,
                                 std::string& problem) const;

private:
    void Clear();
};

// The node name as the engine keeps it: at most kMaxNameLength characters,
// a letter or '_' first, then letters, digits, '_' and '-'; others become '_'.
std::string CleanName(std::string_view name);

// The bare file name of an image path: percent-decoded, '\' read as '/',
// what follows the last '/'. Empty when that is empty, ".", ".." or holds a NUL.
std::string ImageFileName(std::string_view path);

}  // namespace Collada
