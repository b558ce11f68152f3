#pragma once
// A COLLADA document as a light element tree, built in one streaming pass
// over the XML. The numbers of the geometry library (float arrays, <p>,
// <vcount>) are parsed straight from the parser's text into their
// arrays, so no text node is ever held whole and libxml2's cap on the size
// of one text node does not apply; its other limits (depth, names,
// attribute sizes, entity amplification) stay as they are. Entity
// references are never expanded and nothing outside the document is read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Collada {

// One whitespace-free token as a number: a finite xs:float, or a decimal
// unsigned 32-bit integer.
bool ToFloat(std::string_view token, float& value);
bool ToUInt(std::string_view token, uint32_t& value);
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Element
{
    std::string name;  // local name
    std::vector<std::pair<std::string, std::string>> attributes;
    // Text and CDATA joined, kept only for the elements whose text is read:
    // transforms, <init_from> and a sampler's <source>.
    std::string text;
    // A float_array of the geometry library.
    std::shared_ptr<std::vector<float>> floats;
    // <p> and <vcount> of the geometry library; handed over to the
    // polygon set that reads them.
    mutable std::vector<uint32_t> uints;
    // The largest index in each column of a <p> whose set's stride was
    // known when it began (columnMax.size() is that stride).
    std::vector<uint32_t> columnMax;
    // A token that is not a finite number (or too long to be one).
    bool badNumber = false;

    const Element* parent = nullptr;
    const Element* firstChild = nullptr;
    const Element* next = nullptr;
};

class Tree
{
public:
    // false when the XML is not well formed; libxml2 reports why through its
    // error handlers.
    bool Parse(const char* data, size_t size);

    // Fills buffer with up to length further bytes of the document: how
    // many, 0 at its end, -1 when reading failed.
    using ReadFunction = int (*)(void* context, char* buffer, int length);
    // The document as read piece by piece; size is an upper bound on it.
    bool Parse(ReadFunction read, void* context, size_t size);

    const Element* Root() const { return m_root; }

private:
    friend class TreeBuilder;
    Element& NewElement();
    void Clear();

    // Blocks that never grow past their first capacity, so elements keep
    // their addresses; far fewer allocations than a deque of them.
    std::vector<std::vector<Element>> m_blocks;
    const Element* m_root = nullptr;
};

}  // namespace Collada
