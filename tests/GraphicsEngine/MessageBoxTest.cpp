// The yes-or-no box: its parts on the root window, the answer, the parts
// leaving again, and a box that is dropped or created twice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/MessageBox.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "support/EventRecorder.h"
#include "support/WidgetWorld.h"

namespace {

using Log = std::vector<std::string>;

// The form in which a played sound appears in the shared log, where it can be compared in order
// with the posted events.
const std::string kPress = "play buttonpress.wav";
const std::string kRelease = "play buttonrelease.wav";
// The centre of the Yes button: its bounds are 40, 300, 240, 50, so x is 40 + 120 and y is 300 +
// 25. kOnNo is the same point on the No button, whose top is at 380.
const CPoint2D kOnYes(160, 325);
const CPoint2D kOnNo(160, 405);

class MessageBoxTest : public testing::Test
{
protected:
    // The caller gets the sole owner of the box. The root window holds the parts but not the box,
    // so a test that lets go of the pointer destroys it.
    std::shared_ptr<CMessageBox> MakeBox()
    {
        auto box = std::make_shared<CMessageBox>("Confirm", "Do you really want to clear the high score list?",
                                                 "Yes", "No");
        box->Create();
        m_response.Listen(*box);
        return box;
    }

    // The parts of box that are on the root window right now.
    int PartsShown(const CMessageBox& box) const
    {
        // Before Create these pointers are null, so the loop tests each part before comparing it.
        // A part added to the root twice would be counted twice.
        const std::shared_ptr<CWindow> parts[] = {box.m_backdrop, box.m_titleText, box.m_messageText,
                                                  box.m_yesButton, box.m_noButton};
        int shown = 0;
        for (const auto& child : m_world.m_engine.m_window->m_children)
            for (const auto& part : parts)
                shown += part && child == part;
        return shown;
    }

    // Presses and releases at one point. The result is that of the release; whether the press was
    // taken is not reported.
    bool Tap(const CPoint2D& p)
    {
        m_world.Root().OnTouchStart(p);
        return m_world.Root().OnTouchEnd(p);
    }

    static void ExpectRect(const CRectangle& r, float x, float y, float w, float h)
    {
        EXPECT_EQ(r.m_x, x);
        EXPECT_EQ(r.m_y, y);
        EXPECT_EQ(r.m_width, w);
        EXPECT_EQ(r.m_height, h);
    }

