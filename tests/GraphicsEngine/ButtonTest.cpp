// Push buttons: the touch rules, the three looks and the label, sounds and
// the "Pressed" event, configuration and its programming errors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "SoundEngine/Sound.h"
#include "support/EventRecorder.h"
#include "support/WidgetWorld.h"

namespace {

using Log = std::vector<std::string>;

const std::string kPress = "play buttonpress.wav";
const std::string kRelease = "play buttonrelease.wav";
// The event as the recorder writes it. The first argument is the m_name of the button, and the
// other three stay 0, 0 and null in these tests.
const std::string kPressed = "Pressed(\"ok\", 0, 0, null)";

// Sounds and events go to the one log of m_world, so the tests can check their order against each
// other and not only that they happened.
class ButtonTest : public testing::Test
{
protected:
    // The standard menu button at (40, 300, 240, 50), named "ok".
    std::shared_ptr<CButton> MakeButton()
    {
        auto button = std::make_shared<CButton>();
        button->m_name = "ok";
        m_world.Root().AddWindow(button);
        // Must come before SetSprites and SetText, which work out the positions of the images and
        // the label from the bounds at the time of the call.
        button->SetBounds(40, 300, 240, 50);
        button->SetSprites("normal.png", "pressed.png", "disabled.png", CRectangle(0, 0, 240, 50), 1.0f);
        EXPECT_TRUE(button->SetPressedSound("buttonpress.wav"));
        EXPECT_TRUE(button->SetReleasedSound("buttonrelease.wav"));
        m_pressed.Listen(*button);
        // The rectangle is relative to the button, so the label lands at (40, 300 + 12) = (40,
        // 312).
        button->SetText("OK", "Military", 28, CRectangle(0, 12, 240, 50));
        button->Init();
        return button;
    }

