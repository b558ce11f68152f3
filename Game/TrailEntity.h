#pragma once
#include <memory>
#include <string>

#include <boost/serialization/base_object.hpp>

#include "GameEngine/Entity.h"

class CQuadNode;

// A camera-facing textured quad that grows, sinks and fades over its life,
// then leaves the world: explosions and smoke puffs. Users add it to the
// world, then call Init, SetTexture and SetUVAnim in that order.
class CTrailEntity : public CEntity
{
public:
    explicit CTrailEntity(float life = 1.0f);

    // size holds the quad's half extents (x = 0: it lies in the y-z plane).
    bool Init(const CVector& pos, const CVector& size) override;
    bool DeInit() override;
    // False in the frame in which it removes itself.
    bool Update(float dt) override;

    void SetTexture(const std::string& name);
    // No animation for 0 columns.
    void SetUVAnim(int cols, int rows, float fps);

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive & boost::serialization::base_object<CEntity>(*this);
    }

    float m_life;
    float m_lifeLeft;
    std::shared_ptr<CQuadNode> m_quad;
};
