/*
 * Checks the playing screen around the gun: the score line and life icons, and what entering,
 * covering, uncovering and leaving the screen do to the mission. Tests set the game's counters
 * directly and run frames, then compare the windows under the root with the expected HUD. Pushing,
 * popping or changing a state takes effect in a following frame, so the tests run one before they
 * look at the stack. A cover freezes the mission and keeps most of its windows, while a real exit
 * takes down entities, windows, sounds and subscriptions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Collision/CollisionWorld.h"
#include "Game/MissileEntity.h"
#include "Game/SkyfendWorld.h"
#include "Game/TypedMessage.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/TextureManager.h"
#include "support/MenuWorld.h"
#include "support/PlayingWorld.h"

namespace {

// Looks at direct children only and goes by dynamic_cast, so objects of classes derived from T are
// counted as well.
template <typename T>
int ChildrenOf(CWindow& root)
{
    return static_cast<int>(std::count_if(root.m_children.begin(), root.m_children.end(),
                                          [](const auto& child) { return dynamic_cast<T*>(child.get()) != nullptr; }));
}

// At 1/64 s a frame adds 500 / 64 = 7.8125 points, and the text drops the fraction: 7 after one
// frame and 296 (296.875) after 38. Frame 39 would reach 304.6875 and is clamped to 300. A
// displayed value of -1 makes the line jump straight to the score. The last row needs more than
// float precision, because a float cannot hold 16777217 and would show 16777216.
TEST(PlayingHud, ScoreLineTable)
{
    struct Row
    {
        const char* name;
        double displayed;
        int score;
        int streak;
        float dt;
        int frames;
        std::string text;
    };
    const Row rows[] = {
        {"shown at once", -1, 1234, 0, 1.0f / 60, 1, "0001234"},
        {"counts up at 500 a second", 0, 300, 0, 1.0f / 64, 1, "0000007"},
        {"38 frames later", 0, 300, 0, 1.0f / 64, 38, "0000296"},
        {"clamped in frame 39", 0, 300, 0, 1.0f / 64, 39, "0000300"},
        {"with the streak", -1, 300, 3, 1.0f / 60, 1, "0000300 (3x)"},
        {"counts down to a cleared score", 1, 0, 0, 1.0f / 60, 1, "0000000"},
        {"whole points above 2^24", -1, 16777217, 0, 1.0f / 60, 1, "16777217"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::PlayingWorld play;
        play.Enter();
        CPlayingState& screen = play.Screen();
        screen.m_displayedScore = row.displayed;
        play.Game().m_score = row.score;
        play.Game().m_streak = row.streak;
        play.Frames(row.frames, row.dt);
        EXPECT_EQ(screen.m_scoreText->m_text, row.text);
    }
}

// The marker text survives only if the screen leaves the line alone while score and streak stay
// the same. The first frame must already reach the full score, as a line still counting up would
// overwrite the marker. The large scores catch a comparison that loses whole points to rounding
// and so sees a change in each frame.
TEST(PlayingHud, AnUnchangedScoreLineIsNotRewritten)
{
    for (const int score : {0, 1234, 16777217, 2147483647}) {
        SCOPED_TRACE(score);
        test::PlayingWorld play;
        play.Enter();
        play.Game().m_score = score;
        play.Frame();
        CTextWindow& line = *play.Screen().m_scoreText;
        line.m_text = "untouched";
        play.Frames(3);
        EXPECT_EQ(line.m_text, "untouched");
        play.Game().m_streak = 2;
        play.Frame();
        EXPECT_NE(line.m_text, "untouched") << "a new streak rewrites it";
    }
}

// Icon i is retired once the lives are down to i or fewer, so 2 lives retire icon 2, and both 0
// and -1 retire all three. A retired icon doubles from 32 to 64 about its centre: moving the
// corner by -16 in x and from 24 to 8 in y leaves the centre where it was.
TEST(PlayingHud, LostLivesGrowAndFadeTheirIcons)
{
    struct Row
    {
        int lives;
        std::vector<bool> retired;
    };
    const Row rows[] = {{2, {false, false, true}}, {0, {true, true, true}}, {-1, {true, true, true}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lives);
        test::PlayingWorld play;
        play.Enter();
        CPlayingState& screen = play.Screen();
        play.Game().m_lives = row.lives;
        play.Frames(31);
        for (size_t i = 0; i < 3; ++i) {
            const CSprite& icon = *screen.m_lifeIcons[i];
            const float x = 30.0f * static_cast<float>(i);
            if (row.retired[i]) {
                EXPECT_NEAR(icon.m_bounds.m_x, x - 16, 1e-3) << i;
                EXPECT_NEAR(icon.m_bounds.m_y, 8, 1e-3) << i;
                EXPECT_NEAR(icon.m_bounds.m_width, 64, 1e-3) << i;
                EXPECT_NEAR(icon.m_bounds.m_height, 64, 1e-3) << i;
                EXPECT_NEAR(icon.m_alpha, 0, 1e-3) << i;
            } else {
                EXPECT_EQ(icon.m_bounds.m_x, x) << i;
                EXPECT_EQ(icon.m_bounds.m_width, 32) << i;
                EXPECT_FLOAT_EQ(icon.m_alpha, 0.6f) << i;
            }
        }
        EXPECT_EQ(screen.m_livesShown, row.lives);
        // Icon 2 is retired in all three rows, so giving the lives back can be checked on it each
        // time.
        play.Game().m_lives = 3;
        play.Frames(31);
        EXPECT_NEAR(screen.m_lifeIcons[2]->m_alpha, 0, 1e-3) << "never shown again within the mission";
    }
}

// The lives are set to 0 beforehand to show that a fresh entry resets them to 3. The four sprites
// are the crosshair and the three life icons.
TEST(PlayingScreen, AFreshEntryBuildsTheHud)
{
    test::PlayingWorld play;
    play.Game().m_lives = 0;
    play.Enter();
    CWindow& root = play.Root();
    CPlayingState& screen = play.Screen();
    EXPECT_EQ(play.Stack(), (std::vector<std::string>{"Playing"}));
    EXPECT_EQ(ChildrenOf<CButton>(root), 1);
    ASSERT_TRUE(screen.m_pauseButton);
    EXPECT_EQ(screen.m_pauseButton->m_bounds.m_x, 266);
    EXPECT_EQ(screen.m_pauseButton->m_bounds.m_y, 6);
    EXPECT_EQ(screen.m_pauseButton->m_bounds.m_width, 48);
    ASSERT_TRUE(screen.m_crosshair);
    EXPECT_TRUE(screen.m_crosshair->m_hidden);
    EXPECT_EQ(screen.m_crosshair->GetParent().get(), &root);
    EXPECT_EQ(play.TextsShowing("0000000"), 1);
    EXPECT_EQ(screen.m_scoreText->m_fontName, "Verdana");
    EXPECT_EQ(screen.m_scoreText->m_fontSize, 16);
    EXPECT_EQ(screen.m_scoreText->m_embossOffset, 1);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(screen.m_lifeIcons[i]);
        EXPECT_EQ(screen.m_lifeIcons[i]->GetParent().get(), &root);
        EXPECT_EQ(screen.m_lifeIcons[i]->m_bounds.m_x, 30.0f * static_cast<float>(i));
        EXPECT_EQ(screen.m_lifeIcons[i]->m_bounds.m_y, 24);
    }
    EXPECT_EQ(ChildrenOf<CSprite>(root), 4);
    EXPECT_EQ(play.Game().m_lives, 3);
    EXPECT_EQ(play.m_world.Plays("flakwatch.wav"), 1);
    EXPECT_TRUE(play.Level(1).m_active);
}

// Registers the covering state and the level event before entering, so both are in place when the
// mission starts.
struct Covered
{
    Covered()
    {
        play.Game().AddGameState(std::make_shared<test::ProbeState>("CoverProbe", log));
        play.AddEvent(1, {kSpawnICBM, 10.0f, 0, 0.0f, ""});
        play.Enter();
    }
    test::PlayingWorld play;
    std::vector<std::string> log;
};

// While covered, neither the level clock nor the falling missile may move. After the cover goes,
// one touch must start one loop and one event must spawn one missile; a second subscription made
// on resuming would double them.
TEST(PlayingScreen, CoveredItStandsStillAndUncoveredItActsOnce)
{
    Covered c;
    test::PlayingWorld& play = c.play;
    auto missile = std::make_shared<CMissileEntity>(false, false, true);
    missile->m_name = "Missile";
    missile->Init(CVector(0, 400, 0), CVector(1, 1, 1));
    missile->m_vel = CVector(0, -100, 0);
    missile->m_target = CVector(0, 0, 0);
    play.World().AddEntity(missile);
    play.Frames(10);
    play.Game().PushGameState("CoverProbe");
    play.Frame();  // the last update before the cover applies
    const float clock = play.Level(1).m_time;
    const float height = missile->m_pos.m_y;
    EXPECT_EQ(play.Stack(), (std::vector<std::string>{"CoverProbe", "Playing"}));
    EXPECT_EQ(ChildrenOf<CButton>(play.Root()), 0) << "the pause button goes while covered";
    EXPECT_EQ(play.TextsShowing("0000000"), 1) << "the HUD stays";
    play.Frames(30);
    EXPECT_EQ(play.Level(1).m_time, clock);
    EXPECT_EQ(missile->m_pos.m_y, height);

    play.Game().PopGameState();
    // A step of zero applies the pop without moving the mission's time on.
    play.Frame(0);
    EXPECT_EQ(play.Stack(), (std::vector<std::string>{"Playing"}));
    EXPECT_EQ(ChildrenOf<CButton>(play.Root()), 1);
    EXPECT_EQ(play.m_world.Plays("flakwatch.wav"), 1) << "no siren on resuming";

    play.Touch("TouchStart", 160, 240);
    EXPECT_EQ(play.m_world.Plays("loop aaguncut.wav"), 1);
    const size_t missiles = play.World().m_missiles.size();
    CLevelEvent event{kSpawnICBM, 0.0f, 0, 0.0f, ""};
    play.Level(1).PostEvent("SpawnICBM", "", 0, 0, &event);
    EXPECT_EQ(play.World().m_missiles.size(), missiles + 1);
}

// The events at 0.1 s fire within the 20 frames, so there are entities, a message still being
// typed and playing sounds to take down. The test first covers and uncovers the screen, to show
// that a cover spares the messages which the real exit removes.
TEST(PlayingScreen, ARealExitTakesTheMissionDown)
{
    test::PlayingWorld play;
    std::vector<std::string> log;
    play.Game().AddGameState(std::make_shared<test::ProbeState>("ExitProbe", log));
    play.m_world.m_sounds.Sustain();
    play.AddEvent(1, {kSpawnICBM, 0.1f, 0, 0.0f, ""});
    play.AddEvent(1, {kSpawnBomber, 0.1f, 0, 0.0f, ""});
    play.AddEvent(1, {kAnnounceString, 0.1f, 0, 30.0f, "STILL TYPING"});
    play.Enter();
    play.Touch("TouchStart", 160, 240);
    play.Frames(20);
    ASSERT_EQ(ChildrenOf<CTypedMessage>(play.Root()), 1);
    ASSERT_FALSE(play.World().m_entities.empty());
    // Holding the old texture keeps its address in use, so a different pointer after the exit
    // means that it was loaded anew.
    const std::shared_ptr<CTexture> cached = g_textureManager.FindTexture("target.png");

    play.Game().PushGameState("ExitProbe");
    play.Frame();
    EXPECT_EQ(ChildrenOf<CTypedMessage>(play.Root()), 1) << "a cover leaves the messages";
    play.Game().PopGameState();
    play.Frame(0);

    play.Game().ChangeGameState("ExitProbe");
    play.Frame();
    EXPECT_EQ(play.Stack(), (std::vector<std::string>{"ExitProbe"}));
    EXPECT_TRUE(play.Root().m_children.empty()) << "no HUD window and no typed message";
    EXPECT_TRUE(play.World().m_entities.empty());
    EXPECT_TRUE(play.World().m_missiles.empty());
    EXPECT_TRUE(play.m_world.Scene().m_children.empty());
    EXPECT_TRUE(play.m_world.Collision().m_nodes.empty());
    EXPECT_NE(g_textureManager.FindTexture("target.png"), cached) << "the texture cache was emptied";
    EXPECT_FALSE(play.Level(1).m_active);
    const auto& sounds = play.m_world.m_log;
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "stop TypewriterLong.wav"), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "stop aaguncut.wav"), sounds.end());

    const size_t missiles = play.World().m_missiles.size();
    CLevelEvent event{kSpawnICBM, 0.0f, 0, 0.0f, ""};
    play.Level(1).PostEvent("SpawnICBM", "", 0, 0, &event);
    // The touch and the event before it go out after the exit; a handler still subscribed would
    // add to the missile count.
    play.Touch("TouchStart", 160, 240);
    EXPECT_EQ(play.World().m_missiles.size(), missiles) << "nothing is subscribed any more";
}

// Entering mission 3 finds no level, so the screen logs it, hands over to the title and must stay
// without a level in the frames that follow.
TEST(PlayingScreen, AMissionWithoutALevelGoesBackToTheTitle)
{
    test::PlayingWorld play(2);
    test::LogCapture log;
    play.Enter(3);
    EXPECT_TRUE(log.Contains("No level for mission 3\n"));
    EXPECT_EQ(play.Stack(), (std::vector<std::string>{"TitleScreen"}));
    play.Frames(3);
    EXPECT_EQ(play.Screen().m_level, nullptr);
}

// The title has taken over the stack by now, so the handlers are called directly to reach their
// paths for a null level.
TEST(PlayingScreen, AnUpdateAndALeaveWithoutALevelAreHarmless)
{
    test::PlayingWorld play(2);
    play.Enter(3);
    CPlayingState& screen = play.Screen();
    EXPECT_TRUE(screen.OnUpdate(1.0f / 60));
    EXPECT_TRUE(screen.OnLeave(true));
    EXPECT_TRUE(screen.OnLeave(false));
}

// The taps land on the centre of the pause button: 266 + 24 = 290 and 6 + 24 = 30. No frame runs
// between them, so without the latch both would push and the stack would hold Pause twice.
// Returning to the mission must clear the latch, or the button would stay dead after the first
// pause.
TEST(PlayingScreen, TwoPausePressesInOneGapPushOnePause)
{
    test::PlayingWorld play;
    std::vector<std::string> log;
    if (!play.Game().FindGameState("Pause"))
        play.Game().AddGameState(std::make_shared<test::ProbeState>("Pause", log));
    play.Enter();
    for (int tap = 0; tap < 2; ++tap) {
        play.Touch("TouchStart", 290, 30);
        play.Touch("TouchEnd", 290, 30);
    }
    play.Frame();
    ASSERT_EQ(play.Stack(), (std::vector<std::string>{"Pause", "Playing"}));
    play.Game().PopGameState();
    play.Frame();
    EXPECT_EQ(play.Stack(), (std::vector<std::string>{"Playing"}));
    play.Touch("TouchStart", 290, 30);
    play.Touch("TouchEnd", 290, 30);
    play.Frame();
    EXPECT_EQ(play.Stack(), (std::vector<std::string>{"Pause", "Playing"})) << "the latch clears on entry";
}

// The engine asks the playing screen whether a boss finale is running, and during one TakeDamage
// costs no life.
TEST(PlayingScreen, ABossFinaleIsAnsweredToTheEngine)
{
    test::PlayingWorld play;
    play.Enter();
    CPlayingState& screen = play.Screen();
    EXPECT_FALSE(screen.IsBossFinale());
    screen.m_bossFinale = true;
    const int lives = play.Game().m_lives;
    play.Game().TakeDamage();
    EXPECT_EQ(play.Game().m_lives, lives);
}

}  // namespace
