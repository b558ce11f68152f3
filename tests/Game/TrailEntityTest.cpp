/*
 * Runs trails through their life and checks fading, growth, sinking and removal. Live adds a trail
 * to a world, drops its own strong pointer and updates until the weak one expires, recording what
 * the quad shows after each step. The quad is held separately, so it can still be read once the
 * trail is gone. The table test compares such runs with expected rows, and the others look at the
 * setup, the result of Update and a factory without the quad class.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/TrailEntity.h"
#include "GraphicsEngine/QuadNode.h"
#include "GraphicsEngine/Texture.h"
#include "Utility/Factory.h"
#include "support/GameWorld.h"

namespace {

struct TrailRun
{
    std::vector<unsigned> alphas;
    // Counted from 1; it stays 0 if the trail is still there when the loop gives up.
    int removalUpdate = 0;
    CVector finalSize;
    float drop = 0.0f;
    bool leftTheScene = false;
};

// Adds, initialises and updates a trail until it leaves, holding only a weak
// pointer to it the way the world's users do.
TrailRun Live(test::GameWorld& game, float life, const CVector& size, float dt)
{
    const CVector start(5, 100, -7);
    TrailRun run;
    std::shared_ptr<CQuadNode> quad;
    std::weak_ptr<CTrailEntity> weak;
    {
        auto trail = std::make_shared<CTrailEntity>(life);
        game.World().AddEntity(trail);
        trail->Init(start, size);
        quad = trail->m_quad;
        weak = trail;
    }
    // The cap ends the loop for a trail that does not leave, and the removal check then fails
    // instead of hanging.
    for (int update = 1; update <= 1000 && !weak.expired(); ++update) {
        game.UpdateWorld(dt);
        run.alphas.push_back(quad->m_color >> 24);
        // Only the top byte, the alpha, may change. This also holds in the update that removes the
        // trail.
        EXPECT_EQ(quad->m_color & 0xFFFFFFu, 0xFFFFFFu);
        if (weak.expired())
            run.removalUpdate = update;
    }
    run.finalSize = quad->m_size;
    run.drop = start.m_y - quad->m_position.m_y;
    run.leftTheScene = !game.SceneHolds(quad);
    return run;
}

}  // namespace

TEST(TrailEntity, InitPutsAFacingQuadUnderTheSceneRoot)
{
    test::GameWorld game;
    auto trail = std::make_shared<CTrailEntity>(2.0f);
    EXPECT_EQ(trail->m_life, 2.0f);
    EXPECT_EQ(trail->m_lifeLeft, 2.0f);
    game.World().AddEntity(trail);
    EXPECT_TRUE(trail->Init(CVector(1, 2, 3), CVector(0, 16, 16)));
    ASSERT_TRUE(trail->m_quad);
    EXPECT_TRUE(game.SceneHolds(trail->m_quad));
    EXPECT_TRUE(trail->m_quad->m_billboard);
    EXPECT_EQ(trail->m_quad->m_position.m_y, 2.0f);
    EXPECT_EQ(trail->m_quad->m_size.m_z, 16.0f);
    EXPECT_EQ(trail->m_pos.m_z, 3.0f);
    trail->SetTexture("explosion3.png");
    ASSERT_TRUE(trail->m_quad->m_texture);
    EXPECT_EQ(trail->m_quad->m_texture->GetName(), "explosion3.png");
    // A zero column count leaves the animation off, while 4 by 4 gives 16 frames.
    trail->SetUVAnim(0, 4, 16.0f);
    EXPECT_FALSE(trail->m_quad->m_animated);
    trail->SetUVAnim(4, 4, 16.0f);
    EXPECT_TRUE(trail->m_quad->m_animated);
    EXPECT_EQ(trail->m_quad->m_uvFrames, 16);
}

TEST(TrailEntity, LifeTable)
{
    struct Row
    {
        float life;
        CVector size;
        float dt;
        std::vector<unsigned> alphas;  // empty: not checked beyond the last
        int removalUpdate;
        CVector finalSize;
        float drop;
    };
    // Size and drop both change by 4 units a second: a life of 2 s takes 72 to 80 and sinks 8.
    // Alpha is the share of life left times 255, cut to an integer, so 0.75 gives 191. The float
    // 1/60 is inexact, and that row expects removal at update 61 instead of 60. A life of zero or
    // less still gets one step of growth and sinking before it leaves.
    const Row rows[] = {
        {1.0f, CVector(0, 16, 16), 0.25f, {191, 127, 63, 0}, 4, CVector(0, 20, 20), 4.0f},
        {2.0f, CVector(0, 72, 72), 0.5f, {191, 127, 63, 0}, 4, CVector(0, 80, 80), 8.0f},
        {1.0f, CVector(0, 16, 16), 1.0f / 60, {}, 61, CVector(0, 16 + 61 * 4.0f / 60, 16 + 61 * 4.0f / 60),
         61 * 4.0f / 60},
        {0.0f, CVector(0, 16, 16), 1.0f / 60, {0}, 1, CVector(0, 16 + 4.0f / 60, 16 + 4.0f / 60), 4.0f / 60},
        {-1.0f, CVector(0, 16, 16), 1.0f / 60, {0}, 1, CVector(0, 16 + 4.0f / 60, 16 + 4.0f / 60), 4.0f / 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "life " << row.life << ", dt " << row.dt);
        test::GameWorld game;
        TrailRun run = Live(game, row.life, row.size, row.dt);
        if (!row.alphas.empty()) {
            EXPECT_EQ(run.alphas, row.alphas);
        }
        ASSERT_FALSE(run.alphas.empty());
        EXPECT_EQ(run.alphas.back(), 0u);
        // With a life of 1 s and steps of 1/60 s the first alpha is 250.75, cut to 250. The test
        // on life avoids a division by zero.
        EXPECT_EQ(run.alphas.front(), row.life > 0 ? static_cast<unsigned>((row.life - row.dt) / row.life * 255) : 0u);
        EXPECT_EQ(run.removalUpdate, row.removalUpdate);
        EXPECT_EQ(run.finalSize.m_x, 0.0f);
        EXPECT_NEAR(run.finalSize.m_y, row.finalSize.m_y, 1e-3);
        EXPECT_NEAR(run.finalSize.m_z, row.finalSize.m_z, 1e-3);
        EXPECT_NEAR(run.drop, row.drop, 1e-3);
        EXPECT_TRUE(run.leftTheScene);
        EXPECT_TRUE(game.World().m_entities.empty());
    }
}

TEST(TrailEntity, UpdateSaysFalseOnlyInTheFrameItLeaves)
{
    test::GameWorld game;
    std::weak_ptr<CTrailEntity> weak;
    {
        auto trail = std::make_shared<CTrailEntity>(0.5f);
        game.World().AddEntity(trail);
        trail->Init(CVector(0, 50, 0), CVector(0, 8, 8));
        weak = trail;
    }
    EXPECT_TRUE(weak.lock()->Update(0.25f));
    // The two quarters use up the 0.5 s exactly. The temporary from lock() keeps the trail alive
    // until the call has returned, so it expires only after this statement.
    EXPECT_FALSE(weak.lock()->Update(0.25f));
    EXPECT_TRUE(weak.expired());
}

TEST(TrailEntityDeathTest, AMissingQuadClassIsNamed)
{
    test::GameWorld game;
    // An empty factory replaces the filled one. The constructor alone must fail, which shows that
    // the quad is made there and not in Init.
    g_factory = CFactory();
    EXPECT_DEATH(CTrailEntity(1.0f), "no class registered as \"QuadNode\"");
}
