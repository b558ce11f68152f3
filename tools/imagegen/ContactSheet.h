#pragma once
#include <string>
#include <vector>

#include "Catalogue.h"

namespace art {

// Lays a group's written images out on a dark checkerboard, sheet cells turned
// the way the game shows them, so they can be judged at a glance.
bool WriteContactSheet(const std::vector<Asset>& assets, const std::string& imageDir, const std::string& outPath);

}  // namespace art
