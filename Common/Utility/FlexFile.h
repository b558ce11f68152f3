#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// A small persistent dictionary: text keys to text values, ordered byte-wise.
// The file is a plain sequence of records, one per entry in key order:
//   K (1 byte: key length + 1), the key and a NUL,
//   V (4 bytes little-endian: value length + 1), the value and a NUL.
class CFlexFile
{
public:
    using Records = std::vector<std::pair<std::string, std::string>>;

    // The longest key a record can hold.
    static constexpr size_t kMaxKeyLength = 254;
    // Player files are a few hundred bytes: a bigger file is refused unread.
    static constexpr size_t kMaxFileSize = 1024 * 1024;

    enum class LoadStatus
    {
        kLoaded,      // every record merged
        kMissing,     // no file at the path (a first launch)
        kNotAFile,    // a folder, pipe or device: refused unread
        kTooLarge,    // over kMaxFileSize: refused unread
        kUnreadable,  // there, but opening or reading failed; nothing merged
        kDamaged,     // the records before the damage merged
    };

    // Merges the file's records into the map; a key repeated in the file keeps
    // its last value. Every outcome but kLoaded and kMissing logs one line
    // naming the path and the reason; all but kLoaded and kDamaged also log
    // "Could not load FlexFile" first. Never blocks on a pipe.
    LoadStatus LoadChecked(const std::string& path);
    // LoadChecked; false when nothing could be read (missing, refused or
    // unreadable).
    bool Load(const std::string& path);
    // Replaces the file atomically with every entry in key order. False when it
    // could not be written; the old file is then left as it was. A key longer
    // than kMaxKeyLength stops the program before anything is opened.
    bool Save(const std::string& path) const;

    // Reads records from the bytes, in file order. Stops at a record cut short
    // and skips a key too long to be saved again; false in either case.
    static bool ParseRecords(std::span<const uint8_t> bytes, Records& out);
    // The same; on false `damage` says what was wrong.
    static bool ParseRecords(std::span<const uint8_t> bytes, Records& out, std::string& damage);
    // The bytes Save writes for the current entries.
    std::string Serialize() const;

    // False, leaving out untouched, when the key is absent. Numbers read as
    // strtod (narrowed to float) and strtol (clamped to int); a bool is true
    // exactly when the text is "1".
    template <typename T>
    bool GetValue(const std::string& key, T& out) const
    {
        auto found = m_values.find(key);
        if (found == m_values.end())
            return false;
        const std::string& text = found->second;
        if constexpr (std::is_same_v<T, bool>) {
            out = text == "1";
        } else if constexpr (std::is_same_v<T, float>) {
            out = ToFloat(text);
        } else if constexpr (std::is_same_v<T, int>) {
            out = ToInt(text);
        } else {
            static_assert(std::is_same_v<T, std::string>, "values read as bool, float, int or text");
            out = text;
        }
        return true;
    }

    // A bool is stored as "1" or "0"; anything else is text the caller has
    // already formatted.
    template <typename T>
    void SetValue(const std::string& key, const T& value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            m_values[key] = value ? "1" : "0";
        } else {
            static_assert(std::is_convertible_v<const T&, std::string>, "format numbers before storing them");
            m_values[key] = std::string(value);
        }
    }

    const std::map<std::string, std::string>& Values() const { return m_values; }

    static float ToFloat(const std::string& text);
    static int ToInt(const std::string& text);

private:
    std::map<std::string, std::string> m_values;
};
