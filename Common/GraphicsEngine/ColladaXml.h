#pragma once
// Reading helpers over the element tree, shared by the COLLADA document
// readers. Elements are matched by local name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GraphicsEngine/ColladaDocument.h"
#include "GraphicsEngine/ColladaTree.h"

namespace Collada {

bool IsElement(const Element* node, const char* localName);
const Element* FirstChild(const Element* parent, const char* localName);
std::vector<const Element*> Children(const Element* parent, const char* localName);
std::vector<const Element*> ElementChildren(const Element* parent);
std::optional<std::string_view> Attribute(const Element* node, const char* localName);
// The kept text of the element (see Element::text).
const std::string& Text(const Element* node);
std::string_view Trim(std::string_view text);

// Whitespace-separated values appended to out; false on a bad or non-finite
// number, or when out would hold more than limit values. The space for
// expected values (capped by what the text can hold) is reserved first.
bool ParseFloats(std::string_view text, std::vector<float>& out, size_t limit, size_t expected = 0);
bool ParseUInt(std::string_view text, uint32_t& out);

// One pass over a parsed tree filling a Document.
class Reader
{
public:
    Reader(const Tree& tree, std::string label, Document& out);

    // false when the root is not a COLLADA element.
    bool Read();
    // Triangles of every usable polygon set read.
    uint64_t Triangles() const { return m_triangles; }

    // The element a local "#id" URL names, when it has that local name.
    const Element* Resolve(std::optional<std::string_view> url, const char* localName) const;
    const Element* FindId(std::string_view id, const char* localName) const;
    void Problem(const std::string& what) const;

private:
    void IndexIds();
    void ReadGeometries(const Element* root);
    void ReadMesh(const Element* meshElement, const std::string& geometryId, Mesh& mesh);
    bool ReadSource(const Element* element, Source& source);
    std::shared_ptr<const std::vector<float>> ReadFloatArray(const Element* array);
    // The inputs of <vertices>, resolved once per mesh.
    struct SharedInputs
    {
        const Element* element = nullptr;
        std::vector<Input> inputs;
    };
    SharedInputs ReadVertices(const Element* vertices, const std::unordered_map<const Element*, int>& sourceIndex,
                              const std::string& where);
    void ReadPrimitive(const Element* element, const SharedInputs& vertices,
                       const std::unordered_map<const Element*, int>& sourceIndex, const Mesh& mesh,
                       const std::string& where, Primitive& primitive);
    bool ReadInput(const Element* element, const SharedInputs& vertices,
                   const std::unordered_map<const Element*, int>& sourceIndex, const std::string& where,
                   Primitive& primitive, uint32_t& maxOffset);
    bool ReadCorners(const Element* element, const std::string& where, Primitive& primitive,
                     std::vector<uint32_t>& columnMax);
    void ReadMaterials(const Element* root);
    void ReadMaterial(const Element* element, Material& material);
    bool ReadEffectImage(const Element* effect, std::string& imagePath, std::string& problem);
    const Element* FindImageForTexture(const std::string& sid, const std::vector<const Element*>& scopes) const;
    void ReadScene(const Element* root);
    void ReadNode(const Element* element, int depth, Node& node);
    bool CountNode();
    bool ReadTransform(const Element* element, const std::string& where, Transform& transform);
    void ReadInstance(const Element* element, const std::string& where, Node& node);

    const Tree& m_tree;
    std::string m_label;
    Document& m_out;
    // Sorted by id, the first in document order first among equals.
    std::vector<std::pair<std::string_view, const Element*>> m_ids;
    std::unordered_map<const Element*, int> m_geometryIndex;
    std::unordered_map<const Element*, int> m_materialIndex;
    // Effects read once however many materials use them.
    std::unordered_map<const Element*, std::pair<std::string, std::string>> m_effects;
    size_t m_nodeCount = 0;
    uint64_t m_triangles = 0;
};

}  // namespace Collada
