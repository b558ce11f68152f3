#include "GraphicsEngine/ColladaTree.h"

#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

namespace Collada {

namespace {
constexpr uint64_t kExactMantissa = uint64_t(1) << 53;
constexpr int kMaxDecimals = 22;

// mantissa / 10^decimals as the nearest float, when that can be had
// exactly without the general reader: both are exact doubles, so one
// division rounds correctly, and rounding that double to a float agrees
// with rounding the exact value unless the double lies within one unit of
// a point halfway between two floats. Then, or when the value would not be
// a normal float, false.
inline bool Decimal(uint64_t mantissa, int decimals, bool negative, float& value)
{
    // One path for every length, so that nothing branches on the digits.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double exact = static_cast<double>(mantissa) / kPowers[decimals];
    uint64_t bits = 0;
    std::memcpy(&bits, &exact, sizeof bits);
    // The 29 bits a float drops: 1 then 28 zeros is a halfway point.
    const uint64_t dropped = bits & ((uint64_t(1) << 29) - 1);
    const uint64_t half = uint64_t(1) << 28;
    const bool nearHalfway = (dropped + 1 >= half) & (dropped <= half + 1);
    const bool belowNormal = exact < double(std::numeric_limits<float>::min());
    if ((nearHalfway | belowNormal) & (mantissa != 0))
        return false;
    const float magnitude = static_cast<float>(exact);
    uint32_t word = 0;
    std::memcpy(&word, &magnitude, sizeof word);
    word |= uint32_t(negative) << 31;
    std::memcpy(&value, &word, sizeof value);
    return true;
}

inline uint64_t Load8(const char* p)
{
    uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// How many of the eight bytes lead with ASCII digits (8 when all do). A
// borrow only runs towards later bytes, so the first flagged byte is the
// first non-digit.
inline size_t DigitCount(uint64_t v)
{
    const uint64_t flags = ((v + 0x4646464646464646ull) | (v - 0x3030303030303030ull)) & 0x8080808080808080ull;
    return flags ? static_cast<size_t>(__builtin_ctzll(flags)) / 8 : 8;
}

// The value of the first 1 to 8 bytes of v, all of them digits.
inline uint32_t DigitsOf(uint64_t v, size_t digits)
{
    // Fewer digits become the last bytes of an eight-digit number led by zeros.
    if (digits < 8)
        v = (v << (64 - 8 * digits)) | (0x3030303030303030ull >> (8 * digits));
    v -= 0x3030303030303030ull;
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFull) * 0x000F424000000064ull) +
         (((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >>
        32;
    return static_cast<uint32_t>(v);
}

// Eight ASCII digits at p as their value (little-endian loads), or false.
inline bool EightDigits(const char* p, uint32_t& value)
{
    const uint64_t v = Load8(p);
    if (DigitCount(v) != 8)
        return false;
    value = DigitsOf(v, 8);
    return true;
}

inline size_t LeadingDigits(const char* p) { return DigitCount(Load8(p)); }

// The value of the 1 to 7 digits at p.
inline uint32_t DigitsValue(const char* p, size_t digits) { return DigitsOf(Load8(p), digits); }

// The usual exporter's decimal, [-]d{1,7}[.d{0,15}] and a space, read
// without loops; false for anything else. p must have 32 bytes after it.
inline bool QuickDecimal(const char*& p, float& value)
{
    static constexpr uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    const bool negative = *p == '-';
    const char* q = p + (negative ? 1 : 0);
    const uint64_t whole = Load8(q);
    const size_t integers = DigitCount(whole);
    if (integers == 0 || integers == 8)
        return false;
    uint64_t mantissa = DigitsOf(whole, integers);
    size_t decimals = 0;
    q += integers;
    if (*q == '.') {
        ++q;
        const uint64_t first = Load8(q);
        const size_t n = DigitCount(first);
        if (n < 8) {
            if (n > 0)
                mantissa = mantissa * kPowers[n] + DigitsOf(first, n);
            decimals = n;
        } else {
            const uint64_t second = Load8(q + 8);
            const size_t m = DigitCount(second);
            // At most 19 digits: no overflow.
            if (m == 8 || integers + 8 + m > 19)
                return false;
            mantissa = mantissa * kPowers[8] + DigitsOf(first, 8);
            if (m > 0)
                mantissa = mantissa * kPowers[m] + DigitsOf(second, m);
            decimals = 8 + m;
        }
        q += decimals;
    }
    if (!IsSpace(*q) || mantissa > kExactMantissa || !Decimal(mantissa, static_cast<int>(decimals), negative, value))
        return false;
    p = q;
    return true;
}

// Skips whitespace eight bytes at a time: one load finds the end of a
// single separator or of most indentation, with no branch on which it is.
inline const char* SkipSpace(const char* p, const char* end)
{
    while (end - p >= 8) {
        const uint64_t v = Load8(p);
        // High bit set where a byte is above ' ' (exact for the first such
        // byte; a carry only runs towards later ones). Below ' ' a
        // well-formed document holds only tab, newline and return: libxml2
        // refuses any other control character, and with it the document.
        const uint64_t other = ((v + 0x5F5F5F5F5F5F5F5Full) | v) & 0x8080808080808080ull;
        if (other)
            return p + __builtin_ctzll(other) / 8;
        p += 8;
    }
    while (p < end && IsSpace(*p))
        ++p;
    return p;
}

// Adds the run of digits at p to mantissa, eight bytes at a time where the
// chunk allows; false once the mantissa is no longer an exact double.
inline bool ReadDigits(const char*& p, const char* end, uint64_t& mantissa, int& count)
{
    static constexpr uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    while (end - p > 8) {
        const size_t n = LeadingDigits(p);
        if (n == 0)
            return true;
        if (mantissa > kExactMantissa / 100000000)
            return false;
        uint32_t part = 0;
        if (n == 8)
            EightDigits(p, part);
        else
            part = DigitsValue(p, n);
        mantissa = mantissa * kPowers[n] + part;
        count += static_cast<int>(n);
        p += n;
        if (mantissa > kExactMantissa)
            return false;
        if (n < 8)
            return true;
    }
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p, ++count) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        if (mantissa > kExactMantissa)
            return false;
    }
    return true;
}

// A plain decimal ([+-]digits[.digits]) read by Decimal; false for anything
// else, which the general reader then decides.
bool ShortDecimal(const char* p, const char* end, float& value)
{
    const bool negative = p < end && *p == '-';
    if (negative || (p < end && *p == '+'))
        ++p;
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        if (mantissa > kExactMantissa)
            return false;
    }
    if (p < end && *p == '.') {
        for (++p; p < end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits, ++decimals) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
            if (mantissa > kExactMantissa || decimals == kMaxDecimals)
                return false;
        }
    }
    return p == end && digits > 0 && Decimal(mantissa, decimals, negative, value);
}
}  // namespace