    test::WidgetWorld m_world;
    // Declared after m_world because it is built with a reference to that object's log.
    test::EventRecorder m_pressed{m_world.m_log, "Pressed"};
};

// A touch step: 'S' start, 'M' move, 'E' end with the expected result;
// 'D' disables the button (no result).
struct Step
{
    char phase;
    float x;
    float y;
    // What the root window returns for the touch, so a window lying below the button can also make
    // it true.
    bool result;
};

// One touch sequence on a new button. The setup may be null, and the log is compared after the
// last step.
struct TouchRow
{
    const char* name;
    std::function<void(CButton&)> setup;
    std::vector<Step> steps;
    Log log;
};

// The button covers x from 40 up to but not including 280, and y from 300 up to but not including
// 350. A touch must start inside to count. Sliding out plays the release sound, sliding back in
// plays the press sound, and an end inside posts the event before its release sound. An end
// outside posts nothing.
TEST_F(ButtonTest, TouchTable)
{
    // In "the end point alone decides", the move outside plays the release sound. The end inside
    // then posts and plays it again, with no second press sound between, because only a move back
    // inside gives that one.
    const std::vector<TouchRow> rows = {
        {"in, end in", nullptr, {{'S', 160, 325, true}, {'E', 160, 325, true}}, {kPress, kPressed, kRelease}},
        {"in, move in, end in",
         nullptr,
         {{'S', 160, 325, true}, {'M', 200, 330, true}, {'E', 200, 330, true}},
         {kPress, kPressed, kRelease}},
        {"in, out, end out",
         nullptr,
         {{'S', 160, 325, true}, {'M', 160, 400, false}, {'E', 160, 400, false}},
         {kPress, kRelease}},
        {"in, out, out again, end out",
         nullptr,
         {{'S', 160, 325, true}, {'M', 160, 400, false}, {'M', 10, 10, false}, {'E', 10, 10, false}},
         {kPress, kRelease}},
        {"in, out, in, end in",
         nullptr,
         {{'S', 160, 325, true}, {'M', 160, 400, false}, {'M', 100, 310, true}, {'E', 100, 310, true}},
         {kPress, kRelease, kPress, kPressed, kRelease}},
        {"in, out, end in: the end point alone decides",
         nullptr,
         {{'S', 160, 325, true}, {'M', 160, 400, false}, {'E', 160, 325, true}},
         {kPress, kRelease, kPressed, kRelease}},
        {"in, end out after no move",
         nullptr,
         {{'S', 160, 325, true}, {'E', 160, 400, false}},
         {kPress}},
        {"out, in, end in: nothing",
         nullptr,
         {{'S', 10, 10, false}, {'M', 160, 325, false}, {'E', 160, 325, false}},
         {}},
        {"top-left corner is inside",
         nullptr,
         {{'S', 40, 300, true}, {'E', 40, 300, true}},
         {kPress, kPressed, kRelease}},
        {"right edge is outside", nullptr, {{'S', 280, 320, false}, {'E', 280, 320, false}}, {}},
        {"bottom edge is outside", nullptr, {{'S', 100, 350, false}, {'E', 100, 350, false}}, {}},
        {"end on the right edge", nullptr, {{'S', 279.9f, 320, true}, {'E', 280, 320, false}}, {kPress}},
        {"end on the bottom edge", nullptr, {{'S', 100, 349.9f, true}, {'E', 100, 350, false}}, {kPress}},
        {"disabled",
         [](CButton& b) { b.Enable(false); },
         {{'S', 160, 325, false}, {'M', 161, 325, false}, {'E', 160, 325, false}},
         {}},
        {"disabled mid-touch",
         nullptr,
         {{'S', 160, 325, true}, {'D', 0, 0, false}, {'M', 161, 325, false}, {'E', 160, 325, false}},
         {kPress}},
        {"hidden still posts",
         [](CButton& b) { b.m_hidden = true; },
         {{'S', 160, 325, true}, {'E', 160, 325, true}},
         {kPress, kPressed, kRelease}},
        {"sticky, shown down",
         [](CButton& b) {
             // The sticky flags choose the look only: the sounds and the event are those of an
             // ordinary button.
             b.m_sticky = true;
             b.m_stickyDown = true;
         },
         {{'S', 160, 325, true}, {'M', 160, 400, false}, {'M', 160, 325, true}, {'E', 160, 325, true}},
         {kPress, kRelease, kPress, kPressed, kRelease}},
    };

    for (const TouchRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared before the button is built, so the rows also prove that building and configuring
        // it logs nothing.
        m_world.m_log.clear();
        auto button = MakeButton();
        // Calling an empty std::function throws, and many rows have no setup.
        if (row.setup)
            row.setup(*button);
        for (size_t i = 0; i < row.steps.size(); ++i) {
            const Step& step = row.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            CPoint2D p(step.x, step.y);
            CWindow& root = m_world.Root();
            switch (step.phase) {
                case 'S': EXPECT_EQ(root.OnTouchStart(p), step.result); break;
                case 'M': EXPECT_EQ(root.OnTouchMove(p), step.result); break;
                case 'E': EXPECT_EQ(root.OnTouchEnd(p), step.result); break;
                // Not a touch, so the row's result is not used. The button is switched off while a
                // finger is down, and the steps after it must neither post nor play.
                case 'D': EXPECT_TRUE(button->Enable(false)); break;
            }
        }
        EXPECT_EQ(m_world.m_log, row.log);
        // The finger is up after each row, so the button may not believe it is still touched, not
        // even after being disabled in mid-touch or left before the end.
        EXPECT_FALSE(button->m_touching);
        // The next row puts a new button in the same place; an old one left in the root could take
        // touches or draw log entries meant for it.
        m_world.Root().RemoveWindow(button);
    }
}

// An end inside clears m_touching but leaves m_pressed true. Code that wants to know whether the
// button is held must therefore test both, as the look table shows for a released button.
TEST_F(ButtonTest, PressedStaysStaleAfterTheEnd)
{
    auto button = MakeButton();
    button->OnTouchStart(CPoint2D(160, 325));
    button->OnTouchEnd(CPoint2D(160, 325));
    EXPECT_FALSE(button->m_touching);
    EXPECT_TRUE(button->m_pressed);

    button->OnTouchStart(CPoint2D(160, 325));
    // A move outside is what clears m_pressed, and the end outside leaves it cleared.
    button->OnTouchMove(CPoint2D(160, 400));
    button->OnTouchEnd(CPoint2D(160, 400));
    EXPECT_FALSE(button->m_pressed);
}

TEST_F(ButtonTest, DisabledButtonLetsTheTouchThroughToTheWindowBelow)
{
    auto below = std::make_shared<CButton>();
    below->m_name = "below";
    // Added first and therefore below the button made later. It covers the whole test area, so a
    // touch the upper button declines reaches this one.
    m_world.Root().AddWindow(below);
    below->SetBounds(0, 0, 320, 480);
    test::EventRecorder belowPressed(m_world.m_log, "Pressed");
    belowPressed.Listen(*below);

    auto button = MakeButton();
    button->Enable(false);
    // The true comes from the lower button; the disabled one returns false and the root goes on to
    // the next window.
    EXPECT_TRUE(m_world.Root().OnTouchStart(CPoint2D(160, 325)));
    EXPECT_TRUE(m_world.Root().OnTouchEnd(CPoint2D(160, 325)));
    EXPECT_EQ(m_world.m_log, (Log{"Pressed(\"below\", 0, 0, null)"}));
    // This recorder listens to the upper button only, so its count shows that the disabled button
    // posted nothing.
    EXPECT_EQ(m_pressed.Count(), 0);
}

TEST_F(ButtonTest, MoveOutsideFallsThroughToTheWindowBelow)
{
    auto below = std::make_shared<CButton>();
    m_world.Root().AddWindow(below);
    below->SetBounds(0, 0, 320, 480);
    auto button = MakeButton();

    // Starts the touch in the upper button, so only that one is being touched when the move
    // arrives at a point inside the lower button alone.
    EXPECT_TRUE(m_world.Root().OnTouchStart(CPoint2D(160, 325)));
    // The lower button never saw the start, so it takes nothing either.
    EXPECT_FALSE(m_world.Root().OnTouchMove(CPoint2D(160, 400)));
    EXPECT_FALSE(below->m_touching);
}

TEST_F(ButtonTest, Defaults)
{
    CButton b;
    EXPECT_TRUE(b.m_enabled);
    EXPECT_FALSE(b.m_touching);
    EXPECT_FALSE(b.m_pressed);
    EXPECT_EQ(b.m_textPressedOffset.m_x, 0.0f);
    EXPECT_EQ(b.m_textPressedOffset.m_y, 0.0f);
    EXPECT_FALSE(b.m_sticky);
    EXPECT_FALSE(b.m_stickyDown);
    EXPECT_FALSE(b.m_normalSprite);
    EXPECT_FALSE(b.m_pressedSprite);
    EXPECT_FALSE(b.m_disabledSprite);
    EXPECT_FALSE(b.m_textWindow);
    EXPECT_FALSE(b.m_pressedSound);
    EXPECT_FALSE(b.m_releasedSound);
    EXPECT_EQ(b.m_name, "");
    // A button with no images, label or sounds must get through these calls, so the null members
    // have to be allowed for.
    EXPECT_TRUE(b.Init());
    EXPECT_TRUE(b.DeInit());
    EXPECT_TRUE(b.Update(0.1f));
}

TEST_F(ButtonTest, UnnamedButtonPostsAnEmptyName)
{
    auto button = MakeButton();
    // Cleared after the button was set up and listened to, so the event must take the name at the
    // moment it is posted.
    button->m_name.clear();
    button->OnTouchStart(CPoint2D(160, 325));
    EXPECT_TRUE(button->OnTouchEnd(CPoint2D(160, 325)));
    EXPECT_EQ(m_world.m_log, (Log{kPress, "Pressed(\"\", 0, 0, null)", kRelease}));
}

TEST_F(ButtonTest, SetSpritesPlacesTheImagesOnceFromTheBounds)
{
    // The image is 64 by 64 while the rectangle is 100 by 20; the expected sprite size shows that
    // the rectangle decides and not the image.
    m_world.m_textures.SetSize("normal.png", 64, 64);
    auto button = std::make_shared<CButton>();
    button->SetBounds(40, 300, 240, 50);
    // The rectangle is an offset from the button, so the images land at (40 + 5, 300 + 6) = (45,
    // 306), and the alpha is handed on to all three.
    EXPECT_TRUE(button->SetSprites("normal.png", "pressed.png", "disabled.png", CRectangle(5, 6, 100, 20), 0.5f));

    EXPECT_EQ(m_world.m_textures.Requests(), (Log{"normal.png", "pressed.png", "disabled.png"}));
    for (const auto& sprite : {button->m_normalSprite, button->m_pressedSprite, button->m_disabledSprite}) {
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->m_bounds.m_x, 45.0f);
        EXPECT_EQ(sprite->m_bounds.m_y, 306.0f);
        EXPECT_EQ(sprite->m_bounds.m_width, 100.0f);
        EXPECT_EQ(sprite->m_bounds.m_height, 20.0f);
        EXPECT_EQ(sprite->m_alpha, 0.5f);
        EXPECT_EQ(sprite->m_life, CTemporaryWindow::kForever);
        EXPECT_TRUE(sprite->m_initialised);
        // The images are not child windows: they have no parent and the button draws them itself,
        // so they neither follow it nor appear in m_children.
        EXPECT_FALSE(sprite->GetParent());
    }
    EXPECT_TRUE(button->m_children.empty());

