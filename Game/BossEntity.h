#pragma once
#include "GameEngine/Entity.h"

// The big bomber boss; also the base of the jet boss.
class CBossEntity : public CEntity
{
public:
    bool IsEnemy() const override { return true; }
};