bool ToFloat(std::string_view token, float& value)
{
    if (ShortDecimal(token.data(), token.data() + token.size(), value))
        return true;
    // xs:float allows a leading '+', which from_chars does not.
    if (token.size() > 1 && token[0] == '+' && token[1] != '-' && token[1] != '+')
        token.remove_prefix(1);
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value, std::chars_format::general);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ToUInt(std::string_view token, uint32_t& value)
{
    if (token.empty())
        return false;
    uint64_t v = 0;
    for (char c : token) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + uint64_t(c - '0');
        if (v > std::numeric_limits<uint32_t>::max())
            return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

namespace {
// Longer tokens are not numbers anyone writes; they are refused.
constexpr size_t kMaxToken = 4096;

// Libraries the reader never looks into: their (often large) contents are
// not kept at all.
bool Skipped(std::string_view name)
{
    return name.starts_with("library_") &&
           (name == "library_animations" || name == "library_animation_clips" || name == "library_controllers");
}

bool KeepsText(std::string_view name)
{
    return name == "translate" || name == "rotate" || name == "scale" || name == "matrix" || name == "init_from" ||
           name == "source";
}

const std::string_view* FindAttribute(const Element& element, std::string_view name)
{
    for (const auto& [key, value] : element.attributes)
        if (key == name)
            return &value;
    return nullptr;
}

uint64_t CountAttribute(const Element& element)
{
    uint32_t count = 0;
    const std::string_view* text = FindAttribute(element, "count");
    return text && ToUInt(*text, count) ? count : 0;
}

// An attribute value as the parser hands it over without entity expansion:
// character references are decoded, references to declared entities are
// dropped (the parser writes '&' itself as "&#38;").
std::string DecodeAttribute(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '&') {
            out += value[i];
            continue;
        }
        const size_t semi = value.find(';', i);
        if (semi == std::string::npos) {
            out += value.substr(i);
            break;
        }
        if (i + 1 < semi && value[i + 1] == '#') {
            const bool hex = i + 2 < semi && (value[i + 2] == 'x' || value[i + 2] == 'X');
            const size_t digits = i + (hex ? 3 : 2);
            uint32_t code = 0;
            auto [ptr, ec] = std::from_chars(value.data() + digits, value.data() + semi, code, hex ? 16 : 10);
            if (ec == std::errc() && ptr == value.data() + semi && code > 0 && code <= 0x10FFFF) {
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else if (code < 0x10000) {
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xF0 | (code >> 18));
                    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
            }
        }
        i = semi;
    }
    return out;
}
}  // namespace

