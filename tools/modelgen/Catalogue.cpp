/*
 * Holds the single table that pairs each output file with its node name, image and builder
 * function; it is filled on the first call, and later calls return a reference to the same
 * constant vector.
 */
#include "Catalogue.h"

#include "Models.h"

namespace model {

const std::vector<Entry>& Catalogue()
{
    static const std::vector<Entry> entries = {
        {"b-52.dae", "B52", "b-52.png", BuildB52},
        {"f-22.dae", "F22", "f-22.png", BuildF22},
        {"arrow.dae", "Pointer", "", BuildArrow},
        {"Skydome.dae", "Skydome", "sky.png", BuildSkydome},
        {"icbm.dae", "ICBM", "missile.png", BuildIcbm},
        {"MirvMissile.dae", "MIRV", "missile.png", BuildMirv},
        {"sidewinder.dae", "Sidewinder", "missile.png", BuildSidewinder},
        {"mk-82_bomb.dae", "MK82", "bomb.png", BuildBomb},
    };
    return entries;
}

}  // namespace model
