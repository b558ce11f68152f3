#pragma once
#include "GameEngine/Entity.h"

// Missiles, warheads and bombs: every falling or flying threat to the gun.
class CMissileEntity : public CEntity
{
public:
    bool IsEnemy() const override { return true; }
};