    // A second call replaces all three.
    auto oldNormal = button->m_normalSprite;
    button->SetSprites("a.png", "b.png", "c.png", CRectangle(0, 0, 10, 10), 1.0f);
    // The old sprite is still held by oldNormal, so a new one cannot sit at the same address and
    // the comparison is reliable.
    EXPECT_NE(button->m_normalSprite, oldNormal);
    EXPECT_EQ(button->m_pressedSprite->m_texture->GetName(), "b.png");
}

TEST_F(ButtonTest, SetTextMakesACentredLabelOnceAndKeepsItsColours)
{
    auto button = std::make_shared<CButton>();
    button->SetBounds(40, 300, 240, 50);
    // The first call creates the label; later calls reuse it. The position again comes from the
    // bounds at this moment, 300 + 12 = 312 for y.
    EXPECT_TRUE(button->SetText("OK", "Military", 28, CRectangle(0, 12, 240, 50)));
    std::shared_ptr<CTextWindow> label = button->m_textWindow;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->m_text, "OK");
    EXPECT_EQ(label->m_fontName, "Military");
    EXPECT_EQ(label->m_fontSize, 28);
    EXPECT_EQ(label->m_alignment, CBitmappedFont::kAlignCenter);
    EXPECT_EQ(label->m_textColor, 0xFFFFFFFFu);
    EXPECT_EQ(label->m_topLeftColor, 0x00FFFFFFu);
    EXPECT_EQ(label->m_bottomRightColor, 0xFF000000u);
    EXPECT_EQ(label->m_embossOffset, 2);
    EXPECT_TRUE(label->m_initialised);
    EXPECT_FALSE(label->GetParent());
    EXPECT_EQ(label->m_bounds.m_x, 40.0f);
    EXPECT_EQ(label->m_bounds.m_y, 312.0f);
    EXPECT_EQ(label->m_targetBounds.m_y, 312.0f);

    // The colour setters act on the label itself, so they have to follow the first SetText.
    button->SetTextColor(0xC4FFFFFF);
    button->SetTopLeftTextColor(0xC4000001);
    button->SetBottomRightTextColor(0xC4000002);
    button->SetTextPressedOffset(CPoint2D(0, -2));
    EXPECT_EQ(label->m_textColor, 0xC4FFFFFFu);
    EXPECT_EQ(label->m_topLeftColor, 0xC4000001u);
    EXPECT_EQ(label->m_bottomRightColor, 0xC4000002u);
    EXPECT_EQ(button->m_textPressedOffset.m_y, -2.0f);

    // The font found by a draw is dropped by the next SetText.
    button->Draw(&m_world.m_vp);
    // The first draw looks the font up and keeps the pointer in the label.
    EXPECT_NE(label->m_pBitmappedFont, nullptr);
    // New bounds alone do not move the label. The SetText after them does: 0 + 1 and 0 + 2 give
    // its new corner.
    button->SetBounds(0, 0, 100, 100);
    button->SetText("Back", "Verdana", 16, CRectangle(1, 2, 3, 4));
    EXPECT_EQ(button->m_textWindow, label);
    // A font pointer kept from before would go on drawing in "Military" at 28 although the name
    // and size have changed.
    EXPECT_EQ(label->m_pBitmappedFont, nullptr);
    EXPECT_EQ(label->m_text, "Back");
    EXPECT_EQ(label->m_fontName, "Verdana");
    EXPECT_EQ(label->m_fontSize, 16);
    EXPECT_EQ(label->m_bounds.m_x, 1.0f);
    EXPECT_EQ(label->m_bounds.m_y, 2.0f);
    // The colour set earlier survives, so changing the text later needs no new colour calls.
    EXPECT_EQ(label->m_textColor, 0xC4FFFFFFu);
}

