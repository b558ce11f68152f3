/*
 * Reads mission scripts from a text stream into CLevel objects and a list of warnings.
 * ParseLevelScript cuts the stream into numbered lines, and ScriptReader splits each at '|' into
 * key:value tokens. A Level token opens a level that later lines add to; another line becomes one
 * event of the current level, unless a bad value drops it. Bad input never stops the parse: it is
 * replaced, ignored or dropped, in many cases with a warning that carries the line number.
 */
#include "Game/LevelScript.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Where a number's digits start: past leading white space and one sign.
size_t SkipSpaceAndSign(const std::string& text, bool& negative)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

void ReplaceAll(std::string& text, char from, char to)
{
    for (char& c : text)
        if (c == from)
            c = to;
}

// A resource name must stay inside the resource folder.
bool IsSafeResourceName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

struct LevelFields
{
    std::string title, subtitle, sky, music;
    int separators = 0;
};

LevelFields SplitLevelValue(const std::string& value)
{
    LevelFields fields;
    std::string* parts[] = {&fields.title, &fields.subtitle, &fields.sky, &fields.music};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        size_t colon = value.find(':', start);
        // A short value fills the fields from the left: "A:B" sets title and subtitle, leaves sky
        // and music empty and counts one separator, which OpenLevel uses to tell a missing field
        // from an empty one.
        if (colon == std::string::npos) {
            *parts[i] = value.substr(start);
            return fields;
        }
        *parts[i] = value.substr(start, colon - start);
        fields.separators++;
        start = colon + 1;
    }
    fields.music = value.substr(start);  // the rest, further ':' included
    return fields;
}

class ScriptReader
{
public:
    explicit ScriptReader(LevelScript& script) : m_script(script) {}

    void ReadLine(const std::string& line, int lineNumber)
    {
        m_lineNumber = lineNumber;
        // Keys the line does not name keep the defaults of CLevelEvent, so a line without Type is
        // a kSpawnICBM.
        CLevelEvent record;
        bool isEvent = true;
        bool dropped = false;
        bool warnedCarriageReturn = false;

        size_t start = 0;
        while (start < line.size()) {
            size_t end = line.find('|', start);
            if (end == std::string::npos)
                end = line.size();
            if (end > start) {
                std::string token = line.substr(start, end - start);
                if (!warnedCarriageReturn && token.find('\r') != std::string::npos) {
                    Warn("carriage return kept in token");
                    warnedCarriageReturn = true;
                }
                if (ReadToken(token, record))
                    isEvent = false;
                else if (m_dropLine)
                    dropped = true;
            }
            start = end + 1;
        }
        m_dropLine = false;

        // Event lines before the first Level are still read, and can warn, but have no level to go
        // to.
        if (isEvent && !dropped && m_current)
            m_current->AddLevelEvent(record);
    }

private:
    void Warn(const std::string& message) { m_script.warnings.push_back({m_lineNumber, message}); }

    // True when the token opened a level.
    bool ReadToken(const std::string& token, CLevelEvent& record)
    {
        // Only the first colon splits, so a Text may contain more of them and a Level value keeps
        // its separators. Without a colon the whole token serves as both key and value. Unknown
        // keys are ignored.
        size_t colon = token.find(':');
        std::string key = colon == std::string::npos ? token : token.substr(0, colon);
        std::string value = colon == std::string::npos ? token : token.substr(colon + 1);

        if (key == "Level") {
            OpenLevel(value);
            return true;
        }
        if (key == "Time") {
            record.m_time = ParseScriptFloat(value);
            // The time becomes a multimap key, and a NaN there would break the ordering that the
            // queue depends on.
            if (!std::isfinite(record.m_time))
                DropLine("non-finite Time '" + value + "'");
        } else if (key == "Type") {
            if (!CLevel::FindEventType(value, record.m_type))
                DropLine("unknown event type '" + value + "'");
        } else if (key == "Delay") {
            record.m_delay = ParseScriptFloat(value);
            if (!std::isfinite(record.m_delay)) {
                DropLine("non-finite Delay '" + value + "'");
            } else if (record.m_delay < 0.0f) {
                // A negative delay would queue each repeat in the past, due again at once.
                Warn("negative Delay '" + value + "' read as 0");
                record.m_delay = 0.0f;
            }
        } else if (key == "Repeats") {
            record.m_repeats = ParseScriptInt(value);
        } else if (key == "Text") {
            ReplaceAll(value, '^', '\n');
            record.m_text = value;
        }
        return false;
    }

