#pragma once
#include <list>
#include <memory>
#include <string>

class CEntity;

// The entities of the game, updated once per frame in insertion order.
// Entities may add or remove any entity (themselves included) during the
// update: an entity added while the walk has not passed the end yet is
// updated in the same frame, a removed one is not updated again.
class CWorld
{
public:
    CWorld() = default;
    virtual ~CWorld() = default;
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    // Clears the keep flag; returns false.
    virtual bool Init();
    // Empties the list (calls nothing on the entities); returns false.
    virtual bool DeInit();
    virtual bool Update(float dt);
    // Appends; duplicates are allowed.
    virtual void AddEntity(std::shared_ptr<CEntity> entity);
    // Removes the first entry holding that same object, if any.
    virtual void RemoveEntity(std::shared_ptr<CEntity> entity);
    // Empties the list without calling anything on the entities.
    virtual void ClearEntities();

    // The first entity with that name, or empty.
    std::shared_ptr<CEntity> FindEntity(const std::string& name) const;
    void PreInitAllEntities();
    // Drops every entity not marked for saving, calling nothing on them.
    void RemoveAllNonSaving();

    bool m_bKeepEntities = false;
    std::list<std::shared_ptr<CEntity>> m_entities;

private:
    using Iterator = std::list<std::shared_ptr<CEntity>>::iterator;

    // Erases one entry, stepping the walk's cursor past it first.
    Iterator Erase(Iterator entry);
    void EmptyList();

    bool m_walking = false;
    // The entry the running update goes on with.
    Iterator m_cursor;
};