TEST_F(ButtonTest, SoundsComeFromTheManagerCache)
{
    m_world.m_sounds.MarkMissing("gone.wav");
    auto button = std::make_shared<CButton>();
    EXPECT_TRUE(button->SetPressedSound("buttonpress.wav"));
    EXPECT_TRUE(button->SetReleasedSound("buttonpress.wav"));
    // Both setters name the same file and get the same sound object, loaded once. Changing that
    // object for one purpose changes it for the other.
    EXPECT_EQ(button->m_pressedSound, button->m_releasedSound);
    EXPECT_EQ(m_world.m_sounds.Loads(), (Log{"buttonpress.wav"}));

    // A failed load still gives a cached sound object.
    EXPECT_TRUE(button->SetReleasedSound("gone.wav"));
    EXPECT_TRUE(button->m_releasedSound);
    EXPECT_EQ(m_world.m_sounds.Manager().Load("gone.wav"), button->m_releasedSound);
}

TEST_F(ButtonTest, SoundSwitchedOffPlaysNothingButStillPosts)
{
    auto button = MakeButton();
    // Switched off after the sounds were loaded, so the button still holds both and the manager's
    // flag alone keeps them quiet.
    m_world.m_sounds.Manager().m_enabled = false;
    EXPECT_TRUE(m_world.Root().OnTouchStart(CPoint2D(160, 325)));
    EXPECT_TRUE(m_world.Root().OnTouchEnd(CPoint2D(160, 325)));
    EXPECT_EQ(m_world.m_log, (Log{kPressed}));
}

