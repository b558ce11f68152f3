// The options screen: what entering and leaving write, every handler, the
// confirmation box and the slider's round trip through the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Game/OptionsState.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/MessageBox.h"
#include "GraphicsEngine/Slider.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/ToggleButton.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/FlexFile.h"
#include "support/EventRecorder.h"
#include "support/MenuWorld.h"

namespace {

using HighScore = CSkyfendGameEngine::HighScore;

// Nine decimals show the binary error of a float, so two neighbouring floats in this range give
// different text. For example 0.53f becomes "0.529999971", the form the tests expect to find in
// options.flx.
std::string Fixed9(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", static_cast<double>(value));
    return text;
}

class OptionsStateTest : public testing::Test
{
protected:
    // The member initialisers have run by now, so m_screen was looked up before this first frame.
    OptionsStateTest() { m_world.Frame(); }  // the title

    CSkyfendGameEngine& Engine() { return m_world.Game(); }

    // The push is followed by one frame before the current state is checked. A failed ASSERT here
    // returns from the helper alone, so the calling test carries on after it.
    void Enter()
    {
        Engine().PushGameState("OptionsState");
        m_world.Frame();
        ASSERT_EQ(Engine().CurrentState(), m_screen);
    }

    void Leave()
    {
        Engine().PopGameState();
        m_world.Frame();
        ASSERT_EQ(Engine().CurrentState(), Engine().FindGameState("TitleScreen"));
    }

    // Whether any of the screen's own widgets is still in the tree.
    bool AnyWidgetShown() const
    {
        // A null entry is skipped in the loop below, so a widget that does not exist counts as not
        // shown.
        const std::shared_ptr<CWindow> widgets[] = {
            m_screen->m_background,      m_screen->m_sensitivitySlider, m_screen->m_sensitivityText,
            m_screen->m_soundToggle,     m_screen->m_soundText,         m_screen->m_vibrationToggle,
            m_screen->m_vibrationText,   m_screen->m_defaultsButton,    m_screen->m_clearScoresButton,
            m_screen->m_backButton};
        for (const auto& child : m_world.m_engine->m_window->m_children)
            for (const auto& widget : widgets)
                if (widget && child == widget)
                    return true;
        return false;
    }

    CFlexFile File(const std::string& name)
    {
        CFlexFile file;
        file.Load(m_world.m_docs.File(name));
        return file;
    }

    // Starting from "<missing>" keeps a lookup that writes nothing distinct from a key stored with
    // an empty value. The file is loaded afresh on each call, so the result reflects what is on
    // disk now.
    std::string Value(const std::string& fileName, const std::string& key)
    {
        std::string value = "<missing>";
        File(fileName).GetValue(key, value);
        return value;
    }

    // The centre follows the value as 54 + 212 * value, which the tests below rely on: 0.5 gives
    // 160 and 0.2 gives 96.4.
    float ThumbCentre() const
    {
        const CRectangle& thumb = m_screen->m_sensitivitySlider->m_thumbSprite->m_bounds;
        return thumb.m_x + thumb.m_width / 2.0f;
    }

    // Counts one part per box, the text window reading "Confirm", so the result equals the number
    // of boxes in the root. The && tests the dynamic_cast first, which is what makes the
    // static_cast after it valid; the bool then adds 0 or 1.
    int BoxPartsInRoot() const
    {
        int parts = 0;
        for (const auto& child : m_world.m_engine->m_window->m_children)
            parts += dynamic_cast<CTextWindow*>(child.get()) &&
                     static_cast<CTextWindow*>(child.get())->m_text == "Confirm";
        return parts;
    }

    void FillScores()
    {
        // All six scores differ, so a swapped or lost entry shows up: [0][0] is 900 and [1][2] is
        // 900 - 200 - 10 = 690.
        for (int d = 0; d < 2; ++d)
            for (int e = 0; e < 3; ++e)
                Engine().m_highScores[d][e] = HighScore{900 - 100 * e - 10 * d, 3, "Sat Dec 19 15:00:00 2026\n"};
        ASSERT_TRUE(Engine().SaveHighScores());
    }