// Receives libxml2's SAX2 events. Calls made while the parser checks the
// content of an entity come from a context of its own and are ignored, so
// entities add nothing to the tree.
class TreeBuilder
{
public:
    TreeBuilder(Tree& tree, size_t inputSize) : m_tree(tree), m_inputSize(inputSize) {}

    bool Parse(Tree::ReadFunction read, void* context);

private:
    enum class Content { None, Text, Floats, UInts };
    struct Frame
    {
        Element* element = nullptr;
        Element* lastChild = nullptr;
        Content content = Content::None;
        std::string carry;  // a number cut by the end of a chunk
        size_t column = 0;
    };

    static TreeBuilder* From(void* context)
    {
        auto* parser = static_cast<xmlParserCtxtPtr>(context);
        auto* builder = parser ? static_cast<TreeBuilder*>(parser->_private) : nullptr;
        return builder && builder->m_parser == parser ? builder : nullptr;
    }
    static void OnStart(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
                        int attributeCount, int, const xmlChar** attributes)
    {
        if (TreeBuilder* builder = From(context))
            builder->Start(reinterpret_cast<const char*>(localName), attributeCount,
                           reinterpret_cast<const char**>(attributes));
    }
    static void OnEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        if (TreeBuilder* builder = From(context))
            builder->End();
    }
    static void OnText(void* context, const xmlChar* text, int length)
    {
        if (TreeBuilder* builder = From(context); builder && length > 0)
            builder->Text(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    }

    void Start(const char* name, int attributeCount, const char** attributes);
    void End();
    void Text(const char* text, size_t length);
    void Number(Frame& frame, std::string_view token);
    void ScanFloats(Frame& frame, const char* p, const char* end);
    void ScanUInts(Frame& frame, const char* p, const char* end);
    bool Carry(Frame& frame, const char* token, const char* end);
    void Prepare(Frame& frame);

    Tree& m_tree;
    size_t m_inputSize;
    xmlParserCtxtPtr m_parser = nullptr;
    std::vector<Frame> m_open;
    size_t m_skipped = 0;         // depth inside a skipped library
    size_t m_geometryLibraries = 0;
};

void TreeBuilder::Start(const char* name, int attributeCount, const char** attributes)
{
    // Names come from the parser's dictionary, which the tree keeps.
    const std::string_view localName(name);
    if (m_skipped > 0 || Skipped(localName)) {
        ++m_skipped;
        return;
    }
    Element& element = m_tree.NewElement();
    element.name = localName;
    if (attributeCount > 0) {
        const size_t count = static_cast<size_t>(attributeCount);
        XmlAttribute* kept = m_tree.NewAttributes(count);
        for (size_t i = 0; i < count; ++i) {
            const char** a = attributes + 5 * i;  // local name, prefix, URI, value, value end
            const std::string_view value(a[3], static_cast<size_t>(a[4] - a[3]));
            kept[i].first = a[0];
            kept[i].second = m_tree.Keep(value.find('&') == std::string_view::npos ? value : DecodeAttribute(value));
        }
        element.attributes = std::span<const XmlAttribute>(kept, count);
    }
    if (m_open.empty()) {
        if (!m_tree.m_root)
            m_tree.m_root = &element;
    } else {
        Frame& parent = m_open.back();
        element.parent = parent.element;
        if (parent.lastChild)
            parent.lastChild->next = &element;
        else
            parent.element->firstChild = &element;
        parent.lastChild = &element;
    }
    if (element.name == "library_geometries")
        ++m_geometryLibraries;
    Frame frame;
    frame.element = &element;
    Prepare(frame);
    m_open.push_back(std::move(frame));
}

