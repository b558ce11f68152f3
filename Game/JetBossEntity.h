#pragma once
#include <array>
#include <memory>

#include <boost/serialization/base_object.hpp>

#include "Game/BossEntity.h"

class CBonusEntity;

// The fighter boss: faster passes with up to four wingmen, one missile per
// pass and a banked turn two seconds in, shared with the escort. It ignores
// every hit while a wingman still flies undamaged.
class CJetBossEntity : public CBossEntity
{
public:
    CJetBossEntity() = default;
    ~CJetBossEntity() override;

    void PreInit() override;
    bool Update(float dt) override;
    void OnCollision(CollisionInfo& info) override;
    void SetupBoss(int unused, float delay) override;
    void Respawn() override;
    void SetModel(const std::string& name) override;

    // Wingmen of this pass still alive and not diving.
    int GetNumWingmen() const;
    // Creates the escort of a pass around bearing angle; nothing when no
    // wingmen are left to bring.
    void SpawnWingmen(int angle, CVector velocity, bool veerDir);
    // Stores the velocity and turns the model along it.
    void SetVel(const CVector& velocity);

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive & boost::serialization::base_object<CEntity>(*this);
    }

    // Wingmen to bring at the next pass.
    int m_numWingmen = 0;
    std::array<std::weak_ptr<CBonusEntity>, 4> m_wingmen;

protected:
    void OnPassEnded() override;
    float DiveSpeed() const override;
    std::string ExplosionTexture() override;

private:
    void Veer(float dt);
};
