/*
 * Follows one tracer from its start at the barrel to its removal from the world and the scene. The
 * world is made its sole owner, so a weak pointer tells when it goes, while a held pointer to its
 * line lets the drawing be checked afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Game/TracerEntity.h"
#include "GraphicsEngine/LinesNode.h"
#include "support/GameWorld.h"

TEST(TracerEntity, FliesAThousandUnitsAndLeavesWithoutMoving)
{
    test::GameWorld game;
    const CVector barrel(50, 0, -50);
    const CVector dir(0.6f, 0.8f, 0.0f);
    std::weak_ptr<CTracerEntity> weak;
    std::shared_ptr<CLinesNode> line;
    {
        auto tracer = std::make_shared<CTracerEntity>();
        EXPECT_EQ(tracer->m_life, 0.5f);
        EXPECT_TRUE(tracer->Init(barrel, dir));
        game.World().AddEntity(tracer);
        EXPECT_EQ(tracer->m_name, "Tracer");
        line = tracer->m_lines;
        // The strong pointer ends with this block. Were it kept, the weak pointer could not expire
        // on removal.
        weak = tracer;
    }
    ASSERT_TRUE(line);
    EXPECT_TRUE(game.SceneHolds(line));
    EXPECT_EQ(line->m_color, 0x80FFFF00u);
    EXPECT_EQ(line->m_extraPasses, 5);
    ASSERT_EQ(line->m_points.size(), 2u);
    EXPECT_EQ(line->m_points[0].m_z, 0.0f);
    EXPECT_EQ(line->m_points[1].m_x, 0.0f);
    EXPECT_EQ(line->m_points[1].m_y, 0.0f);
    EXPECT_EQ(line->m_points[1].m_z, -50.0f);
    EXPECT_EQ(line->m_position.m_x, barrel.m_x);

    // 1/64 is exact in binary, so 32 steps add up to exactly the 0.5 s of life without rounding.
    const float dt = 1.0f / 64;
    for (int update = 1; update <= 32; ++update) {
        game.UpdateWorld(dt);
        ASSERT_FALSE(weak.expired()) << update;
    }
    CVector head = weak.lock()->m_pos;
    EXPECT_NEAR((head - barrel).GetMagnitude(), 1000.0f, 1e-2);
    // A thousand units along a direction with y = 0.8, from a barrel at y = 0, give 800.
    EXPECT_NEAR(head.m_y, 800.0f, 1e-2);
    EXPECT_EQ(line->m_position.m_y, head.m_y);
    // Its +z runs along the flight, so the segment trails behind the head.
    const float* m = line->m_rotation.m_matrix;
    EXPECT_NEAR(m[8], dir.m_x, 1e-5);
    EXPECT_NEAR(m[9], dir.m_y, 1e-5);

    game.UpdateWorld(dt);
    EXPECT_TRUE(weak.expired());
    // The 33rd update removes the tracer without another step, so the line stays at the last head
    // position.
    EXPECT_EQ(line->m_position.m_y, head.m_y);
    EXPECT_FALSE(game.SceneHolds(line));
    EXPECT_TRUE(game.World().m_entities.empty());
}