// What the element's text becomes, with its arrays sized from the counts
// that precede it (never more than the rest of the input could hold).
void TreeBuilder::Prepare(Frame& frame)
{
    Element& element = *frame.element;
    const uint64_t room = m_inputSize / 2 + 1;
    if (KeepsText(element.name)) {
        frame.content = Content::Text;
        return;
    }
    if (m_geometryLibraries == 0)
        return;
    if (element.name == "float_array") {
        frame.content = Content::Floats;
        element.floats = std::make_shared<std::vector<float>>();
        element.floats->reserve(static_cast<size_t>(std::min(CountAttribute(element), room)));
        return;
    }
    const bool isP = element.name == "p";
    if (!isP && element.name != "vcount")
        return;
    frame.content = Content::UInts;
    const Element* set = element.parent;
    if (set && set->name == "ph")
        set = set->parent;
    if (!set)
        return;
    if (!isP) {
        element.uints.reserve(static_cast<size_t>(std::min(CountAttribute(*set), room)));
        return;
    }
    // Inputs come before <p>; their largest offset gives the stride.
    uint64_t stride = 0;
    for (const Element* child = set->firstChild; child; child = child->next) {
        if (child->name != "input")
            continue;
        uint32_t offset = 0;
        const std::string_view* text = FindAttribute(*child, "offset");
        if (!text || !ToUInt(*text, offset)) {
            stride = 0;
            break;
        }
        stride = std::max<uint64_t>(stride, uint64_t(offset) + 1);
    }
    if (stride == 0 || stride > 65536)
        return;
    element.columnMax.assign(static_cast<size_t>(stride), 0);
    uint64_t corners = 0;
    if (set->name == "triangles") {
        corners = 3 * CountAttribute(*set);
    } else if (set->name == "polylist") {
        for (const Element* child = set->firstChild; child; child = child->next)
            if (child->name == "vcount")
                for (uint32_t n : child->uints)
                    corners += n;
    }
    element.uints.reserve(static_cast<size_t>(std::min(corners * stride, room)));
}

void TreeBuilder::End()
{
    if (m_skipped > 0) {
        --m_skipped;
        return;
    }
    if (m_open.empty())
        return;
    Frame& frame = m_open.back();
    if (!frame.carry.empty()) {
        std::string token = std::move(frame.carry);
        frame.carry.clear();
        Number(frame, token);
    }
    if (frame.element->name == "library_geometries")
        --m_geometryLibraries;
    m_open.pop_back();
}

void TreeBuilder::Number(Frame& frame, std::string_view token)
{
    Element& element = *frame.element;
    if (element.badNumber)
        return;
    if (frame.content == Content::Floats) {
        float value = 0.0f;
        if (ToFloat(token, value))
            element.floats->push_back(value);
        else
            element.badNumber = true;
        return;
    }
    uint32_t value = 0;
    if (!ToUInt(token, value)) {
        element.badNumber = true;
        return;
    }
    element.uints.push_back(value);
    if (!element.columnMax.empty()) {
        uint32_t& largest = element.columnMax[frame.column];
        largest = std::max(largest, value);
        if (++frame.column == element.columnMax.size())
            frame.column = 0;
    }
}

void TreeBuilder::Text(const char* text, size_t length)
{
    if (m_skipped > 0 || m_open.empty())
        return;
    Frame& frame = m_open.back();
    if (frame.content == Content::None)
        return;
    if (frame.content == Content::Text) {
        frame.element->text.append(text, length);
        return;
    }
    if (frame.element->badNumber)
        return;
    const char* p = text;
    const char* const end = text + length;
    if (!frame.carry.empty()) {
        // The rest of a number cut by the previous chunk.
        while (p < end && !IsSpace(*p))
            ++p;
        frame.carry.append(text, static_cast<size_t>(p - text));
        if (frame.carry.size() > kMaxToken) {
            frame.carry.clear();
            frame.element->badNumber = true;
            return;
        }
        if (p == end)
            return;
        std::string token = std::move(frame.carry);
        frame.carry.clear();
        Number(frame, token);
    }
    if (frame.content == Content::UInts)
        ScanUInts(frame, p, end);
    else
        ScanFloats(frame, p, end);
}

// A token that reaches the end of the chunk may go on in the next one.
bool TreeBuilder::Carry(Frame& frame, const char* token, const char* end)
{
    if (static_cast<size_t>(end - token) > kMaxToken) {
        frame.element->badNumber = true;
        return false;
    }
    frame.carry.assign(token, static_cast<size_t>(end - token));
    return true;
}

