/*
 * Keeps three typed lists beside the base world's entity list, so that missiles, bonuses and
 * bosses can be walked without casting every entity. Adding and removing sort an entity by its
 * dynamic type and then pass it on to CWorld. The typed lists own their entries, so an entity left
 * in one would stay alive after the base list dropped it.
 */
#include "Game/SkyfendWorld.h"

#include <algorithm>

#include "Game/BonusEntity.h"
#include "Game/BossEntity.h"
#include "Game/MissileEntity.h"
#include "GameEngine/Entity.h"

namespace {

// Takes out one occurrence at most and does nothing when the entity is not listed.
void RemoveFirst(std::list<std::shared_ptr<CEntity>>& list, const std::shared_ptr<CEntity>& entity)
{
    auto found = std::find(list.begin(), list.end(), entity);
    if (found != list.end())
        list.erase(found);
}

}  // namespace

CSkyfendWorld::~CSkyfendWorld()
{
    m_bosses.clear();
    m_bonuses.clear();
    m_missiles.clear();
}

void CSkyfendWorld::AddEntity(std::shared_ptr<CEntity> entity)
{
    if (entity) {
        if (dynamic_cast<CMissileEntity*>(entity.get()))
            m_missiles.push_back(entity);
        if (dynamic_cast<CBonusEntity*>(entity.get()))
            m_bonuses.push_back(entity);
        if (dynamic_cast<CBossEntity*>(entity.get()))
            m_bosses.push_back(entity);
    }
    // The pointer is moved last, because the casts above still need it.
    CWorld::AddEntity(std::move(entity));
}

void CSkyfendWorld::RemoveEntity(std::shared_ptr<CEntity> entity)
{
    if (entity) {
        if (dynamic_cast<CMissileEntity*>(entity.get()))
            RemoveFirst(m_missiles, entity);
        if (dynamic_cast<CBonusEntity*>(entity.get()))
            RemoveFirst(m_bonuses, entity);
        if (dynamic_cast<CBossEntity*>(entity.get()))
            RemoveFirst(m_bosses, entity);
    }
    CWorld::RemoveEntity(std::move(entity));
}

void CSkyfendWorld::ClearEntities()
{
    m_missiles.clear();
    m_bonuses.clear();
    m_bosses.clear();
    CWorld::ClearEntities();
}

bool CSkyfendWorld::AnyEnemiesLeft() const
{
    // Null entries are skipped, and a world without entities answers false.
    return std::any_of(m_entities.begin(), m_entities.end(),
                       [](const std::shared_ptr<CEntity>& e) { return e && e->IsEnemy(); });
}