TEST_F(ButtonTest, ButtonWithoutSoundsStillPosts)
{
    // Used without the root window, and with no sounds set: the null sounds must be skipped
    // without losing the event.
    auto button = std::make_shared<CButton>();
    button->SetBounds(0, 0, 10, 10);
    m_pressed.Listen(*button);
    EXPECT_TRUE(button->OnTouchStart(CPoint2D(5, 5)));
    EXPECT_TRUE(button->OnTouchEnd(CPoint2D(5, 5)));
    EXPECT_EQ(m_world.m_log, (Log{"Pressed(\"\", 0, 0, null)"}));
}

TEST_F(ButtonTest, DestructionDeInitialisesTheChildWindows)
{
    class Child : public CWindow
    {
    public:
        explicit Child(int* deinits) : m_deinits(deinits) {}
        bool DeInit() override
        {
            // Counts the call before passing it on, so the test can tell one DeInit from none or
            // from two.
            ++*m_deinits;
            return CWindow::DeInit();
        }

    private:
        // Points to a local of the test, which is declared outside the inner block and so outlives
        // the child.
        int* m_deinits;
    };

    int deinits = 0;
    std::weak_ptr<CWindow> weakChild;
    {
        // Declared before the child, so the local child pointer goes first at the end of the
        // block. The button then holds the last reference, and its destructor has to call DeInit
        // before letting go.
        auto button = std::make_shared<CButton>();
        auto child = std::make_shared<Child>(&deinits);
        weakChild = child;
        button->AddWindow(child);
    }
    EXPECT_EQ(deinits, 1);
    EXPECT_TRUE(weakChild.expired());
}

