#pragma once
// The game's eight models, each finished with its texture coordinates.
#include "Mesh.h"

namespace model {

Mesh BuildB52();
Mesh BuildF22();
Mesh BuildArrow();
Mesh BuildSkydome();
Mesh BuildIcbm();
Mesh BuildMirv();
Mesh BuildSidewinder();
Mesh BuildBomb();

}  // namespace model