    void DropLine(const std::string& why)
    {
        Warn(why + ": line dropped");
        m_dropLine = true;
    }

    void OpenLevel(const std::string& value)
    {
        LevelFields fields = SplitLevelValue(value);
        if (fields.separators < 3)
            Warn("Level needs four ':'-separated fields");
        if (!IsSafeResourceName(fields.sky)) {
            // Warns only if the field was given or visibly left empty: "A:B::m" warns about the
            // sky, while "A:B" has already had the warning about missing fields.
            if (!fields.sky.empty() || fields.separators >= 2)
                Warn("sky texture '" + fields.sky + "' replaced by sky.png");
            fields.sky = "sky.png";
        }
        if (!IsSafeResourceName(fields.music)) {
            if (!fields.music.empty() || fields.separators >= 3)
                Warn("music '" + fields.music + "' replaced by none");
            fields.music = "none";
        }
        auto level = std::make_unique<CLevel>();
        level->m_title = fields.title;
        level->m_subtitle = fields.subtitle;
        level->m_skyTexture = fields.sky;
        level->m_musicFile = fields.music;
        // Taken before the move; the level stays at its heap address when the unique_ptr changes
        // hands, so the pointer remains valid.
        m_current = level.get();
        m_script.levels.push_back(std::move(level));
    }

    LevelScript& m_script;
    CLevel* m_current = nullptr;
    int m_lineNumber = 0;
    bool m_dropLine = false;
};

}  // namespace

float ParseScriptFloat(const std::string& text)
{
    bool negative = false;
    const size_t i = SkipSpaceAndSign(text, negative);
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    std::chars_format format = std::chars_format::general;
    // from_chars does not accept a 0x prefix even in hex format, so it is skipped here: "-0x10"
    // reads as -16. A bare "0x" is too short for this branch and reads as 0.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        format = std::chars_format::hex;
        first += 2;
    }
    double value = 0.0;
    // Stops at the first character that does not fit, so "2.5s" gives 2.5; text without a number
    // gives 0.
    auto [end, error] = std::from_chars(first, last, value, format);
    if (error == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero, as in the C library.
        std::string digits(text.data() + i, last);
        value = std::strtod(digits.c_str(), nullptr);
    } else if (error != std::errc()) {
        value = 0.0;
    }
    (void)end;
    if (negative)
        value = -value;
    return static_cast<float>(value);
}

// Reads the leading decimal digits and clamps to the int range: "12abc" gives 12, "abc" gives 0
// and "-99999999999" gives INT_MIN.
int ParseScriptInt(const std::string& text)
{
    bool negative = false;
    const size_t i = SkipSpaceAndSign(text, negative);
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(first, last, magnitude);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return negative ? INT_MIN : INT_MAX;
    if (error != std::errc())
        return 0;
    // The magnitude may be one larger than INT_MAX here, since INT_MIN is a valid result; negating
    // as long long keeps 2147483648 from overflowing.
    if (negative)
        return magnitude > static_cast<unsigned long long>(INT_MAX) + 1 ? INT_MIN
                                                                         : static_cast<int>(-static_cast<long long>(magnitude));
    return magnitude > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(magnitude);
}

LevelScript ParseLevelScript(std::istream& in)
{
    LevelScript script;
    ScriptReader reader(script);
    std::string line;
    int lineNumber = 0;
    while (true) {
        line.clear();
        bool tooLong = false;
        bool gotAny = false;
        char c;
        // Read by character so that an overlong line never takes more than kMaxLevelScriptLine in
        // memory. Its remainder is still consumed up to the line break, which keeps the line
        // numbers right.
        while (in.get(c)) {
            gotAny = true;
            if (c == '\n')
                break;
            if (line.size() < kMaxLevelScriptLine)
                line.push_back(c);
            else
                tooLong = true;
        }
        // Nothing was read at all, so a final line break does not produce an extra empty line.
        if (!gotAny)
            break;
        ++lineNumber;
        if (tooLong) {
            script.warnings.push_back({lineNumber, "line longer than 65536 characters dropped"});
            continue;
        }
        reader.ReadLine(line, lineNumber);
        // A last line without a line break ends the stream but has been read in full, so it is
        // handled before leaving.
        if (!in)
            break;
    }
    return script;
}
