/*
 * Sets up the widget test surroundings: registers a sprite maker in the factory, gives the engine
 * a root window, and reads drawn texture names back from the viewport's log.
 */
#include "support/WidgetWorld.h"

#include "GraphicsEngine/Sprite.h"
#include "Utility/Factory.h"

namespace test {

WidgetWorld::WidgetWorld()
{
    g_factory.RegisterClass<CSprite, CSprite>("Sprite", [] { return new CSprite(CTemporaryWindow::kForever, 1.0f); });
    m_engine.m_window = std::make_shared<CWindow>();
    m_engine.m_window->SetBounds(0, 0, 320, 480);
}

// Runs before any member is destroyed, while the engine pointer and the fakes are still in place.
WidgetWorld::~WidgetWorld() { m_engine.m_window.reset(); }

std::vector<std::string> WidgetWorld::DrawnImages() const
{
    std::vector<std::string> names;
    // Matches only the overload logged under exactly this name; the UV, centred and plain ones are
    // left out.
    for (const ViewportCall& call : m_vp.m_calls)
        if (call.op == "DrawSprite")
            names.push_back(TextureName(call.ptrs[0]));
    return names;
}

}  // namespace test
