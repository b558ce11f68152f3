#pragma once
#include <memory>

#include <boost/serialization/base_object.hpp>

#include "GameEngine/Entity.h"
#include "GraphicsEngine/MathTypes.h"

class CSceneNode;
class CMissileEntity;

// The player's gun. It has no body: it turns the tilt into the camera's aim
// and keeps an arrow in front of the camera that points at the most urgent
// missile, coloured by that missile's height. During a boss finale it swings
// the view towards the dying boss instead.
class CGunnerEntity : public CEntity
{
public:
    CGunnerEntity();

    // Builds the arrow unless the scene root already holds one named "Arrow".
    bool Init(const CVector& pos, const CVector& size) override;
    bool DeInit() override;
    bool Update(float dt) override;

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive & boost::serialization::base_object<CEntity>(*this);
    }

    std::shared_ptr<CSceneNode> m_arrow;
    // Emptied at the start of every aiming pass.
    std::shared_ptr<CMissileEntity> m_arrowTarget;
    // The dying boss the view follows during a finale.
    std::weak_ptr<CEntity> m_lookTarget;
    // The aim point relative to the gun, about 5 units long.
    CVector m_lookDir;

private:
    // Points the arrow and returns its alpha.
    unsigned PointArrow(const CVector& aim);
};