// ---- Draw looks ----

struct LookRow
{
    const char* name;
    std::function<void(CButton&)> setup;
    // Names of the images one draw must give; empty when the chosen look has no image.
    Log images;
    // True when the label must be drawn moved by the pressed offset, which is (3, -2) in this
    // test.
    bool shifted;
};

// Disabled wins over everything. After that a sticky button goes by m_stickyDown alone and ignores
// the finger, while an ordinary one looks pressed only when both m_touching and m_pressed are
// true.
TEST_F(ButtonTest, DrawLookTable)
{
    const std::vector<LookRow> rows = {
        {"normal", nullptr, {"normal.png"}, false},
        {"pressed", [](CButton& b) { b.OnTouchStart(CPoint2D(160, 325)); }, {"pressed.png"}, true},
        {"touching but slid out",
         [](CButton& b) {
             b.OnTouchStart(CPoint2D(160, 325));
             b.OnTouchMove(CPoint2D(160, 400));
         },
         {"normal.png"},
         false},
        {"pressed, then released",
         [](CButton& b) {
             b.OnTouchStart(CPoint2D(160, 325));
             b.OnTouchEnd(CPoint2D(160, 325));
         },
         {"normal.png"},
         false},
        {"disabled", [](CButton& b) { b.Enable(false); }, {"disabled.png"}, false},
        {"disabled while sticky down",
         [](CButton& b) {
             b.m_sticky = true;
             b.m_stickyDown = true;
             b.Enable(false);
         },
         {"disabled.png"},
         false},
        {"sticky down, untouched",
         [](CButton& b) {
             b.m_sticky = true;
             b.m_stickyDown = true;
         },
         {"pressed.png"},
         true},
        {"sticky up, finger down",
         [](CButton& b) {
             b.m_sticky = true;
             b.OnTouchStart(CPoint2D(160, 325));
         },
         {"normal.png"},
         false},
        {"no pressed image",
         [](CButton& b) {
             // With no pressed image the button draws none, and does not fall back to the normal
             // one. The label is still shifted, so the shift depends on the look and not on the
             // image.
             b.m_pressedSprite.reset();
             b.OnTouchStart(CPoint2D(160, 325));
         },
         {},
         true},
    };

    for (const LookRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto button = MakeButton();
        // The two parts differ in size and sign, so swapping x and y or turning a sign round would
        // be noticed.
        button->SetTextPressedOffset(CPoint2D(3, -2));
        if (row.setup)
            row.setup(*button);
        // Emptied after the setup, so the logs hold only what the one Draw below produces.
        m_world.m_vp.ClearLog();
        m_world.m_fonts.Clear();
        // A copy, because Draw moves the label for a moment and a reference would show the later
        // value.
        const CRectangle before = button->m_textWindow->m_bounds;

        EXPECT_TRUE(button->Draw(&m_world.m_vp));

        EXPECT_EQ(m_world.DrawnImages(), row.images);
        // The numbers are the same for each look: a look changes which image is drawn, not where
        // or how.
        for (const test::ViewportCall& call : m_world.m_vp.m_calls)
            EXPECT_EQ(call.args, (std::vector<double>{40, 300, 240, 50, 40, 300, 240, 50, 1, 0,
                                                      CViewport::kBlendAlpha, 0xFFFFFFFF}));
        // The black copy 2 down-right, then the white text.
        const auto& draws = m_world.m_fonts.Draws();
        // Two draws, not three: the default top-left colour 0x00FFFFFF has zero alpha, and only
        // the shadow and the text itself are drawn.
        ASSERT_EQ(draws.size(), 2u);
        // When shifted, the text goes to (43, 310) and the shadow to (45, 312), so both move
        // together and stay 2 apart.
        const float dx = row.shifted ? 3.0f : 0.0f;
        const float dy = row.shifted ? -2.0f : 0.0f;
        EXPECT_EQ(draws[1].text, "OK");
        EXPECT_EQ(draws[1].colour, 0xFFFFFFFFu);
        EXPECT_EQ(draws[1].size, 28);
        EXPECT_EQ(draws[1].alignment, CBitmappedFont::kAlignCenter);
        EXPECT_EQ(draws[1].rect.m_x, 40.0f + dx);
        EXPECT_EQ(draws[1].rect.m_y, 312.0f + dy);
        EXPECT_EQ(draws[1].rect.m_width, 240.0f);
        EXPECT_EQ(draws[1].rect.m_height, 50.0f);
        EXPECT_EQ(draws[0].rect.m_x, 42.0f + dx);
        EXPECT_EQ(draws[0].rect.m_y, 314.0f + dy);

        // The label is back where it was, target included.
        const CRectangle& after = button->m_textWindow->m_bounds;
        const CRectangle& target = button->m_textWindow->m_targetBounds;
        EXPECT_EQ(after.m_x, before.m_x);
        EXPECT_EQ(after.m_y, before.m_y);
        EXPECT_EQ(after.m_width, before.m_width);
        EXPECT_EQ(after.m_height, before.m_height);
        EXPECT_EQ(target.m_x, before.m_x);
        EXPECT_EQ(target.m_y, before.m_y);
    }
}

