#include "GraphicsEngine/ColladaXml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "Utility/Logging.h"

namespace Collada {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* Name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

template <typename T, typename Convert>
bool ParseList(std::string_view text, std::vector<T>& out, size_t limit, size_t expected, Convert convert)
{
    // Every value takes at least one character and a separator.
    const size_t room = std::min({expected, limit, text.size() / 2 + 1});
    if (room > out.size())
        out.reserve(room);
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        while (i < n && IsSpace(text[i]))
            ++i;
        if (i == n)
            return true;
        size_t j = i;
        while (j < n && !IsSpace(text[j]))
            ++j;
        if (out.size() >= limit)
            return false;
        T value{};
        if (!convert(text.substr(i, j - i), value))
            return false;
        out.push_back(value);
        i = j;
    }
}

bool ToFloat(std::string_view token, float& value)
{
    // xs:float allows a leading '+', which from_chars does not.
    if (token.size() > 1 && token[0] == '+' && token[1] != '-' && token[1] != '+')
        token.remove_prefix(1);
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value, std::chars_format::general);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ToUInt(std::string_view token, uint32_t& value)
{
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value, 10);
    return ec == std::errc() && ptr == end && !token.empty();
}
}  // namespace

bool IsElement(const xmlNode* node, const char* localName)
{
    return node && node->type == XML_ELEMENT_NODE && node->name && std::strcmp(Name(node), localName) == 0;
}

const xmlNode* FirstChild(const xmlNode* parent, const char* localName)
{
    if (!parent)
        return nullptr;
    for (const xmlNode* child = parent->children; child; child = child->next)
        if (IsElement(child, localName))
            return child;
    return nullptr;
}

std::vector<const xmlNode*> Children(const xmlNode* parent, const char* localName)
{
    std::vector<const xmlNode*> found;
    if (!parent)
        return found;
    for (const xmlNode* child = parent->children; child; child = child->next)
        if (IsElement(child, localName))
            found.push_back(child);
    return found;
}

std::vector<const xmlNode*> ElementChildren(const xmlNode* parent)
{
    std::vector<const xmlNode*> found;
    if (!parent)
        return found;
    for (const xmlNode* child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && child->name)
            found.push_back(child);
    return found;
}

std::optional<std::string> Attribute(const xmlNode* node, const char* localName)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return std::nullopt;
    for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
        if (!attr->name || std::strcmp(reinterpret_cast<const char*>(attr->name), localName) != 0)
            continue;
        std::string value;
        for (const xmlNode* part = attr->children; part; part = part->next)
            if (part->type == XML_TEXT_NODE && part->content)
                value += reinterpret_cast<const char*>(part->content);
        return value;
    }
    return std::nullopt;
}

std::string Text(const xmlNode* node)
{
    std::string text;
    if (!node)
        return text;
    for (const xmlNode* child = node->children; child; child = child->next)
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            text += reinterpret_cast<const char*>(child->content);
    return text;
}

std::string_view TextView(const xmlNode* node, std::string& scratch)
{
    const xmlNode* only = nullptr;
    size_t parts = 0;
    for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content) {
            only = child;
            ++parts;
        }
    }
    if (parts == 1)
        return reinterpret_cast<const char*>(only->content);
    scratch = Text(node);
    return scratch;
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

bool ParseUInts(std::string_view text, std::vector<uint32_t>& out, size_t limit, size_t expected)
{
    return ParseList(text, out, limit, expected, ToUInt);
}

bool ParseUInt(std::string_view text, uint32_t& out) { return ToUInt(Trim(text), out); }

Reader::Reader(const xmlDoc* xml, std::string label, Document& out)
    : m_xml(xml), m_label(std::move(label)), m_out(out)
{
}

bool Reader::Read()
{
    const xmlNode* root = xmlDocGetRootElement(const_cast<xmlDoc*>(m_xml));
    if (!IsElement(root, "COLLADA"))
        return false;
    IndexIds(root);
    ReadMaterials(root);
    ReadGeometries(root);
    ReadScene(root);
    return true;
}

void Reader::IndexIds(const xmlNode* root)
{
    std::vector<const xmlNode*> pending{root};
    while (!pending.empty()) {
        const xmlNode* node = pending.back();
        pending.pop_back();
        if (std::optional<std::string> id = Attribute(node, "id"); id && !id->empty())
            m_ids.emplace(*id, node);  // the first element with an id keeps it
        std::vector<const xmlNode*> children = ElementChildren(node);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

const xmlNode* Reader::FindId(const std::string& id, const char* localName) const
{
    auto found = m_ids.find(id);
    if (found == m_ids.end() || !IsElement(found->second, localName))
        return nullptr;
    return found->second;
}

const xmlNode* Reader::Resolve(const std::optional<std::string>& url, const char* localName) const
{
    // Only references inside this document are followed.
    if (!url || url->size() < 2 || (*url)[0] != '#')
        return nullptr;
    return FindId(url->substr(1), localName);
}

void Reader::Problem(const std::string& what) const
{
    Logging::ConsoleLog(3, "Model %s: %s\n", m_label.c_str(), what.c_str());
}

}  // namespace Collada
