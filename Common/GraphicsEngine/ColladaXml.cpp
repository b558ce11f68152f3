/*
 * Finds elements and attributes in a parsed tree by local name, turns their text into numbers, and
 * drives the single pass that fills the output document. Read checks the root, indexes the ids,
 * then reads materials, geometries and the scene in that order. References go through Resolve to
 * FindId, which searches the sorted m_ids. That index holds string views and element pointers
 * rather than copies, so the tree has to outlive the Reader.
 */
#include "GraphicsEngine/ColladaXml.h"

#include <algorithm>

#include "Utility/Logging.h"

namespace Collada {

namespace {
template <typename T, typename Convert>
bool ParseList(std::string_view text, std::vector<T>& out, size_t limit, size_t expected, Convert convert)
{
    // Every value takes at least one character and a separator.
    const size_t room = std::min({expected, limit, text.size() / 2 + 1});
    // The caps keep a huge expected count from reserving more than the text could fill: "1 2 3"
    // has 5 characters, so at most 5 / 2 + 1 = 3 values.
    if (room > out.size())
        out.reserve(room);
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        while (i < n && IsSpace(text[i]))
            ++i;
        // Empty or all-blank text ends here at once, which counts as success with nothing
        // appended.
        if (i == n)
            return true;
        size_t j = i;
        while (j < n && !IsSpace(text[j]))
            ++j;
        // Tested only once another token exists, so exactly limit values pass and one more fails.
        // On failure the values already appended stay in out.
        if (out.size() >= limit)
            return false;
        T value{};
        if (!convert(text.substr(i, j - i), value))
            return false;
        out.push_back(value);
        i = j;
    }
}
}  // namespace

// A null node gives false, so the result of a failed lookup can be passed straight in.
bool IsElement(const Element* node, const char* localName) { return node && node->name == localName; }

const Element* FirstChild(const Element* parent, const char* localName)
{
    for (const Element* child = parent ? parent->firstChild : nullptr; child; child = child->next)
        if (child->name == localName)
            return child;
    return nullptr;
}

std::vector<const Element*> Children(const Element* parent, const char* localName)
{
    std::vector<const Element*> found;
    for (const Element* child = parent ? parent->firstChild : nullptr; child; child = child->next)
        if (child->name == localName)
            found.push_back(child);
    return found;
}

std::vector<const Element*> ElementChildren(const Element* parent)
{
    std::vector<const Element*> found;
    for (const Element* child = parent ? parent->firstChild : nullptr; child; child = child->next)
        found.push_back(child);
    return found;
}

// An absent attribute gives nullopt while an empty one gives an empty view. The view points into
// the element's own storage.
std::optional<std::string_view> Attribute(const Element* node, const char* localName)
{
    if (!node)
        return std::nullopt;
    for (const auto& [name, value] : node->attributes)
        if (name == localName)
            return value;
    return std::nullopt;
}

const std::string& Text(const Element* node)
{
    // Static, because the function returns a reference that must stay valid after the call.
    static const std::string kNone;
    return node ? node->text : kNone;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool ParseFloats(std::string_view text, std::vector<float>& out, size_t limit, size_t expected)
{
    return ParseList(text, out, limit, expected, ToFloat);
}

bool ParseUInt(std::string_view text, uint32_t& out) { return ToUInt(Trim(text), out); }

Reader::Reader(const Tree& tree, std::string label, Document& out)
    : m_tree(tree), m_label(std::move(label)), m_out(out)
{
}

bool Reader::Read()
{
    const Element* root = m_tree.Root();
    if (!IsElement(root, "COLLADA"))
        return false;
    // Must come before the readers: Resolve and FindId find nothing until m_ids is filled and
    // sorted.
    IndexIds();
    ReadMaterials(root);
    ReadGeometries(root);
    ReadScene(root);
    return true;
}

void Reader::IndexIds()
{
    m_tree.ForEach([this](const Element& element) {
        for (const auto& [name, value] : element.attributes)
            if (name == "id") {
                if (!value.empty())
                    m_ids.emplace_back(value, &element);
                break;
            }
    });
    // The first element with an id keeps it.
    std::stable_sort(m_ids.begin(), m_ids.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

const Element* Reader::FindId(std::string_view id, const char* localName) const
{
    // The search lands on the first entry among equal ids. If that element has another local name
    // the result is null; later duplicates are not tried.
    auto found = std::lower_bound(m_ids.begin(), m_ids.end(), id,
                                  [](const auto& entry, std::string_view key) { return entry.first < key; });
    if (found == m_ids.end() || found->first != id || !IsElement(found->second, localName))
        return nullptr;
    return found->second;
}

const Element* Reader::Resolve(std::optional<std::string_view> url, const char* localName) const
{
    // Only references inside this document are followed.
    if (!url || url->size() < 2 || (*url)[0] != '#')
        return nullptr;
    // "#a" looks up "a"; a lone "#" was rejected above for its length.
    return FindId(url->substr(1), localName);
}

void Reader::Problem(const std::string& what) const
{
    Logging::ConsoleLog(3, "Model %s: %s\n", m_label.c_str(), what.c_str());
}

}  // namespace Collada
