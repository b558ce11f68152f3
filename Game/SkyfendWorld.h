#pragma once
#include <list>
#include <memory>

#include "GameEngine/World.h"

class CEntity;

// The game's world: the entity list plus typed lists of the live missiles,
// aircraft and bosses, kept in step by AddEntity and RemoveEntity.
class CSkyfendWorld : public CWorld
{
public:
    CSkyfendWorld() = default;
    ~CSkyfendWorld() override;

    void AddEntity(std::shared_ptr<CEntity> entity) override;
    void RemoveEntity(std::shared_ptr<CEntity> entity) override;
    // Empties the typed lists, then the entity list.
    void ClearEntities() override;

    // True when any entity answers IsEnemy.
    bool AnyEnemiesLeft() const;

    std::list<std::shared_ptr<CEntity>> m_missiles;
    std::list<std::shared_ptr<CEntity>> m_bonuses;
    std::list<std::shared_ptr<CEntity>> m_bosses;
};
