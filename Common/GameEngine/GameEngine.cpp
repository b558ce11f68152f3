/*
 * Builds the engine's root objects and runs the part of each frame that is not drawing. Window,
 * viewport, scene root and camera come from the class factory by name, so their names have to be
 * registered before Init. Update measures the frame rate, advances the current screen and its
 * queued transitions, then the viewport, accelerometer, sound and particles. Touch events arrive
 * through the publisher side of the global engine and are passed on to the root window.
 */
#include "GameEngine/GameEngine.h"

#include "Collision/CollisionWorld.h"
#include "GameEngine/ParticleManager.h"
#include "GraphicsEngine/BitmappedFont.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/FontManager.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/SkydomeNode.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/Viewport.h"
#include "GraphicsEngine/Window.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/DateTime.h"
#include "Utility/Factory.h"

CGameEngine* g_pGameEngine = nullptr;

// Releases in the reverse of the order Init created them. An object still held elsewhere outlives
// its reset.
CGameEngine::~CGameEngine()
{
    m_collisionWorld.reset();
    m_camera.reset();
    m_scene.reset();
    m_viewport.reset();
    m_window.reset();
}

bool CGameEngine::Init()
{
    m_window = g_factory.MustCreate<CWindow>("Window");
    m_window->SetBounds(0, 0, 320, 480);

    m_viewport = g_factory.MustCreate<CViewport>("Viewport");
    m_viewport->Init(0, 0, 320, 480);

    m_scene = g_factory.MustCreate<CSceneNode>("SceneNode");
    m_scene->m_name = "ROOT";
    m_scene->Init(CVector(0, 0, 0), CVector(10000, 10000, 10000));

    m_camera = g_factory.MustCreate<CCamera>("Camera");
    m_camera->m_position = CVector(0, 0, 0);
    m_camera->m_eye = m_camera->m_position;
    m_camera->m_target = CVector(0, -1, 0);

    m_collisionWorld = std::make_shared<CCollisionWorld>();
    m_collisionWorld->Init();

    g_fontManager.Init();

    // The subscriptions go through the global pointer but bind to this object. With the pointer
    // still null Init succeeds and no touches are delivered, so it has to be set first.
    if (g_pGameEngine) {
        g_pGameEngine->Subscribe("TouchStart", MakeDelegate<&CGameEngine::OnTouchStart>(this));
        g_pGameEngine->Subscribe("TouchMove", MakeDelegate<&CGameEngine::OnTouchMove>(this));
        g_pGameEngine->Subscribe("TouchEnd", MakeDelegate<&CGameEngine::OnTouchEnd>(this));
    }
    return true;
}

bool CGameEngine::Update(float dt)
{
    UpdateFPS(dt);
    UpdateGameState(dt);
    if (m_viewport)
        m_viewport->Update(dt);
    UpdateAccelerometer();
    if (g_soundManager)
        g_soundManager->Update(dt);
    // Comes after the screen update, so a puff emitted during that update already ages by this
    // frame's dt.
    g_particleManager.Update(dt);
    return false;
}

bool CGameEngine::DeInit() { return false; }

void CGameEngine::RegisterClasses()
{
    g_factory.RegisterClass<CWindow>("Window");
    g_factory.RegisterClass<CViewport>("Viewport");
    // The constructor takes arguments, so a creator function supplies them.
    g_factory.RegisterClass<CSprite, CSprite>("Sprite", [] { return new CSprite(CTemporaryWindow::kForever, 1.0f); });
    g_factory.RegisterClass<CSceneNode>("SceneNode");
    g_factory.RegisterClass<CMesh>("Mesh");
    g_factory.RegisterClass<CMeshNode>("MeshNode");
    g_factory.RegisterClass<CSkydomeNode>("SkydomeNode");
    g_factory.RegisterClass<CBitmappedFont>("Font");
}

std::string CGameEngine::GetDateTimeString() { return DateTime::CtimeText(DateTime::Now()); }

void CGameEngine::UpdateFPS(float dt)
{
    // A ring of the last ten frame times, overwriting the oldest. The sum is divided by ten even
    // while slots are still zero, so the rate starts too high: one frame of 0.02 s reads 500, ten
    // of them read 50.
    m_frameTimes[m_frameIndex] = dt;
    if (++m_frameIndex > 9)
        m_frameIndex = 0;
    float sum = 0.0f;
    for (double t : m_frameTimes)
        sum += static_cast<float>(t);
    m_fps = 1.0f / (sum / 10.0f);
}

void CGameEngine::UpdateAccelerometer()
{
    // A ring of seven samples; their mean smooths out jitter, and a sudden change takes seven
    // updates to show in full.
    m_accelHistory[m_accelIndex] = m_rawAccel;
    if (++m_accelIndex > 6)
        m_accelIndex = 0;
    CVector sum;
    for (const CVector& v : m_accelHistory) {
        sum.m_x += v.m_x;
        sum.m_y += v.m_y;
        sum.m_z += v.m_z;
    }
    m_accel = CVector(sum.m_x / 7.0f, sum.m_y / 7.0f, sum.m_z / 7.0f);
}

void CGameEngine::OnTouchStart(const std::string&, int, int, void* data)
{
    // The publisher passes an untyped pointer, which must be a TouchInfo; a null one is ignored.
    if (m_window && data)
        m_window->OnTouchStart(static_cast<TouchInfo*>(data)->m_point);
}

void CGameEngine::OnTouchMove(const std::string&, int, int, void* data)
{
    if (m_window && data)
        m_window->OnTouchMove(static_cast<TouchInfo*>(data)->m_point);
}

void CGameEngine::OnTouchEnd(const std::string&, int, int, void* data)
{
    if (m_window && data)
        m_window->OnTouchEnd(static_cast<TouchInfo*>(data)->m_point);
}
