/*
 * Launches the game, feeds smoothed tilt readings to the engine and supplies the steps that take
 * everything down again. The launch registers classes, starts sound and background loading, makes
 * the window, initialises the engine and only then connects the view, touches and accelerometer to
 * it. The shutdown steps are callbacks, one per stage, working on the same globals: the engine
 * object, the sound manager and the caches. A launch that fails midway can leave some of these
 * null, so several steps test before they touch anything.
 */
#include "Game/Classes/SkyfendAppDelegate.h"

#include <SDL.h>

#include <cstdio>

#include "ALSoundEngine/ALSoundManager.h"
#include "ALSoundEngine/SoundEngine.h"
#include "Collision/CollisionWorld.h"
#include "Game/SkyfendGameEngine.h"
#include "GameEngine/ParticleManager.h"
#include "GraphicsEngine/FontManager.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/TextureManager.h"
#include "GraphicsEngine/Viewport.h"
#include "GraphicsEngine/Window.h"
#include "IPhoneGraphicsEngine/IPhoneRegistration.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "Platform/ScreenScale.h"
#include "Platform/Shell.h"
#include "SoundEngine/SoundManager.h"

CSkyfendGameEngine g_skyfendGameEngine;

// The save callback and some of the steps capture this, so the object must stay at one address.
// Steps() only builds lambdas here; nothing is torn down during construction.
SkyfendAppDelegate::SkyfendAppDelegate(Platform::Shell& shell, const std::string& dataFolder)
    : m_shell(shell), m_dataFolder(dataFolder), m_terminator([this] { applicationWillTerminate(); }, Steps())
{
}

// The accelerometer's callback captures this, so it is cleared before the object goes.
SkyfendAppDelegate::~SkyfendAppDelegate() { m_shell.SharedAccelerometer().setDelegate({}); }

bool SkyfendAppDelegate::applicationDidFinishLaunching()
{
    // 1. There is no status bar to hide on the desktop.
    g_skyfendGameEngine.RegisterClasses();
    RegisterIPhoneGraphicsEngineClasses(m_dataFolder);

    auto* soundManager = new ALSoundManager;
    g_soundManager = soundManager;
    // The audio device opens while the window and its GL context are made.
    soundManager->StartInit();
    // So do the images' decoding and the models' and sounds' reading.
    g_skyfendGameEngine.StartWarmups();

    mainView = MainView::initWithNibName(m_shell.GetClock(), Platform::WindowScale());
    // Comes before the null check, so the audio start begun above is finished even when the window
    // fails.
    soundManager->FinishInit();
    if (!mainView) {
        g_skyfendGameEngine.DropWarmups();
        return false;
    }
    mainView->viewDidLoad();

    g_skyfendGameEngine.Init();

    // A null m_viewport fails this cast just as another renderer type does, and either ends the
    // launch.
    auto* viewport = dynamic_cast<IPhoneViewport*>(g_skyfendGameEngine.m_viewport.get());
    if (!viewport) {
        std::fflush(stdout);
        std::fprintf(stderr, "The renderer registered as \"Viewport\" is not the OpenGL ES one\n");
        return false;
    }
    viewport->m_glView = mainView->glView();
    mainView->glView()->initWithViewport(viewport, g_skyfendGameEngine.m_window.get(), g_pGameEngine,
                                         g_skyfendGameEngine.m_scene.get());
    m_shell.Touches().SetView(mainView->glView(), mainView->scale());

    // 9. No orientation notifications: the window never turns.
    accel[0] = accel[1] = accel[2] = 0.0;
    std::printf("Initializing accel\n");
    Platform::Accelerometer& accelerometer = m_shell.SharedAccelerometer();
    accelerometer.setUpdateInterval(0.025);
    accelerometer.setDelegate([this](const Platform::Acceleration& reading) { accelerometerDidAccelerate(reading); });
    return true;
}

void SkyfendAppDelegate::applicationWillResignActive()
{
    // Null until the launch has made mainView, and again after the context step.
    if (GLView* view = glView())
        view->setAnimationInterval(0.2);
}

void SkyfendAppDelegate::applicationDidBecomeActive()
{
    if (GLView* view = glView())
        view->setAnimationInterval(1.0 / 60);
}

void SkyfendAppDelegate::applicationWillTerminate()
{
    ++m_saves;
    g_skyfendGameEngine.SaveGameState();
}

void SkyfendAppDelegate::accelerometerDidAccelerate(const Platform::Acceleration& reading)
{
    const double value[3] = {reading.x, reading.y, reading.z};
    // From rest, a steady reading of 1 gives 0.1, 0.19, then 0.271. At one reading per 25 ms,
    // reaching 90 % takes 22 readings, a little over half a second.
    for (int i = 0; i < 3; ++i)
        accel[i] = value[i] * 0.1 + accel[i] * 0.9;
    // The filter keeps running without an engine; only the hand-over is skipped.
    if (g_pGameEngine)
        g_pGameEngine->m_rawAccel = CVector(static_cast<float>(accel[0]), static_cast<float>(accel[1]),
                                            static_cast<float>(accel[2]));
}

Platform::ShutdownSteps SkyfendAppDelegate::Steps()
{
    Platform::ShutdownSteps steps;
    // Readings, touches and frames stop here, so that none of them reaches a view or engine part
    // that a later stage destroys.
    steps.timer = [this] {
        m_shell.SharedAccelerometer().setDelegate({});
        m_shell.Touches().SetView(nullptr, 1);
        if (GLView* view = glView())
            view->stopAnimation();
    };
    steps.particles = [] { g_particleManager.Clear(); };
    steps.entities = [] {
        g_skyfendGameEngine.ReleaseGame();
        // The screens hold entities and windows of their own.
        g_skyfendGameEngine.m_eventQueue.clear();
        g_skyfendGameEngine.m_stateStack.clear();
        g_skyfendGameEngine.m_states.clear();
    };
    steps.collision = [] {
        if (g_skyfendGameEngine.m_collisionWorld)
            g_skyfendGameEngine.m_collisionWorld->Shutdown();
    };
    steps.caches = [] {
        g_skyfendGameEngine.DropWarmups();
        g_meshManager.Clear();
        g_textureManager.Release();
        // What still holds textures: the fonts, the scene, the sky and the windows.
        g_fontManager.m_fonts.clear();
        if (g_skyfendGameEngine.m_viewport) {
            g_skyfendGameEngine.m_viewport->m_skyNode.reset();
            g_skyfendGameEngine.m_viewport->ClearDrawList();
        }
        g_skyfendGameEngine.m_scene.reset();
        g_skyfendGameEngine.m_window.reset();
    };
    steps.sound = [] {
        // The device closes (waiting for its mixer) while the window goes.
        SoundEngine_StartTeardown();
        delete g_soundManager;
        // PlaySound and the driver's state line test this pointer, so it must not be left
        // dangling.
        g_soundManager = nullptr;
    };
    steps.context = [this] {
        m_shell.CloseDevices();
        // The viewport holds a plain pointer to the view that mainView owns, so it is cleared
        // before mainView goes.
        if (g_skyfendGameEngine.m_viewport)
            if (auto* viewport = dynamic_cast<IPhoneViewport*>(g_skyfendGameEngine.m_viewport.get()))
                viewport->m_glView = nullptr;
        mainView.reset();
        SDL_Quit();
        SoundEngine_FinishTeardown();
    };
    return steps;
}
