#pragma once
#include "GameEngine/Entity.h"

// Bombers, fighters, squadron members and wingmen.
class CBonusEntity : public CEntity
{
public:
    bool IsEnemy() const override { return true; }
};
