#pragma once
// Every image the generator writes, by group; each group is one build step.
#include <string>
#include <vector>

#include "Image.h"

namespace art {

struct Asset
{
    const char* file;
    gfx::Image (*make)();
    int sheetCells;  // 4 for a 4 x 4 sprite sheet, else 0 (previews turn sheet cells upright)
};

std::vector<Asset> MenuAssets();
std::vector<Asset> WidgetAssets();
std::vector<Asset> IconAssets();
std::vector<Asset> ExplosionAssets();
std::vector<Asset> SmokeAssets();
std::vector<Asset> SkyAssets();
std::vector<Asset> SkinAssets();

// The group's assets, or an empty list for an unknown name.
std::vector<Asset> GroupAssets(const std::string& group);

}  // namespace art