void TreeBuilder::ScanFloats(Frame& frame, const char* p, const char* end)
{
    Element& element = *frame.element;
    std::vector<float>& out = *element.floats;
    while (true) {
        p = SkipSpace(p, end);
        if (p == end)
            return;
        float value = 0.0f;
        if (end - p >= 32 && QuickDecimal(p, value)) {
            out.push_back(value);
            continue;
        }
        const char* token = p;
        // Plain decimals are read in the same pass as the scan (as
        // ShortDecimal reads them); any other token goes to ToFloat.
        const bool negative = *p == '-';
        if (negative || *p == '+')
            ++p;
        uint64_t mantissa = 0;
        int digits = 0, decimals = 0;
        bool plain = ReadDigits(p, end, mantissa, digits);
        if (plain && p < end && *p == '.') {
            ++p;
            plain = ReadDigits(p, end, mantissa, decimals) && decimals <= kMaxDecimals;
            digits += decimals;
        }
        if (plain && digits > 0 && p < end && IsSpace(*p) && Decimal(mantissa, decimals, negative, value)) {
            out.push_back(value);
            continue;
        }
        while (p < end && !IsSpace(*p))
            ++p;
        if (p == end) {
            Carry(frame, token, end);
            return;
        }
        if (!ToFloat(std::string_view(token, static_cast<size_t>(p - token)), value)) {
            element.badNumber = true;
            return;
        }
        out.push_back(value);
    }
}

void TreeBuilder::ScanUInts(Frame& frame, const char* p, const char* end)
{
    Element& element = *frame.element;
    std::vector<uint32_t>& out = element.uints;
    uint32_t* const columns = element.columnMax.empty() ? nullptr : element.columnMax.data();
    const size_t stride = element.columnMax.size();
    size_t column = frame.column;
    while (true) {
        p = SkipSpace(p, end);
        // The usual run: 1 to 7 digits and a separator, one load each, while
        // a load cannot pass the chunk.
        while (end - p >= 16) {
            const uint64_t word = Load8(p);
            const size_t digits = DigitCount(word);
            if (digits == 0 || digits == 8 || !IsSpace(p[digits]))
                break;
            const uint32_t value = DigitsOf(word, digits);
            out.push_back(value);
            if (columns) {
                columns[column] = std::max(columns[column], value);
                if (++column == stride)
                    column = 0;
            }
            p += digits + 1;
            if (IsSpace(*p))
                p = SkipSpace(p, end);
        }
        if (p == end)
            break;
        const char* token = p;
        uint32_t value = 0;
        if (end - p > 8) {
            // Up to seven digits and what ends them in one load.
            const size_t digits = LeadingDigits(p);
            if (digits > 0 && digits < 8) {
                value = DigitsValue(p, digits);
                p += digits;
                if (IsSpace(*p)) {
                    out.push_back(value);
                    if (columns) {
                        columns[column] = std::max(columns[column], value);
                        if (++column == stride)
                            column = 0;
                    }
                    continue;
                }
                p = token;
                value = 0;
            }
        }
        while (p < end && static_cast<unsigned>(*p - '0') < 10 && p - token < 9)
            value = value * 10 + static_cast<uint32_t>(*p++ - '0');
        if (p < end && !IsSpace(*p)) {
            // Ten digits or more, or not a number: the careful reader decides.
            while (p < end && !IsSpace(*p))
                ++p;
            if (p == end) {
                Carry(frame, token, end);
                break;
            }
            if (!ToUInt(std::string_view(token, static_cast<size_t>(p - token)), value)) {
                element.badNumber = true;
                break;
            }
        } else if (p == end) {
            Carry(frame, token, end);
            break;
        }
        out.push_back(value);
        if (columns) {
            columns[column] = std::max(columns[column], value);
            if (++column == stride)
                column = 0;
        }
    }
    frame.column = column;
}

namespace {
struct MemoryInput
{
    const char* data;
    size_t left;

    static int Read(void* context, char* buffer, int length)
    {
        auto* input = static_cast<MemoryInput*>(context);
        const size_t n = std::min(input->left, static_cast<size_t>(std::max(length, 0)));
        std::memcpy(buffer, input->data, n);
        input->data += n;
        input->left -= n;
        return static_cast<int>(n);
    }
};

struct ParserDeleter
{
    void operator()(xmlParserCtxtPtr parser) const { xmlFreeParserCtxt(parser); }
};
using ParserPointer = std::unique_ptr<xmlParserCtxt, ParserDeleter>;

// Making a parser (its dictionary, tables and handlers) costs more than
// reading a small model, so each thread keeps one between documents. Only
// a parser that finished a well-formed document is kept, and only while
// its dictionary of names stays small: a broken document leaves nothing
// behind for the next, and what a thread holds on to stays bounded.
thread_local ParserPointer t_parser;
constexpr size_t kKeptDictionaryBytes = size_t(64) << 10;
}  // namespace

