/*
 * Keeps an entity's placement and rotation and drives the modules attached to it. Init stores
 * position and size, then hands over to the virtual PreInit; Update passes the frame time to the
 * modules in the order they were added. The angles stay plain numbers until CalculateLocalRotation
 * builds a matrix from them. An empty module, or adding one to an entity no shared pointer holds,
 * ends the process.
 */
#include "GameEngine/Entity.h"

#include <cstdio>
#include <cstdlib>

#include "Utility/Logging.h"

namespace {

[[noreturn]] void Fail(const char* message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

// 350 + 20 gives 370 and wraps to 10; 10 - 30 gives -20 and wraps to 340. Exactly 360 is kept.
void Rotate(float& angle, float degrees)
{
    angle += degrees;
    if (angle > 360.0f)
        angle -= 360.0f;
    if (angle < 0.0f)
        angle += 360.0f;
}

}  // namespace

bool CEntity::Init(const CVector& pos, const CVector& size)
{
    m_pos = pos;
    m_size = size;
    // Runs last so that an override finds the new position and size in place.
    PreInit();
    return true;
}

bool CEntity::Update(float dt)
{
    for (const std::shared_ptr<CEntityModule>& entry : m_modules) {
        if (!entry)
            Fail("CEntity::Update: empty module");
        // A module may add modules; the list keeps this entry valid.
        std::shared_ptr<CEntityModule> module = entry;
        module->Update(dt);
    }
    return true;
}

void CEntity::Dump()
{
    Logging::ConsoleLog(1, "CEntity(%s)::Dump\n", m_name.c_str());
    Logging::ConsoleLog(1, "m_pos: %.2f %.2f %.2f\n", m_pos.m_x, m_pos.m_y, m_pos.m_z);
    Logging::ConsoleLog(1, "m_size: %.2f %.2f %.2f\n", m_size.m_x, m_size.m_y, m_size.m_z);
    Logging::ConsoleLog(1, "rotXYZ: %.2f %.2f %.2f\n", m_rotX, m_rotY, m_rotZ);
}

void CEntity::RotateX(float degrees) { Rotate(m_rotX, degrees); }
void CEntity::RotateY(float degrees) { Rotate(m_rotY, degrees); }
void CEntity::RotateZ(float degrees) { Rotate(m_rotZ, degrees); }

void CEntity::CalculateLocalRotation(CMatrix& out) const
{
    CMatrix x, y, z;
    x.Identity();
    x.SetRotateX(m_rotX);
    y.Identity();
    y.SetRotateY(m_rotY);
    z.Identity();
    z.SetRotateZ(m_rotZ);
    out = x * y * z;
}

void CEntity::AddModule(const std::shared_ptr<CEntityModule>& module)
{
    if (!module)
        Fail("CEntity::AddModule: empty module");
    // Expired inside a constructor too, since no shared pointer holds the object yet.
    std::weak_ptr<CEntity> self = weak_from_this();
    if (self.expired())
        Fail("CEntity::AddModule: the entity is not held by a shared pointer");
    m_modules.push_back(module);
    // Set before Init so that the module can already reach its entity there.
    module->m_owner = self;
    module->Init();
}
