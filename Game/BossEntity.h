#pragma once
#include <memory>
#include <string>

#include <boost/serialization/base_object.hpp>

#include "Collision/CollisionNode.h"
#include "GameEngine/Entity.h"
#include "GraphicsEngine/MathTypes.h"

class CSceneNode;

// The big bomber boss, and the base of the jet boss. It makes passes from
// random bearings on the 750 circle toward the gun, bombing overhead, hides
// beyond 850 and comes back a second later, until two stocks of hits send it
// into a smoking dive and destroy it. Create it, call SetupBoss, then add it
// to the world.
class CBossEntity : public CEntity
{
public:
    CBossEntity();
    ~CBossEntity() override;

    void PreInit() override;
    bool Init(const CVector& pos, const CVector& size) override;
    bool DeInit() override;
    // Always true. Stops the program when SetupBoss has not run.
    bool Update(float dt) override;
    void OnPosChanged() override;
    void OnVelChanged() override;
    bool IsEnemy() const override { return true; }

    // The box's delegate: a subclass's override is the one that runs.
    virtual void OnCollision(CollisionInfo& info);
    // The int is not used; the spawner passes 0 and a delay of 0.1.
    virtual void SetupBoss(int unused, float delay);
    // Starts a pass.
    virtual void Respawn();
    // Loads and attaches the model node, hidden.
    virtual void SetModel(const std::string& name);
    void ArmMissile(bool mirv);
    void ArmBombs(float rate);
    void SetVeeringDir(bool side);
    void SetHitPoints(int first, int second);
    std::shared_ptr<CSceneNode> GetNode() const { return m_mesh; }
    bool IsDying() const { return m_dying; }

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive & boost::serialization::base_object<CEntity>(*this);
    }

    // While above 0 the boss waits hidden for its next pass.
    float m_respawnTimer = 0.0f;
    float m_respawnDelay = 0.0f;
    bool m_armedMissile = false;
    bool m_missileIsMirv = false;
    bool m_armedBombs = false;
    bool m_bombSoundPlayed = false;
    float m_bombRate = 0.0f;
    float m_bombTimer = 0.0f;
    float m_veerTimer = 0.0f;
    bool m_veering = false;
    bool m_veerDir = false;
    float m_bankLeft = 0.0f;
    int m_maxHitPoints = 1;
    int m_hitPoints = 1;
    int m_hitPoints2 = 1;
    bool m_dying = false;
    CMatrix m_facing;
    std::shared_ptr<CSceneNode> m_mesh;
    std::shared_ptr<CCollisionNode> m_collisionNode;
    float m_smokeTimer = 0.0f;

protected:
    // PreInit with the given model.
    void Build(const std::string& model);
    // Attaches a loaded model node at m_pos with that size and scale, hidden.
    void AttachModel(const std::string& name, const CVector& size);
    // Init at the waiting point, model scale and skin, first wait of delay.
    void PrepareFirstPass(const CVector& size, const CVector& scale, const std::string& skin, float delay);
    // Tints the model's first mesh, when it has one.
    void Reskin(const std::string& texture);
    // Places the boss on the 750 circle at a drawn bearing, level at its
    // height; returns the bearing in whole degrees.
    int PlaceOnCircle();
    // The velocity of a pass from m_pos towards the axis above the gun.
    CVector PassVelocity(float speed) const;

    // Stops the program when SetupBoss has not run.
    void RequireSetup() const;
    // Update's steps, shared with the jet boss. Waiting counts the pause
    // down and starts the pass: true while waiting (nothing else runs).
    bool Waiting(float dt);
    // Moves; true when the pass has just ended (the boss hid).
    bool FlyAndCheckBounds(float dt);
    // True when the dive went below the ground limit and the boss left.
    bool Crashed();
    void FireMissileOverGun(float scoreValue);
    void DropBombsOverGun(float dt);
    void Smoke(float dt, const std::string& texture, float behind, float size, float distance);
    void ApplyRotation();
    // Called when the boss hides beyond the pass bounds.
    virtual void OnPassEnded() {}

    // The two stages of hits, with the subclass's dive speed and explosion.
    void TakeHit();
    virtual float DiveSpeed() const;
    virtual std::string ExplosionTexture();

    void Leave();

private:
    bool m_setUp = false;
};
