#pragma once
#include <memory>

class CEntity;

// A behaviour component of an entity, updated with it.
class CEntityModule
{
public:
    virtual ~CEntityModule() = default;

    virtual bool Init() { return true; }
    virtual bool DeInit() { return true; }
    virtual void Update(float dt) { (void)dt; }

    // Set by CEntity::AddModule.
    std::weak_ptr<CEntity> m_owner;
};
