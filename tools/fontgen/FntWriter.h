#pragma once
#include <string>

#include "FontBuilder.h"

namespace fontgen {

// The text descriptor: info, common, page, chars, kernings; LF line endings.
std::string DescriptorText(const BuiltFont& font);
// White page with the glyph coverage in alpha.
bool WritePage(const BuiltFont& font, const std::string& path);
bool WriteDescriptor(const BuiltFont& font, const std::string& path);

}  // namespace fontgen
