// Paints the game's images:
//   imagegen <group> <out dir>                       writes the group's PNGs
//   imagegen contact <group> <image dir> <out.png>   a preview sheet of a group
// Groups: menus, widgets, icons, explosions, smoke, skies, skins.
#include <cstdio>
#include <string>

#include "Catalogue.h"
#include "ContactSheet.h"
#include "Png.h"

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "contact") {
        std::vector<art::Asset> assets = art::GroupAssets(argv[2]);
        if (assets.empty()) {
            std::fprintf(stderr, "imagegen: unknown group %s\n", argv[2]);
            return 2;
        }
        return art::WriteContactSheet(assets, argv[3], argv[4]) ? 0 : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: imagegen <group> <out dir> | imagegen contact <group> <image dir> <out.png>\n");
        return 2;
    }
    std::vector<art::Asset> assets = art::GroupAssets(argv[1]);
    if (assets.empty()) {
        std::fprintf(stderr, "imagegen: unknown group %s\n", argv[1]);
        return 2;
    }
    std::string out = argv[2];
    for (const art::Asset& asset : assets) {
        gfx::Image image = asset.make();
        if (!gfx::WritePng(image, out + "/" + asset.file)) {
            return 1;
        }
    }
    return 0;
}
