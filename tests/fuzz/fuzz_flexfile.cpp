// Feeds arbitrary bytes to the key-value record parser. Whatever it accepts
// must save and parse back to the same entries, byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "Utility/FlexFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFlexFile::Records records;
    // The result is not checked here, so whatever records holds afterwards, even when the parser
    // refuses the input, goes through the round trip.
    CFlexFile::ParseRecords(std::span(data, size), records);

    CFlexFile file;
    for (const auto& [key, value] : records)
        file.SetValue(key, value);
    const std::string bytes = file.Serialize();

    CFlexFile::Records again;
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
    // The count is compared with what file holds, not with records, so the check does not depend
    // on how SetValue treats a repeated key. It also keeps again[i] in range below.
    if (!CFlexFile::ParseRecords(std::span(raw, bytes.size()), again) || again.size() != file.Values().size()) {
        std::fprintf(stderr, "saved records do not parse back\n");
        std::abort();
    }
    size_t i = 0;
    // Entries are matched by position, so Serialize has to write them in the order Values()
    // iterates.
    for (const auto& entry : file.Values()) {
        if (again[i].first != entry.first || again[i].second != entry.second) {
            std::fprintf(stderr, "record %zu changed on the way back\n", i);
            std::abort();
        }
        ++i;
    }
    CFlexFile reloaded;
    for (const auto& [key, value] : again)
        reloaded.SetValue(key, value);
    if (reloaded.Serialize() != bytes) {
        std::fprintf(stderr, "second save differs from the first\n");
        std::abort();
    }
    return 0;
}