    // Must stay above m_response, which is constructed with a reference into m_world's log.
    // Sharing one log lets tests check the order of sounds and answers.
    test::WidgetWorld m_world;
    test::EventRecorder m_response{m_world.m_log, "MessageBoxResponse"};
};

TEST_F(MessageBoxTest, ConstructionShowsNothing)
{
    // The constructor just stores the texts. The parts are made by Create, and DeInit has to cope
    // with their absence and still report success.
    CMessageBox box("T", "M", "Oui", "Non");
    EXPECT_EQ(box.m_title, "T");
    EXPECT_EQ(box.m_message, "M");
    EXPECT_EQ(box.m_yesText, "Oui");
    EXPECT_EQ(box.m_noText, "Non");
    EXPECT_FALSE(box.m_backdrop);
    EXPECT_FALSE(box.m_titleText);
    EXPECT_FALSE(box.m_messageText);
    EXPECT_FALSE(box.m_yesButton);
    EXPECT_FALSE(box.m_noButton);
    EXPECT_TRUE(box.DeInit());
}

TEST_F(MessageBoxTest, ColoursStartAtTheTextWindowDefaults)
{
    CMessageBox box("T", "M", "Yes", "No");
    EXPECT_EQ(box.m_textColor, 0xFFFFFFFFu);
    EXPECT_EQ(box.m_textTopLeftColor, 0x00FFFFFFu);
    EXPECT_EQ(box.m_textBottomRightColor, 0xFF000000u);
    EXPECT_EQ(box.m_buttonTextColor, 0xFFFFFFFFu);
    EXPECT_EQ(box.m_buttonTopLeftColor, 0x00FFFFFFu);
    EXPECT_EQ(box.m_buttonBottomRightColor, 0xFF000000u);

    // A box whose owner set no colour draws like plain text windows.
    auto shown = MakeBox();
    // The same defaults must arrive in the windows Create makes, including the label inside a
    // button.
    EXPECT_EQ(shown->m_titleText->m_textColor, 0xFFFFFFFFu);
    EXPECT_EQ(shown->m_messageText->m_topLeftColor, 0x00FFFFFFu);
    EXPECT_EQ(shown->m_yesButton->m_textWindow->m_bottomRightColor, 0xFF000000u);
}

TEST_F(MessageBoxTest, LayoutIsTheFullScreenWhateverTheBoxBounds)
{
    // Empty, ordinary and partly off-screen bounds must all give the same layout, because the
    // parts are placed in screen coordinates and not relative to the box.
    for (const CRectangle& own : {CRectangle(0, 0, 0, 0), CRectangle(10, 20, 100, 100), CRectangle(-50, 300, 5, 5)}) {
        SCOPED_TRACE(own.m_x);
        auto box = std::make_shared<CMessageBox>("Confirm", "Sure?", "Oui", "Non");
        box->SetBounds(own);
        box->Create();

        ASSERT_EQ(m_world.Root().m_children.size(), 5u);
        // The order of the children matters: the backdrop goes in first, then the texts and the
        // buttons, so it lies beneath them.
        auto it = m_world.Root().m_children.begin();
        EXPECT_EQ(*it++, box->m_backdrop);
        EXPECT_EQ(*it++, box->m_titleText);
        EXPECT_EQ(*it++, box->m_messageText);
        EXPECT_EQ(*it++, box->m_yesButton);
        EXPECT_EQ(*it++, box->m_noButton);
        // The box never joins the window tree. Its parts hang directly from the root, which is why
        // the box has to remove them itself.
        EXPECT_FALSE(box->GetParent());

        ExpectRect(box->m_backdrop->m_bounds, 0, 0, 320, 480);
        ExpectRect(box->m_titleText->m_bounds, 0, 40, 320, 120);
        // The message reaches down to 120 + 240 = 360 and so overlaps the Yes button, which covers
        // 300 to 350. Touches on the button must still get through.
        ExpectRect(box->m_messageText->m_bounds, 30, 120, 260, 240);
        ExpectRect(box->m_yesButton->m_bounds, 40, 300, 240, 50);
        ExpectRect(box->m_noButton->m_bounds, 40, 380, 240, 50);
        ExpectRect(box->m_yesButton->m_normalSprite->m_bounds, 40, 300, 240, 50);
        // The label has the button's size but sits 12 lower, at 380 + 12 = 392. Sprite and label
        // bounds are screen positions, not offsets within the button.
        ExpectRect(box->m_noButton->m_textWindow->m_bounds, 40, 392, 240, 50);

        box->DeInit();
        EXPECT_TRUE(m_world.Root().m_children.empty());
    }
}

TEST_F(MessageBoxTest, PartsAreConfiguredAsTheOptionsScreenAsksFor)
{
    auto box = std::make_shared<CMessageBox>("Confirm", "Do you really want to clear the high score list?", "Oui",
                                             "Non");
    // Six different values, set before Create passes them on to the parts, so that two swapped
    // colours cannot go unnoticed.
    box->m_textColor = 0xC4C4C4C4;
    box->m_textTopLeftColor = 0xC4000000;
    box->m_textBottomRightColor = 0xC4000001;
    box->m_buttonTextColor = 0xC4FFFFFF;
    box->m_buttonTopLeftColor = 0xC4000002;
    box->m_buttonBottomRightColor = 0xC4000003;
    box->Create();

    EXPECT_EQ(box->m_backdrop->m_texture->GetName(), "MenuBackgroundAlt.png");
    EXPECT_EQ(box->m_backdrop->m_life, CTemporaryWindow::kForever);
    EXPECT_EQ(box->m_backdrop->m_fadeTime, 1.0f);
    EXPECT_TRUE(box->m_backdrop->m_initialised);

    struct Text
    {
        std::shared_ptr<CTextWindow> window;
        const char* text;
        int size;
    };
    for (const Text& t : {Text{box->m_titleText, "Confirm", 32},
                          Text{box->m_messageText, "Do you really want to clear the high score list?", 28}}) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(t.window->m_text, t.text);
        EXPECT_EQ(t.window->m_fontSize, t.size);
        EXPECT_EQ(t.window->m_fontName, "Military");
        EXPECT_EQ(t.window->m_alignment, CBitmappedFont::kAlignCenter);
        // Create sets the font by name; the font pointer itself is still null at this point.
        EXPECT_EQ(t.window->m_pBitmappedFont, nullptr);
        EXPECT_EQ(t.window->m_textColor, 0xC4C4C4C4u);
        EXPECT_EQ(t.window->m_topLeftColor, 0xC4000000u);
        EXPECT_EQ(t.window->m_bottomRightColor, 0xC4000001u);
        EXPECT_TRUE(t.window->m_initialised);
    }

