#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Driver/Process.h"
#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "support/TestSupport.h"

namespace {

// A private X server for the test; -displayfd prints the display it took.
class XServer
{
public:
    explicit XServer(const std::string& dir)
        : m_server({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, dir)
    {
        for (int i = 0; i < 200 && m_display.empty(); ++i) {
            std::string out = m_server.Out();
            size_t end = out.find('\n');
            if (end != std::string::npos)
                m_display = ":" + out.substr(0, end);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }

    const std::string& Display() const { return m_display; }

private:
    test::Process m_server;
    std::string m_display;
};

}  // namespace

// The desktop opens a real X11 window: the ES 1.1 profile must be chosen
// before the GL library is loaded, or the window cannot be made.
TEST(X11Window, TheGameOpensAWindowAndDrawsIntoIt)
{
    test::TempDir dir;
    XServer server(dir.Path());
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";

    const std::string driver = test::BuiltExecutable("flakwatch-driver");
    ASSERT_FALSE(driver.empty());
    const std::string png = dir.File("window.png");
    ASSERT_TRUE(test::WriteFile(dir.File("script.txt"), "frames 2\nscreenshot " + png + "\nquit\n"));
    test::Environment env{{"DISPLAY", server.Display()},
                          {"SDL_VIDEODRIVER", "x11"},
                          {"XDG_DATA_HOME", dir.File("data")}};
    const test::ProcessResult result = test::RunProcess({driver, dir.File("script.txt")}, env, dir.Path());
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 0) << result.err;

    auto image = DecodePngFile(png);
    ASSERT_TRUE(image) << result.err;
    ASSERT_EQ(image->width, 320u);
    ASSERT_EQ(image->height, 480u);
    // The title screen: two button plates alike, the background beside them not.
    auto pixel = [&](size_t x, size_t y) {
        const size_t i = (y * 320 + x) * 4;
        return std::vector<uint8_t>(image->rgba.begin() + i, image->rgba.begin() + i + 3);
    };
    EXPECT_EQ(pixel(45, 125), pixel(45, 205));
    EXPECT_NE(pixel(45, 125), pixel(20, 125));
    EXPECT_NE(pixel(20, 125), (std::vector<uint8_t>{0, 255, 0})) << "more than the clear colour";
}
