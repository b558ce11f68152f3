#pragma once
#include <memory>
#include <string>

#include <boost/serialization/base_object.hpp>

#include "Collision/CollisionNode.h"
#include "GameEngine/Entity.h"
#include "GraphicsEngine/MathTypes.h"

class CSceneNode;

// Bombers, fighters, squadron members and the jet boss's wingmen: straight
// flight across the play area, one missile or a string of bombs over the
// gun, a slow banked turn for fighters, then a burning dive once shot and
// destruction after a second stock of hits. The spawner sets the fields in
// this order: SetModel, m_scoreValue, the hit points, ArmBombs or
// ArmMissile, Init, m_veerDir and m_veerTimer, m_vel with OnVelChanged,
// then the world's AddEntity.
class CBonusEntity : public CEntity
{
public:
    CBonusEntity();
    ~CBonusEntity() override;

    void PreInit() override;
    using CEntity::Init;
    virtual bool Init(const CVector& pos, const CVector& size, const CVector& scale);
    bool DeInit() override;
    // Always true.
    bool Update(float dt) override;
    void OnPosChanged() override;
    void OnVelChanged() override;
    bool IsEnemy() const override { return true; }
    virtual bool IsDying() { return m_dying; }

    void ArmMissile(bool mirv);
    void ArmBombs(float rate);
    // Before Init.
    void SetModel(const std::string& name) { m_model = name; }
    void OnCollision(CollisionInfo& info);

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive & boost::serialization::base_object<CEntity>(*this);
    }

    CVector m_modelScale{2.0f, 2.0f, 2.0f};
    bool m_armedMissile = false;
    bool m_missileIsMirv = false;
    // A bomber: also picks the dive speed and the smoke offset.
    bool m_armedBombs = false;
    bool m_bombSoundPlayed = false;
    float m_bombRate = 0.0f;
    float m_bombTimer = 0.0f;
    float m_veerTimer = 0.0f;
    bool m_veering = false;
    // Side of the turn: true turns towards positive angles.
    bool m_veerDir = false;
    float m_bankLeft = 0.0f;
    int m_hitPoints = 1;
    // Kept for reference; the aircraft never reads it.
    int m_maxHitPoints = 1;
    int m_hitPoints2 = 1;
    bool m_dying = false;
    CMatrix m_facing;
    std::shared_ptr<CSceneNode> m_mesh;
    std::shared_ptr<CCollisionNode> m_collisionNode;
    float m_smokeTimer = 0.0f;
    std::string m_model;

private:
    bool OutsideArea() const;
    void FireMissileOverGun();
    void DropBombsOverGun(float dt);
    void Veer(float dt);
    void Smoke(float dt);
    // Explosion and sound of a completed stage.
    void StageExplosion();
    void Leave();
};