    struct Label
    {
        std::shared_ptr<CButton> button;
        const char* text;
    };
    // The labels are fixed, whatever the box was made with.
    for (const Label& l : {Label{box->m_yesButton, "Yes"}, Label{box->m_noButton, "No"}}) {
        SCOPED_TRACE(l.text);
        const CTextWindow& label = *l.button->m_textWindow;
        EXPECT_EQ(label.m_text, l.text);
        EXPECT_EQ(label.m_fontName, "Military");
        EXPECT_EQ(label.m_fontSize, 28);
        EXPECT_EQ(label.m_textColor, 0xC4FFFFFFu);
        EXPECT_EQ(label.m_topLeftColor, 0xC4000002u);
        EXPECT_EQ(label.m_bottomRightColor, 0xC4000003u);
        // The label keeps its height while the button is pressed.
        EXPECT_EQ(l.button->m_textPressedOffset.m_y, 0.0f);
        EXPECT_EQ(l.button->m_normalSprite->m_texture->GetName(), "MenuButtonNormal.png");
        EXPECT_EQ(l.button->m_pressedSprite->m_texture->GetName(), "MenuButtonPressed.png");
        EXPECT_EQ(l.button->m_disabledSprite->m_texture->GetName(), "MenuButtonDisabled.png");
        EXPECT_EQ(l.button->m_pressedSound->m_name, "buttonpress.wav");
        EXPECT_EQ(l.button->m_releasedSound->m_name, "buttonrelease.wav");
        EXPECT_TRUE(l.button->m_initialised);
    }
}

TEST_F(MessageBoxTest, YesPostsOneOnceAndThePartsLeave)
{
    auto box = MakeBox();
    // Starts at -1 so that a callback that never ran can be told apart from one that saw no parts.
    int shownDuringAnswer = -1;
    m_response.m_then = [&](int) { shownDuringAnswer = PartsShown(*box); };
    EXPECT_EQ(PartsShown(*box), 5);
    EXPECT_TRUE(Tap(kOnYes));
    // The answer is posted while the release is being handled, between the two sounds. Yes is sent
    // as 1, with an empty sender name because the box was given none.
    EXPECT_EQ(m_world.m_log, (Log{kPress, "MessageBoxResponse(\"\", 1, 0, null)", kRelease}));
    // Listeners run while all five parts are still on the root; the parts are taken down
    // afterwards.
    EXPECT_EQ(shownDuringAnswer, 5);
    EXPECT_EQ(PartsShown(*box), 0);
    EXPECT_TRUE(m_world.Root().m_children.empty());
    // The box still owns its parts.
    EXPECT_TRUE(box->m_yesButton);
    EXPECT_TRUE(box->m_backdrop);

    // With the buttons off the root, nothing takes a second tap, so one showing of the box cannot
    // answer twice.
    EXPECT_FALSE(Tap(kOnYes));
    EXPECT_EQ(m_response.Count(), 1);
}

TEST_F(MessageBoxTest, NoPostsZero)
{
    auto box = MakeBox();
    EXPECT_TRUE(Tap(kOnNo));
    EXPECT_EQ(m_world.m_log, (Log{kPress, "MessageBoxResponse(\"\", 0, 0, null)", kRelease}));
    EXPECT_EQ(PartsShown(*box), 0);
}

TEST_F(MessageBoxTest, TapBesideTheButtonsReachesTheScreenUnderneath)
{
    auto screenButton = std::make_shared<CButton>();
    screenButton->m_name = "under";
    m_world.Root().AddWindow(screenButton);
    // Covers y 200 to 250, inside the message's area but clear of Yes and No, so a tap at 160, 225
    // falls on the box's text and on this button at once.
    screenButton->SetBounds(40, 200, 240, 50);
    test::EventRecorder pressed(m_world.m_log, "Pressed");
    pressed.Listen(*screenButton);

    auto box = MakeBox();
    // On the backdrop, the title and the message.
    EXPECT_TRUE(Tap(CPoint2D(160, 225)));
    // The texts and the backdrop let touches pass, so the older button is pressed. It was given no
    // sounds, hence the single entry.
    EXPECT_EQ(m_world.m_log, (Log{"Pressed(\"under\", 0, 0, null)"}));
    // Above the title, which starts at y 40, there is just the backdrop. It does not claim the
    // touch either, and the box stays up without an answer.
    EXPECT_FALSE(Tap(CPoint2D(10, 10)));
    EXPECT_EQ(m_response.Count(), 0);
    EXPECT_EQ(PartsShown(*box), 5);
}

TEST_F(MessageBoxTest, PressStartedOnYesAndEndedOutsidePostsNothing)
{
    auto box = MakeBox();
    EXPECT_TRUE(m_world.Root().OnTouchStart(kOnYes));
    // y 200 is above the Yes button's top edge at 300. Leaving the button cancels the press: the
    // release sound is still played, but no answer is posted and the box stays.
    EXPECT_FALSE(m_world.Root().OnTouchMove(CPoint2D(160, 200)));
    EXPECT_FALSE(m_world.Root().OnTouchEnd(CPoint2D(160, 200)));
    EXPECT_EQ(m_world.m_log, (Log{kPress, kRelease}));
    EXPECT_EQ(PartsShown(*box), 5);
}