TEST_F(ButtonTest, RepeatedPressedDrawsDoNotDrift)
{
    auto button = MakeButton();
    // Values such as 40.1 and 0.7 are not exact in a float. Adding the offset and taking it off
    // again could leave a small error that grows over 100 draws, so the comparison demands that
    // the saved bounds are put back unchanged.
    button->m_textWindow->SetBounds(40.1f, 312.3f, 240, 50);
    button->SetTextPressedOffset(CPoint2D(0.7f, -2.3f));
    // Sticky and down gives the pressed look, and with it the shift, without a touch.
    button->m_sticky = true;
    button->m_stickyDown = true;
    for (int i = 0; i < 100; ++i)
        button->Draw(&m_world.m_vp);
    EXPECT_EQ(button->m_textWindow->m_bounds.m_x, 40.1f);
    EXPECT_EQ(button->m_textWindow->m_bounds.m_y, 312.3f);
}

TEST_F(ButtonTest, ChildWindowsDrawAfterTheImage)
{
    auto button = MakeButton();
    auto child = std::make_shared<CSprite>(CTemporaryWindow::kForever, 1.0f);
    child->Load("child.png");
    // Unlike the button's own images this sprite is a real child, and must be drawn on top of
    // them.
    button->AddWindow(child);
    m_world.m_vp.ClearLog();
    EXPECT_TRUE(button->Draw(&m_world.m_vp));
    EXPECT_EQ(m_world.DrawnImages(), (Log{"normal.png", "child.png"}));
}