bool TreeBuilder::Parse(Tree::ReadFunction read, void* context)
{
    xmlSAXHandler handler;
    // The default SAX2 handlers keep the document's own declarations
    // (needed to tell declared entities from undeclared ones); elements and
    // text come here instead of into a libxml2 tree.
    xmlSAXVersion(&handler, 2);
    handler.startElementNs = OnStart;
    handler.endElementNs = OnEnd;
    handler.characters = OnText;
    handler.ignorableWhitespace = OnText;
    handler.cdataBlock = OnText;
    handler.reference = nullptr;
    handler.comment = nullptr;
    handler.processingInstruction = nullptr;

    // Taken from the thread while in use.
    ParserPointer parser = std::move(t_parser);
    if (!parser)
        parser.reset(xmlNewParserCtxt());
    if (!parser)
        return false;
    std::memcpy(parser->sax, &handler, sizeof handler);
    parser->userData = parser.get();
    parser->_private = this;
    m_parser = parser.get();
    // The names handed over live in the dictionary, kept as long as the tree.
    if (parser->dict && xmlDictReference(parser->dict) == 0)
        m_tree.m_names.reset(parser->dict);
    if (!m_tree.m_names)
        return false;
    // libxml2 pulls the bytes in small pieces rather than holding a copy of
    // the whole document. Never NOENT, DTDLOAD or HUGE: entities stay
    // unexpanded and nothing outside the document is fetched.
    xmlDocPtr document = xmlCtxtReadIO(parser.get(), read, nullptr, context, nullptr, nullptr, XML_PARSE_NONET);
    if (document)
        xmlFreeDoc(document);
    const bool wellFormed = parser->wellFormed != 0;
    m_parser = nullptr;
    parser->_private = nullptr;
    if (wellFormed && parser->dict && xmlDictGetUsage(parser->dict) <= kKeptDictionaryBytes)
        t_parser = std::move(parser);
    return wellFormed && m_tree.m_root;
}

Element& Tree::NewElement()
{
    constexpr size_t kBlock = 256;
    if (m_blocks.empty() || m_blocks.back().size() == m_blocks.back().capacity()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlock);
    }
    return m_blocks.back().emplace_back();
}

std::string_view Tree::Keep(std::string_view text)
{
    if (text.empty())
        return {};
    auto* copy = reinterpret_cast<char*>(Reserve(text.size()));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

XmlAttribute* Tree::NewAttributes(size_t count)
{
    static_assert(std::is_trivially_destructible_v<XmlAttribute>);
    auto* room = reinterpret_cast<XmlAttribute*>(Reserve(count * sizeof(XmlAttribute)));
    for (size_t i = 0; i < count; ++i)
        new (room + i) XmlAttribute();
    return room;
}

std::byte* Tree::Reserve(size_t bytes)
{
    // Small documents take one small block; larger ones grow to 64 KiB.
    constexpr size_t kAlign = alignof(XmlAttribute);
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
    if (bytes > m_freeBytes) {
        const size_t block = std::min<size_t>(size_t(4096) << std::min<size_t>(m_storage.size(), 4), 65536);
        const size_t size = std::max(block, bytes);
        m_storage.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        m_free = m_storage.back().get();
        m_freeBytes = size;
    }
    std::byte* room = m_free;
    m_free += bytes;
    m_freeBytes -= bytes;
    return room;
}

void Tree::DictionaryRelease::operator()(xmlDictPtr dictionary) const { xmlDictFree(dictionary); }

void Tree::Clear()
{
    m_blocks.clear();
    m_root = nullptr;
    m_names.reset();
    m_storage.clear();
    m_free = nullptr;
    m_freeBytes = 0;
}

bool Tree::Parse(const char* data, size_t size)
{
    MemoryInput input{data ? data : "", size};
    return Parse(MemoryInput::Read, &input, size);
}

bool Tree::Parse(ReadFunction read, void* context, size_t size)
{
    Clear();
    if (size > size_t(std::numeric_limits<int>::max()))
        return false;
    TreeBuilder builder(*this, size);
    if (builder.Parse(read, context))
        return true;
    Clear();
    return false;
}

}  // namespace Collada
