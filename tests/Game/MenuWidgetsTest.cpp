// The standard menu widgets: what each builder makes, how a rebuild replaces
// the previous visit's widget, the teardown and the fade helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/MenuWidgets.h"
#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "support/WidgetDescription.h"
#include "support/WidgetWorld.h"

namespace {

using Lines = std::vector<std::string>;

// OnPressed and OnFade are public because each TEST_F is a derived class, and C++ does not let it
// form a pointer to a protected member through the base class name.
class MenuWidgetsTest : public testing::Test
{
public:
    MenuWidgetsTest()
    {
        // The engine uses the world's viewport without owning it.
        m_world.m_engine.m_viewport = std::shared_ptr<CViewport>(std::shared_ptr<CViewport>(), &m_world.m_vp);
    }
    // Runs before m_world is destroyed, so the engine has let go of the viewport by then.
    ~MenuWidgetsTest() override { m_world.m_engine.m_viewport.reset(); }

    // Writes to the same log as the sounds, which makes their order visible. The text arrives
    // empty here, so the expected entry is "handler " with its trailing space.
    void OnPressed(const std::string& text, int, int, void*) { m_world.m_log.push_back("handler " + text); }
    // One counter serves both fade directions.
    void OnFade(const std::string&, int, int, void*) { ++m_fades; }

protected:
    // The press of a button's centre through the root window.
    void Tap(float x, float y)
    {
        // Goes in at the root, so the button must be attached there and lie under the point to
        // hear it.
        m_world.Root().OnTouchStart(CPoint2D(x, y));
        m_world.Root().OnTouchEnd(CPoint2D(x, y));
    }

