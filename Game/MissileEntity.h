#pragma once
#include <memory>

#include <boost/serialization/base_object.hpp>

#include "GameEngine/Entity.h"
#include "GraphicsEngine/MathTypes.h"

class CSceneNode;
class CCollisionNode;
class CParticleModule;
struct CollisionInfo;

// Missiles, warheads and bombs: every falling or flying threat to the gun.
// Guided kinds steer to m_target, bombs fall and tumble, a MIRV carrier
// splits into four warheads at height 400. Reaching the ground costs a life;
// one hit of the player's ray destroys it and scores.
//
// Creators: make_shared, set the name, Init, then m_vel and OnVelChanged,
// m_target, m_scoreValue (bombs also m_boxScale, m_accel, m_maxFallSpeed),
// then add it to the world.
class CMissileEntity : public CEntity
{
public:
    explicit CMissileEntity(bool mirv = false, bool bomb = false, bool icbm = false);
    // Takes its box out of the collision world when it is still there.
    ~CMissileEntity() override;

    // Model, box and smoke of the kind.
    void PreInit() override;
    bool Init(const CVector& pos, const CVector& size) override;
    bool DeInit() override;
    // False in the frame in which it leaves the world.
    bool Update(float dt) override;
    void Dump() override;
    void OnPosChanged() override;
    void OnVelChanged() override;
    bool IsEnemy() const override { return true; }

    // The shot's hit: explosion, score, sound, gone.
    void OnCollision(CollisionInfo& info);

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive & boost::serialization::base_object<CEntity>(*this);
    }

    bool m_isbomb;
    bool m_mirv;
    bool m_icbm;
    CVector m_target;
    float m_accel = 0.0f;
    float m_maxFallSpeed = 0.0f;
    float m_boxScale = 1.0f;
    CMatrix m_facing;
    std::shared_ptr<CSceneNode> m_mesh;
    std::shared_ptr<CCollisionNode> m_collisionNode;
    std::weak_ptr<CParticleModule> m_smoke;

private:
    // The carrier's four warheads and its explosion.
    void Split();
    // Explosion trail of the given life and size at m_pos.
    void Explode(float life, const CVector& size, int cols, int rows, float fps);
    // Off the scene, the collision world and the world; nothing may touch
    // this entity's members afterwards but the caller's own reference.
    void Leave();
};
