/*
 * Owns the entity list and walks it once per update while entities add and remove others. The walk
 * keeps its next entry in m_cursor, and removals go through Erase, which moves that cursor off a
 * dying entry. Emptying the list instead lowers m_walking, which tells the running Update to stop.
 * Code that changes m_entities directly during an update bypasses both protections.
 */
#include "GameEngine/World.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GameEngine/Entity.h"

namespace {

[[noreturn]] void Fail(const char* message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

}  // namespace

bool CWorld::Init()
{
    m_bKeepEntities = false;
    return false;
}

bool CWorld::DeInit()
{
    EmptyList();
    return false;
}

bool CWorld::Update(float dt)
{
    // An update started from inside an entity's update would lose the
    // outer walk's place.
    if (m_walking)
        return true;
    m_walking = true;
    Iterator entry = m_entities.begin();
    while (entry != m_entities.end()) {
        // Chosen before the update: an entity added by the last one in the list waits for the next
        // frame, because the cursor is already at the end.
        m_cursor = std::next(entry);
        // Keeps an entity that removes itself alive until its update returns.
        std::shared_ptr<CEntity> entity = *entry;
        if (!entity)
            Fail("CWorld::Update: empty entity");
        entity->Update(dt);
        // The cursor points into the cleared list here and must not be used. Entities added after
        // the clearing wait for the next update.
        if (!m_walking)
            break;  // the list was emptied
        entry = m_cursor;
    }
    m_walking = false;
    return true;
}

void CWorld::AddEntity(std::shared_ptr<CEntity> entity)
{
    if (!entity)
        Fail("CWorld::AddEntity: empty entity");
    m_entities.push_back(std::move(entity));
}

void CWorld::RemoveEntity(std::shared_ptr<CEntity> entity)
{
    for (Iterator entry = m_entities.begin(); entry != m_entities.end(); ++entry) {
        if (*entry == entity) {
            Erase(entry);
            return;
        }
    }
}

void CWorld::ClearEntities() { EmptyList(); }

std::shared_ptr<CEntity> CWorld::FindEntity(const std::string& name) const
{
    for (const std::shared_ptr<CEntity>& entity : m_entities) {
        if (entity && entity->m_name == name)
            return entity;
    }
    return nullptr;
}

void CWorld::PreInitAllEntities()
{
    // A copy of the list, so PreInit may add or remove entities. Added ones are not visited, and
    // removed ones still are.
    std::vector<std::shared_ptr<CEntity>> entities(m_entities.begin(), m_entities.end());
    for (const std::shared_ptr<CEntity>& entity : entities) {
        if (entity)
            entity->PreInit();
    }
}

void CWorld::RemoveAllNonSaving()
{
    Iterator entry = m_entities.begin();
    while (entry != m_entities.end()) {
        // Empty entries are dropped too.
        if (*entry && (*entry)->m_bSaving)
            ++entry;
        else
            entry = Erase(entry);
    }
}

CWorld::Iterator CWorld::Erase(Iterator entry)
{
    // With A updating and the cursor on B, removing B moves the cursor to C.
    if (m_walking && entry == m_cursor)
        ++m_cursor;
    return m_entities.erase(entry);
}

void CWorld::EmptyList()
{
    // Lowered before the entities are released, as the cursor is about to lose its entry.
    m_walking = false;
    m_entities.clear();
}
