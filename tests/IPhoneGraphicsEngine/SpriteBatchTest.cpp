// Runs of unturned sprites drawn as one call each during a sprite pass, in
// call order, with the pixels and the GL state of drawing them one by one.
#include <GLES/gl.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "IPhoneGraphicsEngine/GLView.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/NodeFrame.h"
#include "TextureTestHelpers.h"
#include "support/GLFixture.h"

namespace {
const bool gl = test::UseGL();

// Passed as the second rectangle of each DrawSprite in Sprite, covering the whole screen.
const CRectangle kScreen(0, 0, test::kScreenWidth, test::kScreenHeight);

// CompareWithOneByOne is the core of the fixture: it takes drawing without a pass as the reference
// for the same calls inside one. The viewport holds a plain pointer to m_view, so m_view is
// declared before it and outlives it.
class SpriteBatchTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        m_viewport.m_glView = &m_view;
        m_red = test::LoadTexture(m_data, "red.png", test::Image(8, 8, 0xFF2020FF));
        m_blue = test::LoadTexture(m_data, "blue.png", test::Image(8, 8, 0x2020FFFF));
    }

    // The frame drawn one sprite at a time, then inside a sprite pass;
    // the number of batches the pass drew.
    unsigned CompareWithOneByOne(const std::function<void()>& draw)
    {
        // draw runs twice and must issue the same calls both times, without changing the textures
        // or other state it depends on.
        draw();
        const std::vector<test::Rgba> single = test::ReadRect(0, 0, test::kScreenWidth, test::kScreenHeight);
        test::Setup2D();
        const unsigned before = m_viewport.SpriteBatchesDrawn();
        {
            // The inner block ends the pass before the pixels are read, because the last run may
            // still be waiting until then.
            IPhoneViewport::SpritePass pass(m_viewport);
            draw();
        }
        EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
        const std::vector<test::Rgba> batched = test::ReadRect(0, 0, test::kScreenWidth, test::kScreenHeight);
        size_t off = 0, lit = 0;
        for (size_t i = 0; i < single.size(); ++i) {
            // A difference of one step per channel is let through as rounding. Alpha is not
            // compared.
            off += std::abs(single[i].r - batched[i].r) > 1 || std::abs(single[i].g - batched[i].g) > 1 ||
                   std::abs(single[i].b - batched[i].b) > 1;
            // Adds 1 for a pixel that is not black. Without this count two empty frames would
            // match and the test would pass.
            lit += single[i].r + single[i].g + single[i].b > 0;
        }
        EXPECT_EQ(off, 0u);
        EXPECT_GT(lit, 0u);
        return m_viewport.SpriteBatchesDrawn() - before;
    }

    // Sprites are 40 by 30, so the usual step of 20 and 10 between calls makes neighbours overlap.
    // The default alpha of 0.7 lets the lower one show through, which makes a wrong order visible.
    void Sprite(const std::shared_ptr<CTexture>& texture, float x, float y,
                CViewport::kBlendMode blend = CViewport::kBlendAlpha, float angle = 0.0f, float alpha = 0.7f,
                unsigned colour = 0xFFFFFFFF)
    {
        m_viewport.DrawSprite(CRectangle(x, y, 40, 30), kScreen, texture, alpha, angle,
                              blend, colour);
    }

    test::TempDataPath m_data;
    GLView m_view;
    IPhoneViewport m_viewport;
    std::shared_ptr<CTexture> m_red, m_blue;
};

TEST_F(SpriteBatchTest, ATextureRunEndsAtAnotherTextureAndOverlapsKeepCallOrder)
{
    // Red, red, blue, red, each over half of the one before.
    const unsigned batches = CompareWithOneByOne([&] {
        Sprite(m_red, 10, 10);
        // A different colour and alpha do not end a run, so this sprite shares a batch with the
        // one before.
        Sprite(m_red, 30, 20, CViewport::kBlendAlpha, 0.0f, 0.5f, 0xFF80FF40);
        Sprite(m_blue, 50, 30);
        Sprite(m_red, 70, 40);
        Sprite(m_red, 20.5f, 100.25f, CViewport::kBlendAlpha, 0.0f, 0.45f);
    });
    // The five sprites form the runs red red, blue, red red. Sorting by texture would give two
    // batches but change the order of the overlaps.
    EXPECT_EQ(batches, 3u);
    // The last red lies over the blue where they overlap.
    const test::Rgba top = test::ReadPixel(75, 45);
    // With ordinary alpha blending over black, red on top gives about 185 red and 76 blue here.
    // With blue on top the two would be swapped.
    EXPECT_GT(top.r, 150) << top;
    EXPECT_LT(top.b, 100) << top;
}