    test::WidgetWorld m_world;
    int m_fades = 0;
};

// What MenuButton must make from row 180, label "Go", size 28 and label offset 12; the rest is the
// builder's standard.
const char* const kStandardButton =
    "button 40,180,240,50 enabled=1 images=MenuButtonNormal.png,MenuButtonPressed.png,MenuButtonDisabled.png"
    "@0,0,240,50 sounds=buttonpress.wav,buttonrelease.wav label \"Go\" Military 28 at 0,12,240,50 align=2 "
    "colour=C4FFFFFF copies=C4000000,C4000000 offset=2 font=null pressed=0,-2";

TEST_F(MenuWidgetsTest, EachBuilderMakesItsStandardWidgetOnTheRoot)
{
    std::shared_ptr<CSprite> background;
    std::shared_ptr<CTextWindow> title;
    std::shared_ptr<CButton> button;
    std::shared_ptr<CButton> back;
    MenuBackground(background, "MenuBackgroundAlt2.png");
    // The callback sets just the text and the size. Alignment 0, the white colour and the two copy
    // colours in the expected line are what MenuText leaves when the caller says nothing.
    MenuText(title, CRectangle(0, 30, 320, 160), [](CTextWindow& text) {
        text.m_text = "Title";
        text.m_fontSize = 48;
    });
    MenuButton(button, 180, "Go", 28, 12, MakeDelegate<&MenuWidgetsTest::OnPressed>(this));
    BackButton(back, MakeDelegate<&MenuWidgetsTest::OnPressed>(this));

    EXPECT_EQ(test::DescribeChildren(m_world.Root()),
              (Lines{"sprite \"MenuBackgroundAlt2.png\" 0,0,320,480 life=-999.9",
                     "text \"Title\" Military 48 0,30,320,160 align=0 colour=FFFFFFFF copies=00FFFFFF,FF000000 "
                     "offset=2 font=null",
                     kStandardButton,
                     "button 210,4,64,64 enabled=1 images=back.png,back.png,back.png@0,0,64,64 sounds=none,none "
                     "no label"}));
    // The link must hold both ways: the root lists the child and the child names the root as its
    // parent.
    for (const auto& child : m_world.Root().m_children)
        EXPECT_EQ(child->GetParent().get(), &m_world.Root());
}

// The plate at 40,180 has its centre at 160,205. The back button's tap adds only a handler entry,
// since it has no sounds.
TEST_F(MenuWidgetsTest, ButtonsReachTheirHandlerAndOnlyTheStandardOneSounds)
{
    std::shared_ptr<CButton> button;
    std::shared_ptr<CButton> back;
    MenuButton(button, 180, "Go", 28, 12, MakeDelegate<&MenuWidgetsTest::OnPressed>(this));
    BackButton(back, MakeDelegate<&MenuWidgetsTest::OnPressed>(this));
    Tap(160, 205);
    Tap(242, 36);
    EXPECT_EQ(m_world.m_log, (Lines{"play buttonpress.wav", "handler ", "play buttonrelease.wav", "handler "}));
}

TEST_F(MenuWidgetsTest, ARebuildReplacesThePreviousWidget)
{
    std::shared_ptr<CButton> button;
    MenuButton(button, 180, "Go", 28, 12, MakeDelegate<&MenuWidgetsTest::OnPressed>(this));
    // Keeps the first button alive, so the second cannot get the same address and the comparison
    // below means something.
    std::shared_ptr<CButton> first = button;
    MenuButton(button, 180, "Go", 28, 12, MakeDelegate<&MenuWidgetsTest::OnPressed>(this));
    EXPECT_NE(button, first);
    EXPECT_EQ(test::DescribeChildren(m_world.Root()), (Lines{kStandardButton}));

    // A widget already torn down (detached, parent link kept) is rebuilt the same way.
    TearDownMenu({button});
    MenuButton(button, 180, "Go", 28, 12, MakeDelegate<&MenuWidgetsTest::OnPressed>(this));
    EXPECT_EQ(test::DescribeChildren(m_world.Root()), (Lines{kStandardButton}));
    Tap(160, 205);
    // Three buttons have been built at this place, yet one tap gives one set of entries.
    EXPECT_EQ(m_world.m_log, (Lines{"play buttonpress.wav", "handler ", "play buttonrelease.wav"}))
        << "the old buttons hear nothing";
}

// Covers a widget that was never built as well: the null pointer in the list must be skipped.
TEST_F(MenuWidgetsTest, TeardownDeinitialisesAndDetachesAndMayRunTwice)
{
    std::shared_ptr<CSprite> background;
    std::shared_ptr<CButton> button;
    std::shared_ptr<CButton> never;
    MenuBackground(background, "MenuBackground.png");
    MenuButton(button, 100, "Play", 32, 10, MakeDelegate<&MenuWidgetsTest::OnPressed>(this));
    // De-initialising a window lets its children go.
    background->AddWindow(std::make_shared<CWindow>());
    button->AddWindow(std::make_shared<CWindow>());
    TearDownMenu({background, never, button});
    EXPECT_TRUE(m_world.Root().m_children.empty());
    EXPECT_TRUE(background->m_children.empty());
    EXPECT_TRUE(button->m_children.empty());
    // A screen may be left twice, so a second teardown must cope with widgets that are already
    // detached.
    TearDownMenu({background, never, button});
    EXPECT_TRUE(m_world.Root().m_children.empty());
    ASSERT_TRUE(background && button) << "the members keep their objects";
}

// Follows one fade in each direction from the helper to the subscribed delegate.
TEST_F(MenuWidgetsTest, FadeHelpersUseTheEnginePublisherAndViewport)
{
    const FastDelegate4 fade = MakeDelegate<&MenuWidgetsTest::OnFade>(this);
    SubscribeMenuFades(fade, fade);
    EXPECT_EQ(m_world.m_engine.SubscriberCount("FadeInComplete"), 1u);
    EXPECT_EQ(m_world.m_engine.SubscriberCount("FadeOutComplete"), 1u);

    MenuFadeOut();
    EXPECT_EQ(m_world.m_vp.m_fadeState, CViewport::kFadeOut);
    EXPECT_FLOAT_EQ(m_world.m_vp.m_fadeRate, 4.0f);
    // At a rate of 4 a second, a tick of 0.25 seconds finishes the fade at once and publishes its
    // completion one time.
    m_world.m_vp.FadeTick(0.25f);
    EXPECT_EQ(m_fades, 1);
    MenuFadeIn();
    EXPECT_EQ(m_world.m_vp.m_fadeState, CViewport::kFadeIn);
    m_world.m_vp.FadeTick(0.25f);
    EXPECT_EQ(m_fades, 2);

    UnsubscribeMenuFades(fade, fade);
    // A repeat with nothing left to remove must do no harm.
    UnsubscribeMenuFades(fade, fade);
    EXPECT_EQ(m_world.m_engine.SubscriberCount("FadeInComplete"), 0u);
    EXPECT_EQ(m_world.m_engine.SubscriberCount("FadeOutComplete"), 0u);
}

TEST(MenuWidgetsDeathTest, NoRunningEngineStopsWithAMessage)
{
    // Takes the running engine away for this test alone; the guard restores the pointer at the
    // end.
    test::ScopedGlobal<CGameEngine*> none(g_pGameEngine, nullptr);
    std::shared_ptr<CSprite> background;
    EXPECT_DEATH(MenuBackground(background, "MenuBackground.png"), "Menu screens need a running engine");
}

}  // namespace
