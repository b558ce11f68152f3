#pragma once
#include <cstdint>
#include <string>

// The 32-bit key of a name: h = h * 65599 + c over the bytes read as signed
// 8-bit values. Names are never stored beside their hash, so two names with
// one hash are the same key everywhere.
inline uint32_t StringHash(const char* name)
{
    uint32_t h = 0;
    for (const char* p = name; *p != '\0'; ++p)
        h = h * 65599u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
    return h;
}

inline uint32_t StringHash(const std::string& name) { return StringHash(name.c_str()); }