TEST_F(ButtonTest, HiddenButtonIsNotDrawn)
{
    auto button = MakeButton();
    // Hiding stops only the drawing: in the touch table a hidden button still takes touches and
    // posts its event.
    button->m_hidden = true;
    m_world.m_vp.ClearLog();
    m_world.m_fonts.Clear();
    m_world.Root().Draw(&m_world.m_vp);
    EXPECT_TRUE(m_world.m_vp.m_calls.empty());
    EXPECT_TRUE(m_world.m_fonts.Draws().empty());
}

// The images and the label got their place and alpha when they were set. Moving or fading the
// button changes its own bounds and touch area only, so SetSprites and SetText have to be called
// again to bring them along.
TEST_F(ButtonTest, MovingOrFadingTheButtonLeavesItsImagesAndLabel)
{
    auto button = MakeButton();
    button->MoveTo(0, 0);
    button->SetTargetBounds(CRectangle(100, 100, 10, 10), 0.5f);
    button->SetTargetAlpha(0.0f, 0.5f);
    // One second outlasts both half-second changes, so the bounds have reached the target x of 100
    // when they are checked.
    button->Update(1.0f);
    button->SetAlpha(0.25f);
    EXPECT_EQ(button->m_bounds.m_x, 100.0f);
    EXPECT_EQ(button->m_alpha, 0.25f);

    m_world.m_vp.ClearLog();
    m_world.m_fonts.Clear();
    button->Draw(&m_world.m_vp);
    ASSERT_EQ(m_world.m_vp.m_calls.size(), 1u);
    EXPECT_EQ(m_world.m_vp.m_calls[0].args, (std::vector<double>{40, 300, 240, 50, 40, 300, 240, 50, 1, 0,
                                                                 CViewport::kBlendAlpha, 0xFFFFFFFF}));
    ASSERT_EQ(m_world.m_fonts.Draws().size(), 2u);
    EXPECT_EQ(m_world.m_fonts.Draws()[1].rect.m_x, 40.0f);
    EXPECT_EQ(m_world.m_fonts.Draws()[1].rect.m_y, 312.0f);
    EXPECT_EQ(m_world.m_fonts.Draws()[1].colour, 0xFFFFFFFFu);
}

// ---- Programming errors ----

TEST(ButtonDeathTest, ColourSettersNeedTheLabel)
{
    // In this style the death test runs in a newly started copy of the program that executes the
    // test from its beginning, not in a plain fork, which is risky when threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No SetText has been called, so there is no label to colour. Each setter must stop with a
    // message that names itself.
    CButton button;
    EXPECT_DEATH(button.SetTextColor(0xFFFFFFFF), "CButton::SetTextColor called before SetText");
    EXPECT_DEATH(button.SetTopLeftTextColor(0xFFFFFFFF), "CButton::SetTopLeftTextColor called before SetText");
    EXPECT_DEATH(button.SetBottomRightTextColor(0xFFFFFFFF),
                 "CButton::SetBottomRightTextColor called before SetText");
}

TEST(ButtonDeathTest, ImagesNeedTheSpriteClass)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Leaves no class registered under "Sprite". SetSprites gets its sprites from the factory by
    // that name, so it cannot go on.
    test::FactoryGuard emptyFactory;
    CButton button;
    EXPECT_DEATH(button.SetSprites("a.png", "b.png", "c.png", CRectangle(0, 0, 1, 1), 1.0f),
                 "No class registered as \"Sprite\"");
}

TEST(ButtonDeathTest, SoundsNeedTheSoundManager)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Sets the global sound manager to null, so the setter must stop before using it and name the
    // file it was asked to load.
    test::ScopedGlobal<CSoundManager*> none(g_soundManager, nullptr);
    CButton button;
    EXPECT_DEATH(button.SetPressedSound("buttonpress.wav"), "no sound manager to load \"buttonpress.wav\"");
}

}  // namespace
