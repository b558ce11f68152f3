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
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlDict;

namespace Collada {

// One whitespace-free token as a number: a finite xs:float, or a decimal
// unsigned 32-bit integer.
bool ToFloat(std::string_view token, float& value);
bool ToUInt(std::string_view token, uint32_t& value);
// One test rather than a chain of branches, which mispredicts at each line
// end of a number list: bits 9, 10, 13 and 32 are tab, newline, return and
// space.
inline bool IsSpace(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte <= ' ') & static_cast<bool>((uint64_t(0x100002600) >> (byte & 63)) & 1);
}

using XmlAttribute = std::pair<std::string_view, std::string_view>;

// Names and attribute values are views of text the tree owns.
struct Element
{
    std::string_view name;  // local name
    std::span<const XmlAttribute> attributes;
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
    // Every element in document order (a parent before its children).
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const std::vector<Element>& block : m_blocks)
            for (const Element& element : block)
                visit(element);
    }

private:
    friend class TreeBuilder;
    Element& NewElement();
    // Room for a copy of text, or for count attributes.
    std::string_view Keep(std::string_view text);
    XmlAttribute* NewAttributes(size_t count);
    std::byte* Reserve(size_t bytes);
    void Clear();

    // The parser's dictionary, which holds every element and attribute
    // name; shared with later documents of the same thread.
    struct DictionaryRelease
    {
        void operator()(_xmlDict* dictionary) const;
    };
    std::unique_ptr<_xmlDict, DictionaryRelease> m_names;
    // Attribute values and their arrays, in blocks that never move.
    std::vector<std::unique_ptr<std::byte[]>> m_storage;
    std::byte* m_free = nullptr;
    size_t m_freeBytes = 0;

    // Blocks that never grow past their first capacity, so elements keep
    // their addresses; far fewer allocations than a deque of them.
    std::vector<std::vector<Element>> m_blocks;
    const Element* m_root = nullptr;
};

}  // namespace Collada