TEST_F(MessageBoxTest, SecondDeInitChangesNothing)
{
    auto other = std::make_shared<CWindow>();
    auto box = MakeBox();
    // An unrelated window beside the parts. DeInit must take away the box's own parts and nothing
    // else, even when called again with none of them left on the root.
    m_world.Root().AddWindow(other);
    EXPECT_TRUE(box->DeInit());
    ASSERT_EQ(m_world.Root().m_children.size(), 1u);
    EXPECT_TRUE(box->DeInit());
    ASSERT_EQ(m_world.Root().m_children.size(), 1u);
    EXPECT_EQ(m_world.Root().m_children.front(), other);
}

TEST_F(MessageBoxTest, DroppedWhileShownLeavesNothingBehind)
{
    auto box = MakeBox();
    std::weak_ptr<CMessageBox> weakBox = box;
    std::shared_ptr<CButton> heldYes = box->m_yesButton;
    box.reset();
    // Proves that neither the root, the parts nor the event subscriptions keep the box alive; a
    // strong reference in any of them would be a cycle or a leak.
    EXPECT_TRUE(weakBox.expired());
    EXPECT_TRUE(m_world.Root().m_children.empty());

    // Neither a tap where Yes was nor a press on a Yes button held elsewhere
    // reaches the box.
    EXPECT_FALSE(Tap(kOnYes));
    // The button outlives the box and still handles touches by itself. Its link to the box must be
    // gone, or this press would call into a destroyed object.
    EXPECT_TRUE(heldYes->OnTouchStart(kOnYes));
    EXPECT_TRUE(heldYes->OnTouchEnd(kOnYes));
    EXPECT_EQ(heldYes->SubscriberCount("Pressed"), 0u);
    EXPECT_EQ(m_response.Count(), 0);
}

TEST_F(MessageBoxTest, DroppedAfterDeInitIsHarmless)
{
    auto box = MakeBox();
    auto other = std::make_shared<CWindow>();
    m_world.Root().AddWindow(other);
    // The parts are already off the root when the box is destroyed, so its clean-up has to find
    // nothing to do and leave the other window in place.
    box->DeInit();
    box.reset();
    ASSERT_EQ(m_world.Root().m_children.size(), 1u);
    EXPECT_EQ(m_world.Root().m_children.front(), other);
}

TEST_F(MessageBoxTest, SecondCreateReplacesTheFirstParts)
{
    auto box = MakeBox();
    std::shared_ptr<CButton> firstYes = box->m_yesButton;
    box->Create();
    // Five and not ten: the first set of parts is taken down when the second is created.
    EXPECT_EQ(m_world.Root().m_children.size(), 5u);
    EXPECT_EQ(PartsShown(*box), 5);
    EXPECT_NE(box->m_yesButton, firstYes);
    // The replaced button is still held here, but it no longer reports to the box, so pressing it
    // could not produce an answer.
    EXPECT_EQ(firstYes->SubscriberCount("Pressed"), 0u);

    EXPECT_TRUE(Tap(kOnYes));
    EXPECT_EQ(m_response.Count(), 1);
    EXPECT_TRUE(m_world.Root().m_children.empty());
}

TEST_F(MessageBoxTest, CreateAgainAfterAnAnswerShowsTheBoxAgain)
{
    auto box = MakeBox();
    EXPECT_TRUE(Tap(kOnNo));
    // Create can be called again once an answer has removed the parts. The listener from MakeBox
    // stays subscribed to the box, so the second answer is recorded without another Listen call.
    box->Create();
    EXPECT_EQ(PartsShown(*box), 5);
    EXPECT_TRUE(Tap(kOnYes));
    EXPECT_EQ(m_response.Count(), 2);
    EXPECT_EQ(m_response.Last(), 1);
}

// A plain TEST, as the fixture would supply the root window whose absence is being tested.
TEST(MessageBoxDeathTest, CreateNeedsARootWindow)
{
    // In this style the child process runs the test binary afresh instead of carrying on from a
    // fork, which is more reliable if threads are already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    {
        // First way to lack a root window: there is no engine at all, so the global must be
        // checked before it is dereferenced.
        test::ScopedGlobal<CGameEngine*> none(g_pGameEngine, nullptr);
        CMessageBox box("T", "M", "Yes", "No");
        EXPECT_DEATH(box.Create(), "CMessageBox::Create called without a root window");
    }
    {
        // Second way: the engine exists but has not been given a window. Both cases must stop with
        // the same message.
        CGameEngine engine;
        test::ScopedGlobal<CGameEngine*> rootless(g_pGameEngine, &engine);
        CMessageBox box("T", "M", "Yes", "No");
        EXPECT_DEATH(box.Create(), "CMessageBox::Create called without a root window");
    }
}

}  // namespace
