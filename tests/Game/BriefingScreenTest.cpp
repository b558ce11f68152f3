/*
 * Drives the briefing screen through a whole test game and checks what entering, tilting, touching
 * and leaving do to the engine. The fixture owns that game and finds the screen by name, so a test
 * sets engine fields first, calls Enter, and only then reads the windows. A changed raw tilt
 * reaches the Calibrate button with the next frame, so a frame must run before the button is
 * checked. Taps use screen coordinates: 160,247 is the middle of Start and 160,387 the middle of
 * Calibrate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Game/GunnerEntity.h"
#include "Game/ReadyToStartState.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "GameEngine/Entity.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/SkydomeNode.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/Viewport.h"
#include "support/EventRecorder.h"
#include "support/ScreenGame.h"

namespace {

constexpr unsigned kGreen = 0xC400C420;
constexpr unsigned kDim = 0x40FFFFFF;

std::string Xyz(const CVector& v)
{
    char text[96];
    // + 0.0 shows a negative zero as 0.
    std::snprintf(text, sizeof text, "%.4f,%.4f,%.4f", v.m_x + 0.0, v.m_y + 0.0, v.m_z + 0.0);
    return text;
}

std::string Bounds(const CWindow& window)
{
    char text[96];
    const CRectangle& b = window.m_bounds;
    std::snprintf(text, sizeof text, "%g %g %g %g", b.m_x, b.m_y, b.m_width, b.m_height);
    return text;
}

class BriefingTest : public testing::Test
{
protected:
    CReadyToStartState& Briefing() { return m_game.Screen<CReadyToStartState>("ReadyToStart"); }
    CButton& Calibrate() { return *Briefing().m_calibrateButton; }

    // Replaces level set 0 with numbered levels. The numbers start at 1 while the list starts at
    // index 0, so mission 3 finds "Level 3" at index 2.
    void UseLevels(int count)
    {
        auto& levels = m_game.Engine().m_levels[0];
        levels.clear();
        for (int i = 1; i <= count; ++i) {
            auto level = std::make_unique<CLevel>();
            level->m_title = "Level " + std::to_string(i);
            level->m_subtitle = "Text " + std::to_string(i);
            level->m_skyTexture = "sky" + std::to_string(i) + ".png";
            levels.push_back(std::move(level));
        }
    }

    // Follows the sky dome down to its texture name. A missing dome, mesh node or texture gives a
    // marker text that no row expects, so the check fails with a reason.
    std::string SkyImage()
    {
        auto dome = std::dynamic_pointer_cast<CSkydomeNode>(m_game.Engine().m_viewport->m_skyNode);
        if (!dome)
            return "no dome";
        auto node = std::dynamic_pointer_cast<CMeshNode>(dome->FindMeshNode());
        if (!node || !node->m_mesh->m_material->m_texture)
            return "no texture";
        return node->m_mesh->m_material->m_texture->GetName();
    }

    void SetRaw(float x, float y, float z) { m_game.Engine().m_rawAccel = CVector(x, y, z); }

    test::ScreenGame m_game;
};

// Missions 1 to 4 have a level here and take title, text and sky from it. Outside that range the
// title shows the mission number less 2, so 5 reads "Mission 3" and 0 reads "Mission -2", and the
// text is empty. The sky then steps through day, dusk, night and dawn for 5 to 8, while 0 and -3
// both get day.
TEST_F(BriefingTest, TextsAndSkyFollowTheMissionNumber)
{
    UseLevels(4);
    struct Row
    {
        int mission;
        const char* title;
        const char* text;
        const char* sky;
    };
    const Row rows[] = {
        {3, "Level 3", "Text 3", "sky3.png"},     {5, "Mission 3", "", "sky_day.png"},
        {6, "Mission 4", "", "sky_dusk.png"},      {7, "Mission 5", "", "sky_night.png"},
        {8, "Mission 6", "", "sky_dawn.png"},      {1, "Level 1", "Text 1", "sky1.png"},
        {0, "Mission -2", "", "sky_day.png"},      {-3, "Mission -5", "", "sky_day.png"},
    };
    // The rows share one game, so mission 1 after mission 8 must bring back the level's own text
    // and sky, with nothing left of the fallback.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mission);
        m_game.Engine().m_curMission = row.mission;
        m_game.Enter("ReadyToStart");
        EXPECT_EQ(Briefing().m_titleText->m_text, row.title);
        EXPECT_EQ(Briefing().m_subtitleText->m_text, row.text);
        EXPECT_EQ(Briefing().m_titleText->m_fontSize, 36);
        EXPECT_EQ(Briefing().m_subtitleText->m_fontSize, 24);
        EXPECT_EQ(Briefing().m_titleText->m_textColor, kGreen);
        EXPECT_EQ(SkyImage(), row.sky);
    }
}

TEST_F(BriefingTest, EnteringBuildsTheSkyCameraAndGun)
{
    m_game.Engine().m_curMission = 1;
    // Holding the old camera keeps its address in use, so a new camera cannot land on the same
    // address and make the comparison below fail.
    std::shared_ptr<CCamera> launchCamera = m_game.Engine().m_camera;
    m_game.Viewport().ClearLog();
    m_game.Enter("ReadyToStart");

    CSkyfendGameEngine& engine = m_game.Engine();
    ASSERT_TRUE(engine.m_viewport->m_skyNode);
    EXPECT_FLOAT_EQ(engine.m_viewport->m_skyNode->m_position.m_y, -1.25f);
    EXPECT_NE(engine.m_camera, launchCamera);
    EXPECT_FLOAT_EQ(engine.m_camera->m_position.m_y, 0.0f);
    // The gun aims the new camera: level tilt looks straight up.
    EXPECT_GT(engine.m_camera->m_target.m_y, 0.0f);
    EXPECT_EQ(engine.m_world->m_entities, (std::list<std::shared_ptr<CEntity>>{engine.m_gunner}));
    ASSERT_EQ(m_game.Viewport().Count("FadeIn"), 1u);
    EXPECT_EQ(m_game.Viewport().Find("FadeIn")->args, std::vector<double>{0.25});
    EXPECT_EQ(m_game.Root().m_children.size(), 4u);
    EXPECT_EQ(Briefing().m_startButton->m_textWindow->m_text, "START");
    EXPECT_EQ(Bounds(*Briefing().m_startButton), "40 210 240 74");
    EXPECT_EQ(Bounds(*Briefing().m_calibrateButton), "40 350 240 74");
}

// The limit is 0.6 on x and y separately, in either direction, and 0.6 itself is already too much.
// It is not the length of the tilt: 0.59 and -0.59 together measure about 0.83 and still pass. z
// does not count, so a raw z of 5 is allowed.
TEST_F(BriefingTest, CalibrateIsOfferedOnlyWhileLevel)
{
    m_game.Engine().m_curMission = 1;
    m_game.Enter("ReadyToStart");
    // The first frame of the briefing still shows the entry's label size.
    EXPECT_EQ(Calibrate().m_textWindow->m_fontSize, 40);

    struct Row
    {
        CVector raw;
        bool enabled;
    };
    const Row rows[] = {
        {CVector(0.59f, -0.59f, -1), true}, {CVector(0.6f, 0, -1), false},  {CVector(0, -0.6f, 0), false},
        {CVector(-0.3f, 0.7f, 0), false},   {CVector(0, 0, 5), true},       {CVector(-0.61f, 0, 0), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.raw.m_x << "," << row.raw.m_y << "," << row.raw.m_z);
        SetRaw(row.raw.m_x, row.raw.m_y, row.raw.m_z);
        m_game.Frame();
        EXPECT_EQ(Briefing().m_calibrateAllowed, row.enabled);
        EXPECT_EQ(Calibrate().m_enabled, row.enabled);
        EXPECT_EQ(Calibrate().m_textWindow->m_textColor, row.enabled ? kGreen : kDim);
        EXPECT_EQ(Calibrate().m_textWindow->m_fontSize, 36);
        EXPECT_EQ(Calibrate().m_textWindow->m_bounds.m_height, 50.0f);

        // No row uses 9,9,9, so finding it after the tap proves that a disabled button wrote
        // nothing. An enabled one copies the whole raw vector, z included.
        m_game.Engine().m_accelCenter = CVector(9, 9, 9);
        m_game.Tap(160, 387);
        const CVector expected = row.enabled ? row.raw : CVector(9, 9, 9);
        EXPECT_EQ(Xyz(m_game.Engine().m_accelCenter), Xyz(expected));
    }
}

// The tilt leaves the limit and comes back while the finger is down. By the release the device is
// level again, yet the press must stay cancelled: no Pressed event, and the centre keeps its
// 9,9,9.
TEST_F(BriefingTest, TiltingPastTheLimitDuringAPressCancelsIt)
{
    m_game.Engine().m_curMission = 1;
    m_game.Enter("ReadyToStart");
    SetRaw(0.1f, 0.2f, -1);
    m_game.Frame();
    std::vector<std::string> log;
    test::EventRecorder pressed(log, "Pressed");
    pressed.Listen(Calibrate());
    m_game.Engine().m_accelCenter = CVector(9, 9, 9);

    m_game.Touch("TouchStart", 160, 387);
    SetRaw(0.1f, 0.7f, -1);
    m_game.Frame();
    SetRaw(0.1f, 0.2f, -1);
    m_game.Frame();
    m_game.Touch("TouchEnd", 160, 387);

    EXPECT_EQ(pressed.Count(), 0);
    EXPECT_EQ(Xyz(m_game.Engine().m_accelCenter), Xyz(CVector(9, 9, 9)));
}

// The middle of the 320 by 480 screen means level, with y pointing up: x becomes (x - 160) / 160
// and y becomes (240 - y) / 240. A touch at 240,360 gives 80 / 160 = 0.5 and -120 / 240 = -0.5.
TEST_F(BriefingTest, AFingerStandsInForTheTilt)
{
    m_game.Engine().m_curMission = 1;
    m_game.Enter("ReadyToStart");
    struct Row
    {
        float x, y;
        CVector raw;
    };
    const Row rows[] = {{160, 240, CVector(0, 0, 0)}, {320, 0, CVector(1, 1, 0)}, {0, 480, CVector(-1, -1, 0)},
                        {240, 360, CVector(0.5f, -0.5f, 0)}};
    for (const Row& row : rows) {
        SetRaw(5, 5, 5);
        m_game.Touch("TouchMove", row.x, row.y);
        EXPECT_EQ(Xyz(m_game.Engine().m_rawAccel), Xyz(row.raw)) << row.x << "," << row.y;
    }

    // Gone with the screen.
    m_game.Probe("Playing");
    m_game.Enter("Playing");
    SetRaw(5, 5, 5);
    m_game.Touch("TouchMove", 160, 240);
    EXPECT_EQ(Xyz(m_game.Engine().m_rawAccel), Xyz(CVector(5, 5, 5)));
}

// Entering resets the time scale, the hit, miss and streak counters and the world, but the score
// carries over.
TEST_F(BriefingTest, EveryBriefingStartsTheMissionAfresh)
{
    CSkyfendGameEngine& engine = m_game.Engine();
    engine.m_curMission = 1;
    m_game.Enter("ReadyToStart");
    // A lost mission: slowed down, counters and a leftover entity.
    engine.m_timeScale = 0.7f;
    engine.m_hits = 7;
    engine.m_misses = 3;
    engine.m_streak = 2;
    engine.m_longestStreak = 5;
    engine.m_score = 1234;
    engine.m_world->AddEntity(std::make_shared<CEntity>());
    m_game.Enter("ReadyToStart");

    EXPECT_FLOAT_EQ(engine.m_timeScale, 1.0f);
    EXPECT_EQ(engine.m_hits, 0);
    EXPECT_EQ(engine.m_misses, 0);
    EXPECT_EQ(engine.m_streak, 0);
    EXPECT_EQ(engine.m_longestStreak, 0);
    EXPECT_EQ(engine.m_score, 1234);
    // The added entity is gone and one remains, as on a first entry. The window and Arrow counts
    // below show that re-entry replaces things instead of adding a second set.
    EXPECT_EQ(engine.m_world->m_entities.size(), 1u);
    EXPECT_EQ(m_game.Root().m_children.size(), 4u);
    EXPECT_EQ(m_game.SceneCount("Arrow"), 1u);
}

// The next screen inherits the same sky, camera and world entity, while the briefing's windows
// leave the root.
TEST_F(BriefingTest, LeavingTakesDownItsWindowsAndKeepsTheMission)
{
    m_game.Probe("Playing");
    m_game.Engine().m_curMission = 1;
    m_game.Enter("ReadyToStart");
    std::shared_ptr<CSceneNode> sky = m_game.Engine().m_viewport->m_skyNode;
    std::shared_ptr<CCamera> camera = m_game.Engine().m_camera;

    m_game.Tap(160, 247);
    m_game.Frame();
    EXPECT_EQ(m_game.Stack(), std::vector<std::string>{"Playing"});
    EXPECT_TRUE(m_game.Root().m_children.empty());
    EXPECT_EQ(m_game.Engine().m_viewport->m_skyNode, sky);
    EXPECT_EQ(m_game.Engine().m_camera, camera);
    EXPECT_EQ(m_game.Engine().m_world->m_entities.size(), 1u);
}

// The second press comes before the queued change has run and must not queue another. The second
// visit shows that this block is lifted on re-entry, so Start works again.
TEST_F(BriefingTest, TwoStartsInOneGapChangeScreensOnce)
{
    m_game.Probe("Playing");
    m_game.Engine().m_curMission = 1;
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        m_game.Enter("ReadyToStart");
        m_game.m_screens.clear();
        m_game.Press(160, 247);
        m_game.Press(160, 247);
        EXPECT_EQ(m_game.Engine().m_eventQueue.size(), 1u);
        m_game.Frames(2);
        EXPECT_EQ(m_game.m_screens, std::vector<std::string>{"enter Playing false"});
        EXPECT_EQ(m_game.Stack(), std::vector<std::string>{"Playing"});
    }
}

}  // namespace
