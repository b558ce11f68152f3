#pragma once
// Every model file the game loads, with the node it is found under and the
// image its material names.
#include <string>
#include <vector>

#include "Mesh.h"

namespace model {

struct Entry
{
    std::string file;
    std::string node;
    std::string image;  // empty: plain white, no texture coordinates
    Mesh (*build)();
};

const std::vector<Entry>& Catalogue();

}  // namespace model