    // Must stay declared before m_screen, whose initialiser calls into it. Members are destroyed
    // in reverse, so the screen pointer is released before the world goes.
    test::MenuWorld m_world;
    std::shared_ptr<COptionsState> m_screen =
        std::dynamic_pointer_cast<COptionsState>(m_world.Game().FindGameState("OptionsState"));
};

TEST_F(OptionsStateTest, BuildsItsWidgetsInOrder)
{
    // Set before entering, so that the two toggles must come up in different positions: sound off,
    // vibration on. A toggle that ignored the engine's option would be caught by the checks on
    // m_leftOn.
    Engine().m_soundEnabled = false;
    Enter();
    const CWindow::WindowList& children = m_world.Root().m_children;
    // The comparison is by pointer and covers the whole child list, so an extra, missing or
    // reordered window fails it. It also shows that none of the title's windows remain in the
    // root.
    std::vector<CWindow*> expected = {m_screen->m_background.get(),      m_screen->m_sensitivitySlider.get(),
                                      m_screen->m_sensitivityText.get(), m_screen->m_soundToggle.get(),
                                      m_screen->m_soundText.get(),       m_screen->m_vibrationToggle.get(),
                                      m_screen->m_vibrationText.get(),   m_screen->m_defaultsButton.get(),
                                      m_screen->m_clearScoresButton.get(), m_screen->m_backButton.get()};
    std::vector<CWindow*> actual;
    for (const auto& child : children)
        actual.push_back(child.get());
    EXPECT_EQ(actual, expected);

    EXPECT_EQ(m_screen->m_background->m_texture->GetName(), "MenuBackgroundAlt2.png");
    EXPECT_EQ(m_screen->m_sensitivitySlider->m_margin, 14.0f);
    EXPECT_FLOAT_EQ(ThumbCentre(), 160.0f);
    EXPECT_FALSE(m_screen->m_soundToggle->m_leftOn);
    EXPECT_TRUE(m_screen->m_vibrationToggle->m_leftOn);

    struct Label
    {
        CTextWindow* window;
        const char* text;
        float y;
    };
    for (const Label& label : {Label{m_screen->m_sensitivityText.get(), "Tilt Sensitivity", 78},
                               Label{m_screen->m_soundText.get(), "Sound", 152},
                               Label{m_screen->m_vibrationText.get(), "Vibration", 230}}) {
        EXPECT_EQ(label.window->m_text, label.text);
        EXPECT_EQ(label.window->m_bounds.m_x, 40);
        EXPECT_EQ(label.window->m_bounds.m_y, label.y);
        EXPECT_EQ(label.window->m_bounds.m_width, 256);
        EXPECT_EQ(label.window->m_fontName, "Military");
        EXPECT_EQ(label.window->m_fontSize, 26);
        EXPECT_EQ(label.window->m_alignment, CBitmappedFont::kAlignLeft);
        EXPECT_EQ(label.window->m_textColor, 0xC4C4C4C4u);
        EXPECT_EQ(label.window->m_topLeftColor, 0xC4000000u);
        EXPECT_EQ(label.window->m_bottomRightColor, 0xC4000000u);
    }

    // Restyled halves: the vibration toggle's "Off" does not rise.
    const CButton* halves[] = {m_screen->m_soundToggle->m_leftButton.get(),
                               m_screen->m_soundToggle->m_rightButton.get(),
                               m_screen->m_vibrationToggle->m_leftButton.get(),
                               m_screen->m_vibrationToggle->m_rightButton.get()};
    // Listed in the same order as halves: sound left, sound right, vibration left, vibration
    // right.
    const float rises[] = {-2, -2, -2, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(halves[i]->m_textPressedOffset.m_y, rises[i]) << i;
        EXPECT_EQ(halves[i]->m_textWindow->m_textColor, 0xC4FFFFFFu) << i;
        EXPECT_EQ(halves[i]->m_textWindow->m_topLeftColor, 0xC4000000u) << i;
        EXPECT_EQ(halves[i]->m_textWindow->m_bottomRightColor, 0xC4000000u) << i;
    }
    EXPECT_EQ(m_screen->m_defaultsButton->m_textWindow->m_text, "Defaults");
    EXPECT_EQ(m_screen->m_defaultsButton->m_bounds.m_y, 316);
    EXPECT_EQ(m_screen->m_clearScoresButton->m_textWindow->m_text, "Clear Scores");
    EXPECT_EQ(m_screen->m_clearScoresButton->m_bounds.m_y, 386);
}

TEST_F(OptionsStateTest, EveryHundredthSurvivesAVisit)
{
    // Most hundredths have no exact float, and entering drops decimals beyond the second. 0.29f is
    // really about 0.289999992, so cutting the exact product 28.9999992 down to 28 would lose a
    // step on each visit. Trying all 101 values guards against that.
    for (int k = 0; k <= 100; ++k) {
        Engine().m_tiltSensitivity = k / 100.0f;
        Enter();
        Leave();
        EXPECT_EQ(Value("options.flx", "TiltSensitivity"), Fixed9(k / 100.0f)) << k;
    }
}

TEST_F(OptionsStateTest, ExtraDecimalsAreDroppedOnEntry)
{
    Engine().m_tiltSensitivity = 0.537f;
    Enter();
    // 0.537 would round to 0.54, so this result proves that the digits are cut off rather than
    // rounded. The engine's value changes on entry already, before anything is saved.
    EXPECT_EQ(Engine().m_tiltSensitivity, 0.53f);
    Leave();
    EXPECT_EQ(Value("options.flx", "TiltSensitivity"), "0.529999971");
}

TEST_F(OptionsStateTest, LeavingAlwaysRewritesTheFourOptions)
{
    Engine().m_difficultyUnlocked = 2;
    // God mode is switched on to show that it is not saved: the key list below has no entry for
    // it.
    Engine().m_godMode = true;
    Enter();
    Leave();
    const CFlexFile file = File("options.flx");
    std::vector<std::string> keys;
    for (const auto& [key, value] : file.Values())
        keys.push_back(key);
    // The order matters in this comparison, so it also relies on Values() yielding the keys
    // alphabetically.
    EXPECT_EQ(keys, (std::vector<std::string>{"DifficultyUnlocked", "SoundEnabled", "TiltSensitivity",
                                              "VibrationEnabled"}));
    EXPECT_EQ(Value("options.flx", "DifficultyUnlocked"), "2");
    EXPECT_FALSE(AnyWidgetShown());
}

// One row of touches with the state expected afterwards. The toggled field is the sum of Toggled
// events from both toggles.
struct HandlerRow
{
    const char* name;
    std::vector<std::vector<float>> touches;  // phase (0 begin, 1 move, 3 end), x, y
    float tilt;
    bool sound;
    bool vibration;
    int toggled;
};

class OptionsHandlerTest : public OptionsStateTest, public testing::WithParamInterface<HandlerRow>
{
};

TEST_P(OptionsHandlerTest, ChangesTheOptionAtOnce)
{
    const HandlerRow& row = GetParam();
    // 0.3 differs from the default 0.5 and from both slider ends, so a row that expects 0.3 proves
    // the sensitivity was left alone.
    Engine().m_tiltSensitivity = 0.3f;
    Enter();
    std::vector<std::string> events;
    // The recorders are attached after entering, so what they count comes from the touches and not
    // from setting up the screen.
    test::EventRecorder soundToggled(events, "Toggled");
    test::EventRecorder vibrationToggled(events, "Toggled");
    soundToggled.Listen(*m_screen->m_soundToggle);
    vibrationToggled.Listen(*m_screen->m_vibrationToggle);

    for (const auto& touch : row.touches) {
        const char* event = touch[0] == 0 ? "TouchStart" : touch[0] == 1 ? "TouchMove" : "TouchEnd";
        m_world.Touch(event, touch[1], touch[2]);
    }
    EXPECT_EQ(Engine().m_tiltSensitivity, row.tilt);
    EXPECT_EQ(Engine().m_soundEnabled, row.sound);
    // The sound manager holds its own flag, which has to follow the engine's option straight away
    // rather than when the screen is left.
    EXPECT_EQ(m_world.m_sounds.Manager().m_enabled, row.sound);
    EXPECT_EQ(Engine().m_vibrationEnabled, row.vibration);
    EXPECT_FALSE(Engine().m_godMode);
    EXPECT_EQ(soundToggled.Count() + vibrationToggled.Count(), row.toggled);
}

// In the toggle rows x = 220 presses the right half (off) and x = 100 the left half (on). The
// drags end beyond the track, which runs from 54 to 266: x = 400 would give (400 - 54) / 212,
// about 1.63, and x = 0 about -0.25, so the value must be clamped to 1 and 0. The names become
// part of the test names, so they must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptionsHandlerTest,
    testing::Values(HandlerRow{"SoundOff", {{0, 220, 200}, {3, 220, 200}}, 0.3f, false, true, 1},
                    HandlerRow{"SoundOffThenOn", {{0, 220, 200}, {3, 220, 200}, {0, 100, 200}, {3, 100, 200}},
                               0.3f, true, true, 2},
                    HandlerRow{"VibrationOff", {{0, 220, 278}, {3, 220, 278}}, 0.3f, true, false, 1},
                    HandlerRow{"VibrationOffThenOn",
                               {{0, 220, 278}, {3, 220, 278}, {0, 100, 278}, {3, 100, 278}}, 0.3f, true, true, 2},
                    HandlerRow{"DragPastTheRightEnd", {{0, 160, 126}, {1, 400, 126}, {3, 400, 126}}, 1.0f, true,
                               true, 0},
                    HandlerRow{"DragPastTheLeftEnd", {{0, 160, 126}, {1, 0, 126}, {3, 0, 126}}, 0.0f, true, true,
                               0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsStateTest, DefaultsResetWithoutToggledOrFade)
{
    // Each option starts away from its default, so that the reset is visible. The unlocked
    // difficulty and the scores are set as well, because Defaults must leave those two untouched.
    Engine().m_tiltSensitivity = 0.2f;
    Engine().SetSoundEnabled(false);
    Engine().m_vibrationEnabled = false;
    Engine().m_godMode = true;
    Engine().m_difficultyUnlocked = 2;
    FillScores();
    Enter();
    m_world.Frames(16);  // the fade-in is over
    EXPECT_FLOAT_EQ(ThumbCentre(), 54 + 212 * 0.2f);
    std::vector<std::string> events;
    test::EventRecorder soundToggled(events, "Toggled");
    test::EventRecorder vibrationToggled(events, "Toggled");
    soundToggled.Listen(*m_screen->m_soundToggle);
    vibrationToggled.Listen(*m_screen->m_vibrationToggle);

    m_world.Tap(160, 341);
    EXPECT_EQ(Engine().m_tiltSensitivity, 0.5f);
    EXPECT_TRUE(Engine().m_soundEnabled);
    EXPECT_TRUE(m_world.m_sounds.Manager().m_enabled);
    EXPECT_TRUE(Engine().m_vibrationEnabled);
    EXPECT_FALSE(Engine().m_godMode);
    EXPECT_EQ(Engine().m_difficultyUnlocked, 2);
    EXPECT_EQ(Engine().m_highScores[0][0].m_score, 900);
    EXPECT_FLOAT_EQ(ThumbCentre(), 160.0f);
    EXPECT_TRUE(m_screen->m_soundToggle->m_leftOn);
    EXPECT_TRUE(m_screen->m_vibrationToggle->m_leftOn);
    // The toggles were moved to "on" by code, and that must not raise Toggled as a press by the
    // player does.
    EXPECT_EQ(soundToggled.Count() + vibrationToggled.Count(), 0);
    EXPECT_EQ(Engine().m_viewport->m_fadeLevel, 0.0f);
    // Leaving takes 15 frames of fade and one more to pop, so after 20 frames a wrongly started
    // exit would have changed the current state.
    m_world.Frames(20);
    EXPECT_EQ(Engine().CurrentState(), m_screen);
}

TEST_F(OptionsStateTest, SoundOffSilencesTheNextSounds)
{
    Enter();
    // Drops whatever was logged while entering, so that the exact comparison below sees this tap
    // alone.
    m_world.m_log.clear();
    m_world.Tap(220, 200);  // the press sound plays before the switch goes off
    // No release sound is in the list, because the switch is already off when the finger lifts.
    EXPECT_EQ(m_world.m_log, (std::vector<std::string>{"play buttonpress.wav"}));
    m_world.m_log.clear();
    m_world.Tap(160, 341);  // Defaults turns it back on after its press sound
    EXPECT_EQ(m_world.m_log, (std::vector<std::string>{"play buttonrelease.wav"}));
}

TEST_F(OptionsStateTest, NoKeepsTheScores)
{
    FillScores();
    // The file's raw text is kept, so that even a rewrite with different formatting would be
    // noticed after No.
    const std::string before = test::ReadFile(m_world.m_docs.File("highscores.flx"));
    Enter();
    m_world.Tap(160, 411);
    ASSERT_TRUE(m_screen->m_pMessageBox);
    EXPECT_EQ(m_screen->m_pMessageBox->m_titleText->m_textColor, 0xC4C4C4C4u);
    EXPECT_EQ(m_screen->m_pMessageBox->m_messageText->m_topLeftColor, 0xC4000000u);
    EXPECT_EQ(m_screen->m_pMessageBox->m_messageText->m_text, "Do you really want to clear the high score list?");
    EXPECT_EQ(m_screen->m_pMessageBox->m_yesButton->m_textWindow->m_textColor, 0xC4FFFFFFu);
    EXPECT_EQ(m_screen->m_pMessageBox->m_noButton->m_textWindow->m_bottomRightColor, 0xC4000000u);
    EXPECT_EQ(BoxPartsInRoot(), 1);

    // This point is over No but also within the height of Clear Scores beneath it. The count of 0
    // shows that the tap closed the box without opening another one.
    m_world.Tap(160, 405);
    EXPECT_EQ(BoxPartsInRoot(), 0);
    EXPECT_EQ(Engine().m_highScores[0][0].m_score, 900);
    EXPECT_EQ(Engine().m_highScores[1][2].m_score, 690);
    EXPECT_EQ(test::ReadFile(m_world.m_docs.File("highscores.flx")), before);
    EXPECT_EQ(Engine().m_viewport->m_fadeLevel, 0.0f);
}

TEST_F(OptionsStateTest, YesClearsBothTablesAndTheFile)
{
    FillScores();
    Enter();
    m_world.Tap(160, 411);
    // Yes, which lies above No in the box.
    m_world.Tap(160, 325);
    EXPECT_EQ(BoxPartsInRoot(), 0);
    for (const auto& table : Engine().m_highScores)
        for (const HighScore& entry : table) {
            EXPECT_EQ(entry.m_score, 0);
            EXPECT_EQ(entry.m_date, "");
        }
    const CFlexFile file = File("highscores.flx");
    // Two tables of three entries with three fields each make 2 * 3 * 3 = 18 keys. Clearing
    // therefore writes blank entries instead of removing the keys: six empty dates and twelve
    // zeros.
    EXPECT_EQ(file.Values().size(), 18u);
    for (const auto& [key, value] : file.Values()) {
        const bool date = key.find("_Date") != std::string::npos;
        EXPECT_EQ(value, date ? "" : "0") << key;
    }
}

TEST_F(OptionsStateTest, ASecondClearScoresReplacesTheBox)
{
    Enter();
    m_world.Tap(160, 411);
    // A weak pointer does not keep the box alive, so expired() below proves that the old box was
    // destroyed and not merely taken out of the tree.
    std::weak_ptr<CMessageBox> first = m_screen->m_pMessageBox;
    m_world.Tap(160, 433);  // below No, still on Clear Scores
    ASSERT_TRUE(m_screen->m_pMessageBox);
    EXPECT_TRUE(first.expired());
    // The five parts of exactly one box.
    const CMessageBox& box = *m_screen->m_pMessageBox;
    const CWindow* parts[] = {box.m_backdrop.get(), box.m_titleText.get(), box.m_messageText.get(),
                              box.m_yesButton.get(), box.m_noButton.get()};
    const CWindow::WindowList& children = m_world.Root().m_children;
    // The screen's ten widgets plus the five parts of one box; a leftover first box would make it
    // 20. The ASSERT also protects the step to the eleventh child, which is out of range in a
    // shorter list.
    ASSERT_EQ(children.size(), 15u);
    auto child = std::next(children.begin(), 10);
    for (const CWindow* part : parts)
        EXPECT_EQ((child++)->get(), part);
}

TEST_F(OptionsStateTest, BackWithTheBoxOpenTakesItDown)
{
    Engine().m_tiltSensitivity = 0.25f;
    FillScores();
    Enter();
    m_world.Tap(160, 411);
    m_world.Tap(242, 36);  // back, under the backdrop
    // The fade-out fills these 15 frames with the options still current; the pop comes on the
    // sixteenth.
    m_world.Frames(15);
    EXPECT_EQ(Engine().CurrentState(), m_screen);
    m_world.Frame();
    EXPECT_EQ(m_world.Stack(), (std::vector<std::string>{"TitleScreen"}));
    EXPECT_FALSE(m_screen->m_pMessageBox);
    EXPECT_EQ(BoxPartsInRoot(), 0);
    EXPECT_FALSE(AnyWidgetShown());
    EXPECT_EQ(m_world.Root().m_children.size(), 6u);  // the title's own
    // A count of 2 would mean that the options screen had left its own subscription behind and
    // would still react to later fades.
    EXPECT_EQ(Engine().SubscriberCount("FadeOutComplete"), 1u);  // the title's
    EXPECT_EQ(Engine().m_highScores[0][0].m_score, 900);
    // 0.25 has an exact float, so the text shows no rounding digits. Leaving through the open box
    // still saves the options.
    EXPECT_EQ(Value("options.flx", "TiltSensitivity"), "0.250000000");
}

}  // namespace

namespace {

// A screen that pushes the options at once (as the pause screen does) leaves
// the picture clear: the options appear without a fade-in and still fade out.
TEST(OptionsOverAnUnfadedScreen, AppearsAtOnceAndPopsBack)
{
    test::MenuWorld world({"Pause"});
    world.Frame();
    // Replaces the title instead of covering it, which is why the stack checked below holds just
    // two states, with the topmost first.
    world.Game().ChangeGameState("Pause");
    world.Frame();
    // Records into the world's own log, where the "enter Pause" entries counted at the end are
    // also found.
    test::EventRecorder fadeIn(world.m_log, "FadeInComplete");
    fadeIn.Listen(world.Game());
    world.Game().PushGameState("OptionsState");
    world.Frame();
    EXPECT_EQ(world.Stack(), (std::vector<std::string>{"OptionsState", "Pause"}));
    EXPECT_EQ(world.Game().m_viewport->m_fadeLevel, 0.0f);
    // Longer than the 16 frames a fade-in needs, so a count of 0 means that none ran, not that one
    // was still under way.
    world.Frames(20);
    EXPECT_EQ(fadeIn.Count(), 0);

    world.Tap(220, 278);  // vibration off
    world.Tap(242, 36);   // back
    world.Frames(15);
    EXPECT_EQ(world.Stack().front(), "OptionsState");
    // 1 is fully faded and 0 is clear. The picture is completely covered before the pop, so the
    // change of screen is not seen.
    EXPECT_EQ(world.Game().m_viewport->m_fadeLevel, 1.0f);
    world.Frame();
    EXPECT_EQ(world.Stack(), (std::vector<std::string>{"Pause"}));
    // Pause is entered once by ChangeGameState and again when the pop uncovers it.
    EXPECT_EQ(std::count(world.m_log.begin(), world.m_log.end(), "enter Pause"), 2);
    CFlexFile file;
    ASSERT_TRUE(file.Load(world.m_docs.File("options.flx")));
    // Starts as the opposite of the expected value, so the check below passes only if the file
    // really supplied false.
    bool vibration = true;
    EXPECT_TRUE(file.GetValue("VibrationEnabled", vibration));
    EXPECT_FALSE(vibration);
}

}  // namespace
