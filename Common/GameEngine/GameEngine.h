#pragma once
#include <memory>
#include <string>

#include "GameEngine/StateMachine.h"
#include "GraphicsEngine/MathTypes.h"

class CWindow;
class CViewport;
class CSceneNode;
class CCamera;
class CCollisionWorld;

// The record passed as the data pointer of "TouchStart", "TouchMove" and
// "TouchEnd": view points, origin top left, y down.
struct TouchInfo
{
    CPoint2D m_point;
    int m_tapCount = 0;
    int m_timestamp = 0;  // seconds, truncated
    int m_phase = 0;      // 0 begin, 1 move, 3 end
};

// The running engine: the screen state machine (and so the engine-wide
// publisher), owner of the root window, renderer, scene root, camera and
// collision world, and the per-frame update of everything not drawn.
class CGameEngine : public CStateMachine
{
public:
    CGameEngine() = default;
    virtual ~CGameEngine();

    virtual bool Init();
    virtual bool Update(float dt);
    virtual bool DeInit();
    virtual void RegisterClasses();
    // ctime form of the current local time, trailing "\n" included.
    virtual std::string GetDateTimeString();

    void UpdateFPS(float dt);
    void UpdateAccelerometer();

    void OnTouchStart(const std::string& arg, int a, int b, void* data);
    void OnTouchMove(const std::string& arg, int a, int b, void* data);
    void OnTouchEnd(const std::string& arg, int a, int b, void* data);

    std::shared_ptr<CWindow> m_window;
    std::shared_ptr<CViewport> m_viewport;
    std::shared_ptr<CSceneNode> m_scene;
    std::shared_ptr<CCamera> m_camera;
    std::shared_ptr<CCollisionWorld> m_collisionWorld;

    CVector m_rawAccel;
    CVector m_accel;
    CVector m_accelHistory[7];
    int m_accelIndex = 0;
    CVector m_accelCenter;

    float m_fps = 0.0f;
    double m_frameTimes[10] = {};
    int m_frameIndex = 0;
    float m_timeScale = 1.0f;
};

extern CGameEngine* g_pGameEngine;
