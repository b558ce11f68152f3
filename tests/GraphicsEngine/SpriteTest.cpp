// Sprites: images from the texture cache drawn over their screen bounds.
#include <gtest/gtest.h>

#include <memory>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/BitmappedFont.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/Texture.h"
#include "support/FakeTexture.h"
#include "support/RecordingViewport.h"
#include "support/TestSupport.h"

namespace {

// Image sizes and missing images are set by name in m_textures, which has to happen before the
// Load that uses them.
class SpriteTest : public testing::Test
{
protected:
    // A sprite that does not expire on its own, with a fade time of 1.
    std::shared_ptr<CSprite> MakeSprite() { return std::make_shared<CSprite>(CTemporaryWindow::kForever, 1.0f); }

    test::FactoryGuard m_factory;
    test::FakeTextures m_textures;
    test::RecordingViewport m_vp;
};

TEST_F(SpriteTest, LoadSizesTheSpriteToItsImage)
{
    m_textures.SetSize("icon.png", 64, 64);
    auto sprite = MakeSprite();
    // Values unlike the image's, so it shows that Load replaces the whole rectangle: the corner
    // returns to 0, 0 and the size becomes 64 by 64. The target bounds follow.
    sprite->SetBounds(7, 8, 9, 10);
    EXPECT_TRUE(sprite->Load("icon.png"));
    ASSERT_TRUE(sprite->m_texture);
    EXPECT_EQ(sprite->m_texture->GetName(), "icon.png");
    EXPECT_EQ(sprite->m_bounds.m_x, 0.0f);
    EXPECT_EQ(sprite->m_bounds.m_y, 0.0f);
    EXPECT_EQ(sprite->m_bounds.m_width, 64.0f);
    EXPECT_EQ(sprite->m_bounds.m_height, 64.0f);
    EXPECT_EQ(sprite->m_targetBounds.m_width, 64.0f);
}

// Load still returns true when the image is missing, so a caller has to look at m_texture to find
// out. The earlier bounds are kept, as there is no size to take over.
TEST_F(SpriteTest, MissingImageKeepsTheBoundsAndSucceeds)
{
    m_textures.MarkMissing("gone.png");
    auto sprite = MakeSprite();
    sprite->SetBounds(7, 8, 9, 10);
    EXPECT_TRUE(sprite->Load("gone.png"));
    EXPECT_FALSE(sprite->m_texture);
    EXPECT_EQ(sprite->m_bounds.m_x, 7.0f);
    EXPECT_EQ(sprite->m_bounds.m_width, 9.0f);
}

TEST_F(SpriteTest, DrawsStretchedOverItsScreenBounds)
{
    m_textures.SetSize("back.png", 64, 64);
    auto root = std::make_shared<CWindow>();
    root->SetBounds(10, 20, 320, 480);
    auto sprite = MakeSprite();
    root->AddWindow(sprite);
    sprite->Load("back.png");
    // Has to follow Load, which would otherwise reset the rectangle to the image's own size.
    sprite->SetBounds(210, 4, 100, 30);
    sprite->m_alpha = 0.5f;
    sprite->m_angle = 90.0f;
    EXPECT_TRUE(sprite->Draw(&m_vp));

    ASSERT_EQ(m_vp.m_calls.size(), 1u);
    const test::ViewportCall& call = m_vp.m_calls[0];
    EXPECT_EQ(call.op, "DrawSprite");
    // The parent's corner is added to the sprite's: 10 + 210 = 220 and 20 + 4 = 24. The same
    // rectangle is passed twice, followed by alpha, angle, blend mode and colour.
    EXPECT_EQ(call.args, (std::vector<double>{220, 24, 100, 30, 220, 24, 100, 30, 0.5, 90,
                                              CViewport::kBlendAlpha, 0xFFFFFFFF}));
    EXPECT_EQ(test::TextureName(call.ptrs[0]), "back.png");
}

TEST_F(SpriteTest, WithoutATextureStillMakesTheCall)
{
    auto sprite = MakeSprite();
    sprite->SetBounds(1, 2, 3, 4);
    EXPECT_TRUE(sprite->Draw(&m_vp));
    ASSERT_EQ(m_vp.m_calls.size(), 1u);
    EXPECT_EQ(m_vp.m_calls[0].op, "DrawSprite");
    // The draw call is made even without an image, so the viewport has to accept a null texture.
    EXPECT_EQ(m_vp.m_calls[0].ptrs[0], nullptr);
}

// The parent is drawn after its child, so where the two overlap the parent's image lies on top.
TEST_F(SpriteTest, ChildrenAreDrawnBeforeTheSprite)
{
    m_textures.SetSize("parent.png", 8, 8);
    m_textures.SetSize("child.png", 4, 4);
    auto parent = MakeSprite();
    auto child = MakeSprite();
    parent->Load("parent.png");
    child->Load("child.png");
    parent->AddWindow(child);
    parent->Draw(&m_vp);
    ASSERT_EQ(m_vp.m_calls.size(), 2u);
    EXPECT_EQ(test::TextureName(m_vp.m_calls[0].ptrs[0]), "child.png");
    EXPECT_EQ(test::TextureName(m_vp.m_calls[1].ptrs[0]), "parent.png");
}

TEST_F(SpriteTest, HiddenSpriteDrawsNothing)
{
    auto parent = MakeSprite();
    parent->AddWindow(MakeSprite());
    parent->m_hidden = true;
    // Draw returns false for a hidden sprite and does not go on to the child, which is not hidden
    // itself.
    EXPECT_FALSE(parent->Draw(&m_vp));
    EXPECT_TRUE(m_vp.m_calls.empty());
}

TEST_F(SpriteTest, CreateDoesNothing)
{
    auto sprite = MakeSprite();
    // Create reports failure and makes no texture, so Load is the way to give a sprite its image.
    EXPECT_FALSE(sprite->Create(16, 16));
    EXPECT_FALSE(sprite->m_texture);
}

TEST_F(SpriteTest, ExpiresLikeATemporaryWindow)
{
    auto root = std::make_shared<CWindow>();
    // The block below drops the test's own pointer, leaving the root as sole owner. The weak
    // pointer then shows that removal really frees the sprite.
    std::weak_ptr<CSprite> weak;
    {
        auto sprite = std::make_shared<CSprite>(0.5f, 0.5f);
        root->AddWindow(sprite);
        weak = sprite;
    }
    // The first half second uses up the life and starts the fade, the second uses up the fade. Two
    // updates are needed, since the fade begins only once the life is over.
    root->Update(0.5f);  // killed
    root->Update(0.5f);  // faded out and removed
    EXPECT_TRUE(root->m_children.empty());
    EXPECT_TRUE(weak.expired());
}

TEST_F(SpriteTest, EngineRegistersWindowSpriteAndFont)
{
    CGameEngine engine;
    engine.RegisterClasses();
    EXPECT_TRUE(g_factory.CreateClass<CWindow>("Window"));
    std::shared_ptr<CSprite> sprite = g_factory.CreateClass<CSprite>("Sprite");
    ASSERT_TRUE(sprite);
    // The factory passes no arguments, so these are the registered defaults: no expiry, a fade
    // time of 1 and no fade under way.
    EXPECT_EQ(sprite->m_life, CTemporaryWindow::kForever);
    EXPECT_EQ(sprite->m_fadeTime, 1.0f);
    EXPECT_EQ(sprite->m_fadeLeft, 0.0f);
    std::shared_ptr<CBitmappedFont> font = g_factory.CreateClass<CBitmappedFont>("Font");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->m_size, 28);
}

}  // namespace
