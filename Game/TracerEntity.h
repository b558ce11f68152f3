#pragma once
#include <memory>

#include <boost/serialization/base_object.hpp>

#include "GameEngine/Entity.h"

class CLinesNode;

// The visible streak of one shot: a yellow line flying along the shot at
// 2000 units per second for half a second. It takes no part in hit tests.
class CTracerEntity : public CEntity
{
public:
    CTracerEntity();

    // dir: the unit direction of flight.
    bool Init(const CVector& pos, const CVector& dir) override;
    bool DeInit() override;
    // False in the frame in which it removes itself.
    bool Update(float dt) override;
    void OnPosChanged() override;

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive & boost::serialization::base_object<CEntity>(*this);
    }

    float m_life = 0.5f;
    CVector m_dir;
    std::shared_ptr<CLinesNode> m_lines;
};
