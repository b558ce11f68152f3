#pragma once
#include "Game/BossEntity.h"

// The jet boss with its wingmen.
class CJetBossEntity : public CBossEntity
{
public:
    bool IsEnemy() const override { return true; }
};
