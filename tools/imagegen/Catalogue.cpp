/*
 * Maps a group name to its asset list by exact, case-sensitive comparison; a new group needs a
 * branch here before it can be reached by name.
 */
#include "Catalogue.h"

namespace art {

std::vector<Asset> GroupAssets(const std::string& group)
{
    if (group == "menus") {
        return MenuAssets();
    }
    if (group == "widgets") {
        return WidgetAssets();
    }
    if (group == "icons") {
        return IconAssets();
    }
    if (group == "explosions") {
        return ExplosionAssets();
    }
    if (group == "smoke") {
        return SmokeAssets();
    }
    if (group == "skies") {
        return SkyAssets();
    }
    if (group == "skins") {
        return SkinAssets();
    }
    return {};
}

}  // namespace art
