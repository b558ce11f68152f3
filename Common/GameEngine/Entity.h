#pragma once
#include <list>
#include <memory>
#include <string>

#include <boost/serialization/string.hpp>

#include "GameEngine/EntityModule.h"
#include "GraphicsEngine/MathTypes.h"

// A game object: position, velocity, size, rotation in degrees, a name, a
// score value and its behaviour modules. Always created with make_shared
// before Init, since PreInit may add modules.
class CEntity : public std::enable_shared_from_this<CEntity>
{
public:
    CEntity() = default;
    virtual ~CEntity() = default;
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    // Builds meshes, nodes and collision boxes.
    virtual void PreInit() {}
    // Sets position and size (velocity and angles stay), then PreInit.
    virtual bool Init(const CVector& pos, const CVector& size);
    virtual bool DeInit() { return false; }
    // Updates every module in order.
    virtual bool Update(float dt);
    virtual void Dump();
    virtual void OnPosChanged() {}
    virtual void OnVelChanged() {}
    virtual bool IsEnemy() const { return false; }

    // angle += degrees, then wrapped into 0..360 once each way (a step of
    // more than a full turn can stay outside).
    void RotateX(float degrees);
    void RotateY(float degrees);
    void RotateZ(float degrees);
    // Not wrapped.
    void SetRotateZ(float degrees) { m_rotZ = degrees; }
    // RotX * RotY * RotZ.
    void CalculateLocalRotation(CMatrix& out) const;
    // Appends the module, makes this entity its owner and calls its Init.
    void AddModule(const std::shared_ptr<CEntityModule>& module);

    // The saved-game form; modules and m_bSaving are not stored.
    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive & m_pos;
        archive & m_vel;
        archive & m_size;
        archive & m_rotX;
        archive & m_rotY;
        archive & m_rotZ;
        archive & m_name;
        archive & m_scoreValue;
    }

    CVector m_pos;
    CVector m_vel;
    CVector m_size;
    float m_rotX = 0.0f;
    float m_rotY = 0.0f;
    float m_rotZ = 0.0f;
    float m_scoreValue = 0.0f;
    std::string m_name;
    std::list<std::shared_ptr<CEntityModule>> m_modules;
    // Set by entities that go into a saved game.
    bool m_bSaving = false;
};
