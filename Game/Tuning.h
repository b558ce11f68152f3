#pragma once

// The game's balance: one value per difficulty (0 normal, 1 hardest). Read
// with the engine's difficulty at the moment of use; never cache.
template <typename T>
struct TuningPair
{
    T values[2];

    // A damaged saved game can bring any difficulty: never read outside.
    constexpr T operator[](int difficulty) const
    {
        return values[difficulty <= 0 ? 0 : 1];
    }
};

constexpr TuningPair<float> ICBM_SCORE{{1, 2}};
constexpr TuningPair<float> MIRV_SCORE{{2, 4}};
constexpr TuningPair<float> MISSILE_SCORE{{1, 2}};
constexpr TuningPair<float> BOSS_SCORE{{5, 10}};
constexpr TuningPair<float> BOMB_SCORE{{2, 4}};
constexpr TuningPair<float> BOMBER_SCORE{{3, 6}};
constexpr TuningPair<float> JET_SCORE{{2, 2}};
constexpr TuningPair<float> MISSILE_SPEED{{120, 180}};
constexpr TuningPair<float> ICBM_SPEED{{80, 100}};
constexpr TuningPair<float> GUIDING_SPEED{{0.5f, 0.75f}};
constexpr TuningPair<float> BOMB_SPEED{{5, 10}};
constexpr TuningPair<float> BOMB_ACCEL{{100, 200}};
constexpr TuningPair<float> BOMB_MAXSPEED{{300, 600}};
constexpr TuningPair<float> BOMB_RATE{{0.3f, 0.15f}};
constexpr TuningPair<float> BOMBER_SPEED{{150, 200}};
constexpr TuningPair<float> JET_SPEED{{300, 350}};
constexpr TuningPair<int> BOMBER_HITPOINTS{{4, 6}};
constexpr TuningPair<int> BOMBER_HITPOINTS2{{4, 4}};
constexpr TuningPair<int> JET_HITPOINTS{{2, 3}};
constexpr TuningPair<int> JET_HITPOINTS2{{4, 4}};
constexpr TuningPair<float> BOSS_SPEED{{150, 200}};
constexpr TuningPair<float> BOSS_BOMB_RATE{{0.3f, 0.15f}};
constexpr TuningPair<int> BOSS_HITPOINTS{{30, 60}};
constexpr TuningPair<float> JETBOSS_SPEED{{300, 350}};
constexpr TuningPair<int> JETBOSS_HITPOINTS{{10, 20}};

// Training missions at the start of the level script.
constexpr int NUM_SKYFEND_TRAINING_LEVELS = 2;
