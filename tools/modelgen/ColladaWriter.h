#pragma once
// Writes one model as a COLLADA 1.4.1 document: a single node instancing a
// single mesh with one triangle set, textured by one image or a plain white
// material when image is empty (then without texture coordinates).
#include <string>

#include "Mesh.h"

namespace model {

struct Document
{
    std::string nodeName;  // short ASCII, also the geometry's name
    std::string image;     // bare file name, or empty for white
    Mesh mesh;
};

std::string WriteCollada(const Document& doc);

}  // namespace model