TEST_F(SpriteBatchTest, BlendTurnAndOtherDrawingEndTheRun)
{
    const unsigned batches = CompareWithOneByOne([&] {
        Sprite(m_red, 10, 10);
        Sprite(m_red, 30, 20, CViewport::kBlendOne);  // another blend
        Sprite(m_red, 50, 30, CViewport::kBlendOne, 20.0f);  // turned: drawn on its own
        Sprite(m_red, 70, 40, CViewport::kBlendOne);
        m_viewport.DrawRectangle(CRectangle(60, 30, 40, 40), 0x8000FF00, 0.0f);
        Sprite(m_red, 80, 50, CViewport::kBlendOne);
        m_viewport.Disable(CViewport::kStateDepthTest);
        Sprite(m_red, 90, 60, CViewport::kBlendOne);
    });
    // The batches are the first sprite, the second with its new blend, and the ones at 70, 80 and
    // 90. The turned sprite ends a run but is not counted, and a run of one sprite counts as a
    // batch.
    EXPECT_EQ(batches, 5u);
}

TEST_F(SpriteBatchTest, StateAfterThePassIsAsAfterTheLastSprite)
{
    const GLint depth = test::ModelViewDepth();
    {
        IPhoneViewport::SpritePass pass(m_viewport);
        // The two sprites differ in texture, blend, colour and alpha, so the checks below can tell
        // the last sprite's state from the first's.
        Sprite(m_blue, 10, 10);
        Sprite(m_red, 20, 20, CViewport::kBlendOne, 0.0f, 0.25f, 0xFF336699);
    }
    EXPECT_EQ(test::ModelViewDepth(), depth);
    // A colour array left enabled would replace the current colour in whatever is drawn next.
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(GLuint(value), m_red->GetTextureID());
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_ONE);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The colour is ARGB, so 0x33 is red and 0x99 blue. The 0.25 is the alpha argument, as the
    // colour's own alpha is full.
    EXPECT_FLOAT_EQ(colour[0], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(colour[2], 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(colour[3], 0.25f);
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    // Element 12 of a column-major matrix is the x translation; the sprite's offset of 20 must not
    // remain in it.
    EXPECT_EQ(modelView[12], 0.0f);
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
}

TEST_F(SpriteBatchTest, ATextureReplacedWhileWaitingIsDrawnWithItsOldImageFirst)
{
    // A text texture drawn, rendered anew, drawn again, within one pass.
    ASSERT_TRUE(m_data.WritePng("green.png", test::Image(8, 8, 0x20FF20FF)));
    {
        IPhoneViewport::SpritePass pass(m_viewport);
        Sprite(m_red, 10, 10, CViewport::kBlendAlpha, 0.0f, 1.0f);
        // Both sprites refer to the same texture object, so comparing objects would not separate
        // them. The waiting sprite has to be drawn before the old image goes, or both would come
        // out green.
        static_cast<IPhoneTexture&>(*m_red).SetTexture(Texture2D::InitWithImage("green.png"));
        Sprite(m_red, 100, 10, CViewport::kBlendAlpha, 0.0f, 1.0f);
    }
    EXPECT_TRUE(test::Near(test::ReadPixel(20, 20), 0xFF, 0x20, 0x20, 40)) << test::ReadPixel(20, 20);
    EXPECT_TRUE(test::Near(test::ReadPixel(110, 20), 0x20, 0xFF, 0x20, 4)) << test::ReadPixel(110, 20);
}

TEST_F(SpriteBatchTest, OutsideAPassEachSpriteDrawsAtOnce)
{
    const unsigned before = m_viewport.SpriteBatchesDrawn();
    Sprite(m_red, 10, 10, CViewport::kBlendAlpha, 0.0f, 1.0f);
    EXPECT_TRUE(test::Near(test::ReadPixel(20, 20), 0xFF, 0x20, 0x20, 40)) << test::ReadPixel(20, 20);
    // The pixel is already there without a pass being closed, and direct drawing leaves the batch
    // counter alone.
    EXPECT_EQ(m_viewport.SpriteBatchesDrawn(), before);
}

}  // namespace
