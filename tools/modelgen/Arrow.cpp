// The aiming arrow: a twelve-sided cone head of radius 0.3 on a shaft of
// radius 0.1, tip along +z, 0.6 x 0.6 x 1.5. Untextured: the gun colours it.
#include "Finish.h"
#include "Models.h"
#include "Shapes.h"

namespace model {

Mesh BuildArrow()
{
    const double tip = 0.75, base = 0.15, shaft = 0.1, head = 0.3;
    std::vector<std::pair<double, double>> profile = {{-0.75, shaft}, {-0.45, shaft}, {-0.15, shaft}, {base, shaft},
                                                      {base, head}};
    for (int i = 1; i <= 4; ++i) {
        const double f = 0.2 * i;
        profile.push_back({base + (tip - base) * f, head * (1.0 - f)});
    }
    profile.push_back({tip, 0.0});
    Part part = Revolve("arrow", profile, 12);
    part.smoothDegrees = 40.0;
    return Finish("arrow", {part}, {{0.6, 0.6, 1.5}, {Fit::AboutZero, Fit::AboutZero, Fit::AboutZero}});
}

}  // namespace model
