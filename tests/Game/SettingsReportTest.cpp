// The driver report's lines for the options screen's toggles, slider and
// confirmation box.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Game/DriverReport.h"
#include "support/MenuWorld.h"

namespace {

// Splits the report on newlines so that a mismatch shows which entries differ. getline drops the
// newline, so one at the very end adds no empty entry, while a blank line in between would be
// kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(SettingsReport, TogglesSliderAndBox)
{
    test::MenuWorld world;
    // Both values differ from the engine's defaults (0.5 and on), so the thumb and the second
    // toggle must show the current settings.
    world.Game().m_tiltSensitivity = 0.53f;
    world.Game().m_vibrationEnabled = false;
    world.Frame();
    world.Game().PushGameState("OptionsState");
    world.Frame();
    // The point is the button's centre: 40 + 240 / 2 = 160 and 386 + 50 / 2 = 411.
    world.Tap(160, 411);  // Clear Scores

    const std::vector<std::string> lines = Lines(DriverWindowLines(world.Root()));
    const std::vector<std::string> expected = {
        "  sprite \"MenuBackgroundAlt2.png\" 0 0 320 480",
        "  slider 40 110 240 32 thumb=166.4",
        "  text \"Tilt Sensitivity\" 40 78 256 32",
        "  toggle 40 184 240 32 left=1",
        "  button \"On\" 40 184 120 32 enabled=1",
        "  button \"Off\" 160 184 120 32 enabled=1",
        "  text \"Sound\" 40 152 256 32",
        "  toggle 40 262 240 32 left=0",
        "  button \"On\" 40 262 120 32 enabled=1",
        "  button \"Off\" 160 262 120 32 enabled=1",
        "  text \"Vibration\" 40 230 256 32",
        "  button \"Defaults\" 40 316 240 50 enabled=1",
        "  button \"Clear Scores\" 40 386 240 50 enabled=1",
        "  button \"\" 210 4 64 64 enabled=1",
        "  box \"Confirm\"",
        "  sprite \"MenuBackgroundAlt.png\" 0 0 320 480",
        "  text \"Confirm\" 0 40 320 120",
        "  text \"Do you really want to clear the high score list?\" 30 120 260 240",
        "  button \"Yes\" 40 300 240 50 enabled=1",
        "  button \"No\" 40 380 240 50 enabled=1",
    };
    EXPECT_EQ(lines, expected);

    // The y of 405 also lies within Clear Scores (386 to 436) under the box, so a tap that reached
    // it as well could open the box again.
    world.Tap(160, 405);  // No: the box goes, and its line with it
    const std::string after = DriverWindowLines(world.Root());
    EXPECT_EQ(after.find("box "), std::string::npos) << after;
    // The box line and its five parts make up six of the 20 lines above, which leaves 14.
    EXPECT_EQ(Lines(after).size(), 14u);
}

}  // namespace
