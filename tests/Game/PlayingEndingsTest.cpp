/*
 * Checks how a mission ends on the playing screen: when a win or a loss is declared, what is shown
 * and unlocked, how long the slowed countdown lasts and which screen follows. A Mission wraps a
 * playing world, swaps probes in for the screens it leads to, and steps frames whose length
 * shrinks with the game's time scale. Tests trigger an ending through Win or Lose, each of which
 * already runs one frame, and then count further frames or read the screen's fields. WorldProbe
 * entities sit in the world to record its updates, to pass as enemies or to do damage.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game/BossEntity.h"
#include "Game/GunnerEntity.h"
#include "Game/RunningGame.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TemporaryWindow.h"
#include "GraphicsEngine/TextWindow.h"
#include "Utility/FlexFile.h"
#include "support/MenuWorld.h"
#include "support/PlayingWorld.h"

namespace {

// Counts what the world's update sees and, when asked, lands a missile on
// the gun in every update, as a missile reaching the ground does.
class WorldProbe : public CEntity
{
public:
    explicit WorldProbe(bool enemy) : m_enemy(enemy) {}
    bool Update(float dt) override
    {
        // Sampled before the strike below, so the entry is the value this update began with and
        // not one changed by the probe's own hit.
        m_cooldowns.push_back(RunningEngine().m_damageCooldownLeft);
        if (m_strike)
            RunningEngine().TakeDamage();
        return CEntity::Update(dt);
    }
    // An enemy probe keeps a scripted win pending for as long as it stays in the world.
    bool IsEnemy() const override { return m_enemy; }

    bool m_enemy;
    bool m_strike = false;
    // Gets one entry per world update, so its size also tells how many updates the world has had.
    std::vector<float> m_cooldowns;
};

// A mission on the playing screen, with probes in place of the screens it
// leads to, stepped as the frame loop steps it (interval times time scale).
struct Mission
{
    explicit Mission(int levels = 5, int mission = 3, int unlocked = 1, double interval = 1.0 / 60)
        : play(levels), m_interval(interval)
    {
        for (const char* name : {"ReadyToStart", "GameOverState", "ExitProbe"}) {
            // The probe just added is moved from the end of the list to the front, so that a
            // search by name from the front meets it before a real screen of the same name.
            auto& states = play.Game().m_states;
            play.Game().AddGameState(std::make_shared<test::ProbeState>(name, log));
            states.splice(states.begin(), states, std::prev(states.end()));
        }
        play.Game().m_difficultyUnlocked = unlocked;
        play.Enter(mission);
    }

    CPlayingState& Screen() { return play.Screen(); }
    CSkyfendGameEngine& Game() { return play.Game(); }
    // The scale is read anew for each frame. At 0.7 a frame of 1/60 s advances the game by about
    // 0.0117 s, which is why countdowns take more frames than their seconds suggest.
    void Step() { play.Frame(static_cast<float>(m_interval) * play.Game().m_timeScale); }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }
    // Frames until the playing screen is left, or -1 within the limit.
    int FramesUntilLeft(int limit = 2000)
    {
        // Counting starts at 1, so the frame that leaves the screen is included in the result.
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (play.Stack() != std::vector<std::string>{"Playing"})
                return frame;
        }
        return -1;
    }
    // Raises the same flag a scripted win sets and runs one frame. With no enemy in the world the
    // countdown is already one frame old on return; otherwise the win is still pending.
    void Win()
    {
        Screen().m_winEvent = true;
        Step();
    }
    void Lose()
    {
        Game().m_lives = 0;
        Step();
    }
    // The caller shares ownership with the world, so the samples stay readable after the probe
    // leaves it.
    std::shared_ptr<WorldProbe> AddProbe(bool enemy)
    {
        auto probe = std::make_shared<WorldProbe>(enemy);
        play.World().AddEntity(probe);
        return probe;
    }
    // The first word of each unlock panel's label, bottom first.
    std::vector<std::string> Panels()
    {
        std::vector<std::string> words;
        for (const auto& child : play.Root().m_children) {
            // Temporary windows that are also sprites are something other than unlock panels and
            // are passed over.
            if (!dynamic_cast<CTemporaryWindow*>(child.get()) || dynamic_cast<CSprite*>(child.get()))
                continue;
            // The label is taken to be the panel's last child, so a panel must have at least one.
            // A label without a line break is returned whole, and a last child that is not text
            // gives "?".
            const auto* label = dynamic_cast<const CTextWindow*>(child->m_children.back().get());
            words.push_back(label ? label->m_text.substr(0, label->m_text.find('\n')) : "?");
        }
        return words;
    }
    std::string OptionsFile() const { return play.m_world.m_docs.File("options.flx"); }

    test::PlayingWorld play;
    std::vector<std::string> log;
    double m_interval;
};

TEST(PlayingEndings, UnlocksTable)
{
    struct Row
    {
        int mission;
        int levels;
        int unlocked;
        bool scoreCleared;
        int unlockedAfter;
        std::vector<std::string> panels;
        float countdown;
    };
    // In these rows a win on mission 1 or 2 clears the score and lifts a level of 0 to 1, and a
    // win one mission below the level count lifts it to 2. Mission 2 of 3 does both, hence two
    // panels. A rise doubles the countdown from 5 s to 10 s.
    const Row rows[] = {
        {1, 5, 0, true, 1, {"Normal"}, 10},
        {2, 5, 1, true, 1, {}, 5},
        {3, 5, 1, false, 1, {}, 5},
        {4, 5, 1, false, 2, {"Kestrova"}, 10},
        {4, 5, 0, false, 2, {"Kestrova"}, 10},
        {6, 5, 2, false, 2, {}, 5},
        {2, 3, 0, true, 2, {"Normal", "Kestrova"}, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mission << ", " << row.levels << ", " << row.unlocked);
        // A new Mission per row matters: the second row expects no options file although the first
        // one saved it.
        Mission m(row.levels, row.mission, row.unlocked);
        m.Game().m_score = 4200;
        m.Win();
        EXPECT_TRUE(m.Screen().m_missionComplete);
        EXPECT_EQ(m.Game().m_score, row.scoreCleared ? 0 : 4200);
        EXPECT_EQ(m.Game().m_difficultyUnlocked, row.unlockedAfter);
        EXPECT_EQ(m.Panels(), row.panels);
        // Win has already run one frame at full speed, so a 5 s countdown reads about 4.983.
        EXPECT_NEAR(m.Screen().m_endTimer, row.countdown - 1.0f / 60, 1e-4);
        const bool rose = row.unlockedAfter != row.unlocked;
        ASSERT_EQ(std::filesystem::exists(m.OptionsFile()), rose) << "saved exactly when the level rises";
        if (rose) {
            CFlexFile saved;
            ASSERT_TRUE(saved.Load(m.OptionsFile()));
            std::string value;
            saved.GetValue("DifficultyUnlocked", value);
            EXPECT_EQ(value, std::to_string(row.unlockedAfter));
        }
    }
}

TEST(PlayingEndings, AWonTrainingScoreCountsDownFromOne)
{
    Mission m(5, 1, 1);
    m.Game().m_score = 900;
    m.Screen().m_winEvent = true;
    // Updating with no elapsed time shows the starting value before the count moves: 1, not the
    // 900 that was scored.
    m.Screen().OnUpdate(0);
    EXPECT_EQ(m.Screen().m_displayedScore, 1.0);
    m.Step();
    EXPECT_EQ(m.Screen().m_scoreText->m_text, "0000000");
}

TEST(PlayingEndings, EndOfMissionTexts)
{
    struct Row
    {
        int hits;
        int misses;
        int longest;
        std::string accuracy;
        std::string streak;
    };
    // Accuracy is hits * 100 / (hits + misses) cut to a whole number, so 2 of 3 gives 66. No shots
    // at all gives 0 instead of dividing by zero. The streak is capped at 9999, as the 12000 row
    // shows.
    const Row rows[] = {
        {0, 0, 0, "Accuracy: 0 pct", "Longest Streak: 0"},
        {7, 3, 7, "Accuracy: 70 pct", "Longest Streak: 7"},
        {2, 1, 2, "Accuracy: 66 pct", "Longest Streak: 2"},
        {9, 1, 12000, "Accuracy: 90 pct", "Longest Streak: 9999"},
        {1, 0, 9999, "Accuracy: 100 pct", "Longest Streak: 9999"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.accuracy);
        Mission m;
        m.Game().m_hits = row.hits;
        m.Game().m_misses = row.misses;
        m.Game().m_longestStreak = row.longest;
        m.Win();
        CPlayingState& screen = m.Screen();
        // Stops the test if a text was not made, as the pointers are followed below.
        ASSERT_TRUE(screen.m_messageText && screen.m_accuracyText && screen.m_streakText);
        EXPECT_EQ(screen.m_messageText->m_text, "ALL CLEAR!");
        EXPECT_EQ(screen.m_accuracyText->m_text, row.accuracy);
        EXPECT_EQ(screen.m_streakText->m_text, row.streak);
        EXPECT_EQ(m.play.TextsShowing("ALL CLEAR!"), 1);
        EXPECT_EQ(screen.m_messageText->m_bounds.m_y, 120);
        EXPECT_EQ(screen.m_accuracyText->m_bounds.m_y, 260);
        EXPECT_EQ(screen.m_streakText->m_bounds.m_y, 330);
        EXPECT_EQ(screen.m_messageText->m_fontName, "HUD");
        EXPECT_EQ(screen.m_accuracyText->m_fontSize, 36);
        EXPECT_EQ(screen.m_streakText->m_fontSize, 30);
        EXPECT_EQ(screen.m_messageText->m_alignment, CBitmappedFont::kAlignCenter);
        EXPECT_EQ(screen.m_messageText->m_textColor, 0xC400C420u);
        EXPECT_EQ(screen.m_messageText->m_topLeftColor, 0u);
        EXPECT_EQ(screen.m_messageText->m_bottomRightColor, 0x60000000u);
    }
}

TEST(PlayingEndings, AnUnlockPanelShowsFiveSecondsAndFadesOverTheSixth)
{
    Mission m(5, 1, 0);
    m.Win();
    ASSERT_EQ(m.Panels(), (std::vector<std::string>{"Normal"}));
    std::shared_ptr<CWindow> panel;
    for (const auto& child : m.play.Root().m_children)
        if (dynamic_cast<CTemporaryWindow*>(child.get()) && !dynamic_cast<CSprite*>(child.get()))
            panel = child;
    ASSERT_EQ(panel->m_children.size(), 2u);
    const auto& background = dynamic_cast<CSprite&>(*panel->m_children.front());
    EXPECT_EQ(background.m_bounds.m_x, 30);
    EXPECT_EQ(background.m_bounds.m_width, 260);
    const auto& label = dynamic_cast<CTextWindow&>(*panel->m_children.back());
    EXPECT_EQ(label.m_text, "Normal\nDifficulty:\n\nUnlocked!");
    EXPECT_EQ(label.m_fontSize, 36);
    EXPECT_EQ(label.m_textColor, 0xC4C4C4C4u);

    // A fixed step goes round Mission::Step, whose falling time scale would stretch the panel's
    // seconds over more frames. The 293 frames after the win give 293 / 60, about 4.9 s.
    const float dt = 1.0f / 60;
    m.play.Frames(293, dt);  // 4.9 s on the panel's clock
    EXPECT_EQ(panel->m_alpha, 1.0f);
    EXPECT_EQ(panel->m_children.back()->m_alpha, 1.0f);
    m.play.Frames(37, dt);  // 5.5 s
    // At 5.5 s the panel is halfway through its fade, so alpha should be near 0.5; the wide bounds
    // leave room for a frame or two.
    EXPECT_GT(panel->m_alpha, 0.3f);
    EXPECT_LT(panel->m_alpha, 0.7f);
    EXPECT_EQ(m.Panels().size(), 1u);
    m.play.Frames(33, dt);  // 6.05 s
    EXPECT_TRUE(m.Panels().empty());
}

TEST(PlayingEndings, CountdownFramesTable)
{
    struct Row
    {
        const char* name;
        int mission;
        int unlocked;
        bool win;
        double interval;
        int frames;
        std::string next;
        int missionAfter;
    };
    // The counts start after the frame run by Win or Lose. For 5 s at 1/60, full speed would take
    // 300 frames and a constant 0.7 about 429; the scale slides from one to the other, which gives
    // 411. A win moves on to the next mission, while a loss keeps the number: mission 3 goes to
    // the game over screen and mission 2 is started again.
    const Row rows[] = {
        {"won at 2, 5 s", 2, 1, true, 1.0 / 60, 411, "ReadyToStart", 3},
        {"won with an unlock, 10 s", 1, 0, true, 1.0 / 60, 839, "ReadyToStart", 2},
        {"lost at 3", 3, 1, false, 1.0 / 60, 412, "GameOverState", 3},
        {"lost at 2", 2, 1, false, 1.0 / 60, 412, "ReadyToStart", 2},
        {"won at 1/64", 3, 1, true, 1.0 / 64, 438, "ReadyToStart", 4},
        {"unlock at 1/64", 1, 0, true, 1.0 / 64, 895, "ReadyToStart", 2},
        {"lost at 1/64", 3, 1, false, 1.0 / 64, 439, "GameOverState", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Mission m(5, row.mission, row.unlocked, row.interval);
        auto probe = m.AddProbe(false);
        if (row.win)
            m.Win();
        else
            m.Lose();
        // Leaves out the samples from the ending frame, so the check below covers the countdown
        // alone.
        const size_t before = probe->m_cooldowns.size();
        EXPECT_EQ(m.FramesUntilLeft(), row.frames);
        EXPECT_EQ(m.play.Stack(), (std::vector<std::string>{row.next}));
        EXPECT_EQ(m.Game().m_curMission, row.missionAfter);
        EXPECT_FLOAT_EQ(m.Game().m_timeScale, 0.7f) << "not restored here";
        EXPECT_EQ(m.Screen().m_endTimer, 0.0f);
        // The exiting frame updates no world; every other countdown frame does.
        ASSERT_EQ(probe->m_cooldowns.size() - before, static_cast<size_t>(row.frames - 1));
        // The cooldown must be held at 1, not run down: once it reaches 0, a hit can cost a life
        // again.
        for (size_t i = before; i < probe->m_cooldowns.size(); ++i)
            ASSERT_EQ(probe->m_cooldowns[i], 1.0f) << i;
    }
}

TEST(PlayingEndings, TheTimeScaleFallsToItsFloorIn86Frames)
{
    Mission m;
    m.Win();
    // Win ran the first frame, so these make 85 with the scale still above the floor; the single
    // step after them is the 86th.
    m.Steps(84);
    EXPECT_GT(m.Game().m_timeScale, 0.7f);
    m.Step();
    EXPECT_EQ(m.Game().m_timeScale, 0.7f);
    m.Steps(100);
    EXPECT_EQ(m.Game().m_timeScale, 0.7f);
}

TEST(PlayingEndings, LosingTheLastLifeWhileAWinIsPendingIsALoss)
{
    Mission m(5, 3);
    auto enemy = m.AddProbe(true);
    // The win flag is up, but the enemy probe keeps the countdown from starting, which leaves room
    // for the loss.
    m.Win();
    EXPECT_EQ(m.play.TextsShowing("ALL CLEAR!"), 0) << "an enemy is still flying";
    m.Lose();
    EXPECT_EQ(m.play.TextsShowing("Mission Failed."), 1);
    EXPECT_EQ(m.Screen().m_messageText->m_fontSize, 48);
    EXPECT_EQ(m.Screen().m_messageText->m_bounds.m_x, 20);
    m.play.World().RemoveEntity(enemy);
    m.Steps(10);
    EXPECT_EQ(m.play.TextsShowing("ALL CLEAR!"), 0) << "a loss countdown is never turned into a win";
    EXPECT_FALSE(m.Screen().m_missionComplete);
    // The 10 frames stepped above and these 402 make 412, the length of an undisturbed loss in the
    // countdown table, so nothing restarted the timer.
    EXPECT_EQ(m.FramesUntilLeft(), 402);
    EXPECT_EQ(m.play.Stack(), (std::vector<std::string>{"GameOverState"}));
}

TEST(PlayingEndings, AWinEventDuringALossCountdownStaysALoss)
{
    Mission m(5, 1);
    m.Lose();
    EXPECT_EQ(m.play.TextsShowing("Try Again."), 1);
    CLevelEvent event{kWin, 0.0f, 0, 0.0f, ""};
    // Sent through the level's own event, as a scripted win line would be, instead of setting the
    // screen's flag directly.
    m.play.Level(1).PostEvent("Win", "", 0, 0, &event);
    m.Steps(5);
    EXPECT_EQ(m.play.TextsShowing("ALL CLEAR!"), 0);
    EXPECT_EQ(m.Screen().m_accuracyText, nullptr);
    // With the 5 frames above this is again 412: the late win neither shortens nor restarts the
    // countdown.
    EXPECT_EQ(m.FramesUntilLeft(), 407);
    EXPECT_EQ(m.play.Stack(), (std::vector<std::string>{"ReadyToStart"}));
    EXPECT_EQ(m.Game().m_curMission, 1) << "a lost training mission is played again";
}

TEST(PlayingEndings, ImpactsInAWonCountdownCostNoLife)
{
    Mission m;
    m.Win();
    auto missile = m.AddProbe(false);
    // Set after the win, so the probe does damage in each of the 60 countdown frames and in none
    // before.
    missile->m_strike = true;
    m.Steps(60);
    EXPECT_EQ(m.Game().m_lives, 3);
    EXPECT_TRUE(m.Screen().m_missionComplete) << "a won countdown is never turned into a loss";
}

TEST(PlayingEndings, ADyingBossWinsTheNextFrameWithEnemiesLeft)
{
    Mission m;
    m.AddProbe(true);
    auto boss = std::make_shared<CBossEntity>();
    boss->SetupBoss(0, 0.1f);
    m.play.World().AddEntity(boss);
    m.Step();
    EXPECT_FALSE(m.Screen().m_winEvent);
    boss->m_dying = true;
    // The frame that notices the dying boss just raises the flags. The message comes one frame
    // later, and the enemy probe does not hold it back as it would a scripted win.
    m.Step();
    EXPECT_TRUE(m.Screen().m_bossFinale);
    EXPECT_TRUE(m.Screen().m_winEvent);
    EXPECT_EQ(m.Game().m_gunner->m_lookTarget.lock(), boss);
    EXPECT_EQ(m.play.TextsShowing("ALL CLEAR!"), 0);
    m.Step();
    EXPECT_EQ(m.play.TextsShowing("ALL CLEAR!"), 1);

    // Clearing the cooldown rules it out as the reason the hit costs nothing; the finale itself
    // must be blocking it.
    m.Game().m_damageCooldownLeft = 0;
    m.Game().TakeDamage();
    EXPECT_EQ(m.Game().m_lives, 3) << "no damage for the rest of the mission";
    std::vector<std::string> log;
    m.Game().AddGameState(std::make_shared<test::ProbeState>("Cover", log));
    m.Game().PushGameState("Cover");
    m.Step();
    m.Game().m_damageCooldownLeft = 0;
    m.Game().TakeDamage();
    EXPECT_EQ(m.Game().m_lives, 2) << "the finale counts only while the mission is current";
}

TEST(PlayingEndings, NoDyingBossNoFinale)
{
    Mission m;
    EXPECT_FALSE(m.Screen().BossDying()) << "no boss at all";
    auto boss = std::make_shared<CBossEntity>();
    boss->SetupBoss(0, 0.1f);
    m.play.World().AddEntity(boss);
    EXPECT_FALSE(m.Screen().BossDying());
    // Starts the loss countdown before the boss begins to die; in the other order the finale would
    // come first.
    m.Lose();
    boss->m_dying = true;
    m.Steps(3);
    EXPECT_FALSE(m.Screen().m_bossFinale) << "not during a countdown";
}

TEST(PlayingEndings, ARealExitTakesTheUnlockPanelsDown)
{
    Mission m(3, 2, 0);
    m.Win();
    ASSERT_EQ(m.Panels().size(), 2u);
    // Half a second is far less than the five seconds a panel stays up, so its removal below is
    // due to the exit and not to its own clock.
    m.Steps(30);
    m.Game().ChangeGameState("ExitProbe");
    m.Step();
    EXPECT_EQ(m.play.Stack(), (std::vector<std::string>{"ExitProbe"}));
    EXPECT_TRUE(m.Panels().empty());
    EXPECT_TRUE(m.play.Root().m_children.empty());
}

TEST(PlayingEndings, ACoverKeepsTheUnlockPanel)
{
    Mission m(5, 1, 0);
    m.Win();
    // Pushing covers the playing screen without leaving it, unlike the change of state in the test
    // above.
    m.Game().PushGameState("ExitProbe");
    m.Step();
    EXPECT_EQ(m.Panels().size(), 1u);
}

}  // namespace
