/*
 * Drives the gun of the playing screen with scripted touches and fixed frame steps, then reads the
 * outcome from the game counters, the world's entities, the crosshair and the sound log. Each test
 * enters a mission before it touches the screen. The gun sound and the crosshair's visibility
 * react within the touch call, while shots leave during frames. A shot that meets nothing counts
 * as a miss, so the miss counter doubles as a shot counter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/MissileEntity.h"
#include "Game/SkyfendWorld.h"
#include "Game/TracerEntity.h"
#include "GraphicsEngine/Sprite.h"
#include "SoundEngine/SoundInstance.h"
#include "support/PlayingWorld.h"

namespace {

// Says when the finger lifts relative to the frames. What matters is which frames run while it is
// down: DownAndUpInOneGap lifts before frame 1, so no frame sees a touch.
enum class Pattern { Held, UpAfterFrameOne, DownAndUpInOneGap, LiftAfterFrame20 };

// The frames (1-based) in which a shot left.
std::vector<int> ShotFrames(Pattern pattern, float dt, int frames)
{
    test::PlayingWorld play;
    play.Enter();
    play.Touch("TouchStart", 160, 240);
    if (pattern == Pattern::DownAndUpInOneGap)
        play.Touch("TouchEnd", 160, 240);
    std::vector<int> shots;
    for (int frame = 1; frame <= frames; ++frame) {
        // The sky is empty here, so a shot shows as a change in the miss count across one frame.
        const int before = play.Game().m_misses;
        play.Frame(dt);
        if (play.Game().m_misses != before)
            shots.push_back(frame);
        if ((pattern == Pattern::UpAfterFrameOne && frame == 1) ||
            (pattern == Pattern::LiftAfterFrame20 && frame == 20))
            play.Touch("TouchEnd", 160, 240);
    }
    return shots;
}

// A frame with the finger down starts the countdown, and once started it runs out and fires even
// if the finger has gone. A lift after frame 1 still gives the shot in frame 13; a lift after
// frame 20 still gives the one in frame 26, but none in frame 39.
TEST(PlayingGun, ShotCountdownTable)
{
    struct Row
    {
        const char* name;
        Pattern pattern;
        float dt;
        int frames;
        std::vector<int> shots;
    };
    // The coarse steps show an interval of about 0.2 s: one step of 0.2 or two of 0.1 give a shot,
    // and 12.8 steps of 1/64 round up to frame 13.
    const Row rows[] = {
        {"held at 60 Hz", Pattern::Held, 1.0f / 60, 40, {13, 26, 39}},
        {"held at 64 Hz", Pattern::Held, 1.0f / 64, 40, {13, 26, 39}},
        {"up after frame 1", Pattern::UpAfterFrameOne, 1.0f / 60, 40, {13}},
        {"down and up in one gap", Pattern::DownAndUpInOneGap, 1.0f / 60, 40, {}},
        {"held at 0.1 s", Pattern::Held, 0.1f, 6, {2, 4, 6}},
        {"held at 0.2 s", Pattern::Held, 0.2f, 3, {1, 2, 3}},
        {"lift with the countdown running", Pattern::LiftAfterFrame20, 1.0f / 60, 60, {13, 26}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShotFrames(row.pattern, row.dt, row.frames), row.shots);
    }
}

std::shared_ptr<CMissileEntity> MissileAt(test::PlayingWorld& play, const CVector& pos)
{
    auto missile = std::make_shared<CMissileEntity>(false, false, true);
    missile->m_name = "Missile";
    missile->Init(pos, CVector(1, 1, 1));
    missile->m_vel = CVector(0, -1, 0);
    missile->OnVelChanged();
    missile->m_target = CVector(0, 0, 0);
    missile->m_scoreValue = 1;
    play.World().AddEntity(missile);
    return missile;
}

// Overlapping matches count too, because the search moves on by one character: "aa" is found twice
// in "aaa".
int Count(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// Hits and streak go up once per shot, while points are paid per missile. With two boxes both
// missiles pay 130, together 260; a streak raised between them would make the second pay 140 and
// the total 270.
TEST(PlayingGun, AShotCountsOneHitForAnyNumberOfBoxesOnItsRay)
{
    struct Row
    {
        int boxes;
        int hits, misses, streak, longest, score, lines;
    };
    // Streak 3 and longest 3 before the shot; each ICBM pays 100 + 3 x 10.
    const Row rows[] = {
        {0, 0, 1, 0, 3, 0, 0},
        {1, 1, 0, 4, 4, 130, 1},
        {2, 1, 0, 4, 4, 260, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.boxes);
        test::PlayingWorld play;
        play.Enter();
        // Weak pointers leave ownership with the world, so expired() proves that a missile was
        // really released.
        std::vector<std::weak_ptr<CMissileEntity>> missiles;
        for (int i = 0; i < row.boxes; ++i)
            missiles.push_back(MissileAt(play, CVector(0, 300.0f + 200.0f * static_cast<float>(i), 0)));
        play.Game().m_streak = 3;
        play.Game().m_longestStreak = 3;
        play.Game().m_score = 0;
        play.Touch("TouchStart", 160, 240);
        testing::internal::CaptureStdout();
        play.Frames(13);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(play.Game().m_hits, row.hits);
        EXPECT_EQ(play.Game().m_misses, row.misses);
        EXPECT_EQ(play.Game().m_streak, row.streak);
        EXPECT_EQ(play.Game().m_longestStreak, row.longest);
        EXPECT_EQ(play.Game().m_score, row.score) << "both handlers see the streak from before the shot";
        EXPECT_EQ(Count(out, "Collision with box "), row.lines) << out;
        for (const auto& missile : missiles)
            EXPECT_TRUE(missile.expired()) << "every missile on the ray is destroyed";
    }
}

// The first barrel is left open, since earlier tests in the same process may have fired. The step
// from sequence[4] to sequence[5] crosses into the second world, so a barrel counter that began
// again with each mission would break the chain.
TEST(PlayingGun, TracersLeaveTheFourBarrelsInTurnAcrossMissions)
{
    const CVector barrels[4] = {CVector(50, 0, 50), CVector(-50, 0, 50), CVector(50, 0, -50), CVector(-50, 0, -50)};
    std::vector<int> sequence;
    for (int mission = 0; mission < 2; ++mission) {
        test::PlayingWorld play;
        play.Enter();
        play.Touch("TouchStart", 160, 240);
        for (int shot = 0; shot < 5; ++shot) {
            // These copies keep the earlier entities alive, so a new tracer cannot reuse a freed
            // address and be mistaken for an old entity.
            std::vector<std::shared_ptr<CEntity>> before(play.World().m_entities.begin(),
                                                         play.World().m_entities.end());
            // Shots fall in frames 13, 26, 39, 52 and 65. With the extra frame at the end of the
            // loop the windows are 1-13, 15-27, 29-41, 43-55 and 57-69, so each holds one shot.
            play.Frames(13);
            std::shared_ptr<CTracerEntity> tracer;
            for (const auto& entity : play.World().m_entities)
                if (std::find(before.begin(), before.end(), entity) == before.end())
                    tracer = std::dynamic_pointer_cast<CTracerEntity>(entity);
            ASSERT_TRUE(tracer);
            // A few frames of flight, mostly upwards, have moved it a little.
            int index = -1;
            // Barrels lie at least 100 apart in x or z, so a tolerance of 5 lets at most one
            // match.
            for (int b = 0; b < 4; ++b)
                if (std::fabs(tracer->m_pos.m_x - barrels[b].m_x) < 5 &&
                    std::fabs(tracer->m_pos.m_z - barrels[b].m_z) < 5)
                    index = b;
            ASSERT_NE(index, -1) << tracer->m_pos.m_x << " " << tracer->m_pos.m_z;
            EXPECT_GT(tracer->m_dir.m_y, 0.99f) << "towards the far point of the ray";
            sequence.push_back(index);
            play.Frame();  // re-arms
        }
    }
    ASSERT_EQ(sequence.size(), 10u);
    for (size_t i = 1; i < sequence.size(); ++i)
        EXPECT_EQ(sequence[i], (sequence[i - 1] + 1) % 4) << "shot " << i;
    EXPECT_EQ(sequence[4], sequence[0]);
}

// The sprite's corner sits 32 left of and above the finger: a touch at (100, 300) gives (68, 268).
// The next frame applies the position, but a lift hides the sprite at once.
TEST(PlayingGun, TheCrosshairFollowsTheFingerAndHidesWhenItLifts)
{
    test::PlayingWorld play;
    play.Enter();
    CSprite& crosshair = *play.Screen().m_crosshair;
    play.Touch("TouchStart", 100, 300);
    EXPECT_FALSE(crosshair.m_hidden);
    play.Frame();
    EXPECT_EQ(crosshair.m_bounds.m_x, 68);
    EXPECT_EQ(crosshair.m_bounds.m_y, 268);
    play.Touch("TouchMove", 200, 100);
    play.Frame();
    EXPECT_EQ(crosshair.m_bounds.m_x, 168);
    EXPECT_EQ(crosshair.m_bounds.m_y, 68);
    play.Touch("TouchEnd", 200, 100);
    EXPECT_TRUE(crosshair.m_hidden);
    play.Touch("TouchMove", 10, 10);
    EXPECT_EQ(play.Screen().m_touchPos.m_x, 200) << "no aim without a finger down";
}

int LogCount(const std::vector<std::string>& log, const std::string& line)
{
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

TEST(PlayingGun, TheGunLoopStartsRevivesAndFadesWithTheFinger)
{
    test::PlayingWorld play;
    play.m_world.m_sounds.Sustain();
    play.Enter();
    std::vector<std::string>& log = play.m_world.m_log;
    CPlayingState& screen = play.Screen();

    // No playback yet: a new loop.
    play.Touch("TouchStart", 160, 240);
    EXPECT_EQ(LogCount(log, "play loop aaguncut.wav"), 1);
    // The screen keeps a weak pointer. This strong one holds the instance alive through the lifts
    // and the stop below, which the later "live" cases depend on.
    std::shared_ptr<CSoundInstance> gun = screen.m_gunSound.lock();
    ASSERT_TRUE(gun);

    // A lift while touching: no more loops, fading out at 4 per second.
    play.Touch("TouchEnd", 160, 240);
    EXPECT_EQ(log.back(), "looping 0 aaguncut.wav");
    EXPECT_FALSE(gun->m_looping);
    EXPECT_EQ(gun->m_fadeRate, -4.0f);
    // Mimics a fade caught halfway, so that the next touch has a volume to restore.
    gun->m_volume = 0.5f;

    // Live and still playing: full volume again, looping again, no restart.
    play.Touch("TouchStart", 160, 240);
    EXPECT_EQ(log.back(), "looping 1 aaguncut.wav");
    EXPECT_EQ(gun->m_volume, 1.0f);
    EXPECT_EQ(gun->m_fadeRate, 0.0f);
    EXPECT_EQ(LogCount(log, "play loop aaguncut.wav"), 1);

    // A second lift without a touch in between changes nothing.
    play.Touch("TouchEnd", 160, 240);
    const size_t lines = log.size();
    play.Touch("TouchEnd", 160, 240);
    EXPECT_EQ(log.size(), lines);

    // Live but stopped: restarted as a loop.
    gun->Stop(false);
    gun->m_volume = 0.2f;
    play.Touch("TouchStart", 160, 240);
    EXPECT_EQ(log.back(), "play loop aaguncut.wav");
    EXPECT_EQ(LogCount(log, "play loop aaguncut.wav"), 2);
    EXPECT_EQ(gun->m_volume, 1.0f);
    EXPECT_EQ(screen.m_gunSound.lock(), gun);
}

// A sound that cannot start must not hold back the shot, and the expired pointer it leaves makes
// the next touch start a new loop.
TEST(PlayingGun, WithSoundOffTheGunFiresAndTheNextTouchTriesAgain)
{
    test::PlayingWorld play;
    play.Enter();
    play.m_world.m_sounds.Manager().m_enabled = false;
    play.Touch("TouchStart", 160, 240);
    play.Frames(13);
    play.Touch("TouchEnd", 160, 240);
    EXPECT_EQ(play.Game().m_misses, 1);
    EXPECT_TRUE(play.Screen().m_gunSound.expired());
    play.m_world.m_sounds.Manager().m_enabled = true;
    play.Touch("TouchStart", 160, 240);
    EXPECT_FALSE(play.Screen().m_gunSound.expired());
}

}  // namespace
