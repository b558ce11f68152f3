#pragma once
// Reading helpers over a libxml2 tree, shared by the COLLADA document
// readers. Elements are matched by local name; text comes only from text and
// CDATA children, so entity references are never expanded.
#include <libxml/tree.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GraphicsEngine/ColladaDocument.h"

namespace Collada {

bool IsElement(const xmlNode* node, const char* localName);
const xmlNode* FirstChild(const xmlNode* parent, const char* localName);
std::vector<const xmlNode*> Children(const xmlNode* parent, const char* localName);
std::vector<const xmlNode*> ElementChildren(const xmlNode* parent);
std::optional<std::string> Attribute(const xmlNode* node, const char* localName);
std::string Text(const xmlNode* node);
// The same text without a copy when it is one text node; otherwise joined
// into scratch.
std::string_view TextView(const xmlNode* node, std::string& scratch);
std::string_view Trim(std::string_view text);

// Whitespace-separated values appended to out; false on a bad or non-finite
// number, or when out would hold more than limit values. The space for
// expected values (capped by what the text can hold) is reserved first.
bool ParseFloats(std::string_view text, std::vector<float>& out, size_t limit, size_t expected = 0);
bool ParseUInts(std::string_view text, std::vector<uint32_t>& out, size_t limit, size_t expected = 0);
bool ParseUInt(std::string_view text, uint32_t& out);

// One pass over a parsed tree filling a Document.
class Reader
{
public:
    Reader(const xmlDoc* xml, std::string label, Document& out);

    // false when the root is not a COLLADA element.
    bool Read();

    // The element a local "#id" URL names, when it has that local name.
    const xmlNode* Resolve(const std::optional<std::string>& url, const char* localName) const;
    const xmlNode* FindId(const std::string& id, const char* localName) const;
    void Problem(const std::string& what) const;

private:
    void IndexIds(const xmlNode* root);
    void ReadGeometries(const xmlNode* root);
    void ReadMesh(const xmlNode* meshElement, const std::string& geometryId, Mesh& mesh);
    bool ReadSource(const xmlNode* element, Source& source);
    std::shared_ptr<const std::vector<float>> ReadFloatArray(const xmlNode* array);
    // The inputs of <vertices>, resolved once per mesh.
    struct SharedInputs
    {
        const xmlNode* element = nullptr;
        std::vector<Input> inputs;
    };
    SharedInputs ReadVertices(const xmlNode* vertices, const std::unordered_map<const xmlNode*, int>& sourceIndex,
                              const std::string& where);
    void ReadPrimitive(const xmlNode* element, const SharedInputs& vertices,
                       const std::unordered_map<const xmlNode*, int>& sourceIndex, const Mesh& mesh,
                       const std::string& where, Primitive& primitive);
    bool ReadInput(const xmlNode* element, const SharedInputs& vertices,
                   const std::unordered_map<const xmlNode*, int>& sourceIndex, const std::string& where,
                   Primitive& primitive, uint32_t& maxOffset);
    bool ReadCorners(const xmlNode* element, const std::string& where, Primitive& primitive);
    void ReadMaterials(const xmlNode* root);
    void ReadMaterial(const xmlNode* element, Material& material);
    bool ReadEffectImage(const xmlNode* effect, std::string& imagePath, std::string& problem);
    const xmlNode* FindImageForTexture(const std::string& sid, const std::vector<const xmlNode*>& scopes) const;
    void ReadScene(const xmlNode* root);
    void ReadNode(const xmlNode* element, int depth, Node& node);
    bool CountNode();
    bool ReadTransform(const xmlNode* element, const std::string& where, Transform& transform);
    void ReadInstance(const xmlNode* element, const std::string& where, Node& node);

    const xmlDoc* m_xml;
    std::string m_label;
    Document& m_out;
    std::unordered_map<std::string, const xmlNode*> m_ids;
    std::unordered_map<const xmlNode*, int> m_geometryIndex;
    std::unordered_map<const xmlNode*, int> m_materialIndex;
    // Arrays and effects read once however many sources or materials use them.
    std::unordered_map<const xmlNode*, std::shared_ptr<const std::vector<float>>> m_floatArrays;
    std::unordered_map<const xmlNode*, std::pair<std::string, std::string>> m_effects;
    size_t m_nodeCount = 0;
};

}  // namespace Collada
