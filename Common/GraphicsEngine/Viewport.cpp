/*
 * Keeps a depth-sorted queue of scene nodes and a whole-screen fade level, and leaves the drawing
 * operations empty for a renderer to override. QueueNodeForDraw asks the virtual CalculateDepth
 * for a key, and DrawDrawList later passes the surviving nodes to DrawQueuedNode and closes with
 * EndDrawList. The queue lasts until ClearDrawList, so it has to be cleared before the next
 * frame's nodes are queued or the old ones are drawn again. The fade only tracks a level and posts
 * events; nothing here paints it.
 */
#include "GraphicsEngine/Viewport.h"

#include <cmath>
#include <limits>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/SceneNode.h"

CViewport::CViewport() = default;

CViewport::~CViewport() = default;

bool CViewport::Init(int, int, int, int) { return false; }

void CViewport::Update(float dt)
{
    if (m_camera)
        m_camera->Update(dt);
    FadeTick(dt);
}

void CViewport::DrawRectangle(const CRectangle&, unsigned, float) {}
void CViewport::DrawSprite(const CRectangle&, const CRectangle&, const std::shared_ptr<CTexture>&, float, float,
                           kBlendMode, unsigned)
{
}
void CViewport::DrawSprite(const CRectangle&, const CRectangle&, const CRectangle&, const std::shared_ptr<CTexture>&,
                           float, float, kBlendMode, unsigned)
{
}
void CViewport::DrawSprite(const CPoint2D&, const CPoint2D&, const CRectangle&, const std::shared_ptr<CTexture>&,
                           float, float, kBlendMode, unsigned)
{
}
void CViewport::DrawTextTexture(const CRectangle&, const CRectangle&, const std::shared_ptr<CTexture>&, float, float,
                                unsigned)
{
}
void CViewport::DrawSprite(const CRectangle&, const std::shared_ptr<CTexture>&) {}
void CViewport::DrawSprite(const CRectangle&, const std::shared_ptr<CTexture>&, float) {}

void CViewport::EnableComponent(kRenderingComponent) {}
void CViewport::DisableComponent(kRenderingComponent) {}
void CViewport::Enable(kRenderState) {}
void CViewport::Disable(kRenderState) {}

void CViewport::ApplyTexture(const std::shared_ptr<CTexture>&) {}
void CViewport::ApplyMaterial(const std::shared_ptr<CMaterial>&) {}
void CViewport::ApplyColor(unsigned) {}
void CViewport::ApplyVertexBuffer(const float*) {}
void CViewport::ApplyNormalBuffer(const float*) {}
void CViewport::ApplyUVBuffer(const float*) {}
void CViewport::ApplyColorBuffer(const unsigned*) {}
void CViewport::ApplyBillboardMatrix() {}

void CViewport::PushTransform(const CVector&, const CMatrix&, const CVector&) {}
void CViewport::PushMatrix(const CMatrix&) {}
void CViewport::PopTransform() {}

void CViewport::DrawTriangles(unsigned, const unsigned short*) {}
void CViewport::DrawLines(unsigned, const float*, int) {}

namespace {
// A duration of 0 or less (or NaN) completes at the next tick, even with dt 0.
float FadeRate(float seconds)
{
    // Half a second gives a rate of 2, so a tick of 0.25 s moves the level by 0.5.
    return seconds > 0.0f ? 1.0f / seconds : std::numeric_limits<float>::infinity();
}

void PostFadeEvent(const char* name)
{
    // Without an engine the event is dropped, but the fade still completes.
    if (g_pGameEngine)
        g_pGameEngine->PostEvent(name, "", 0, 0, nullptr);
}
}  // namespace

void CViewport::FadeOut(float seconds)
{
    // This early return posts nothing, so a caller must not wait for "FadeOutComplete" when the
    // screen is already black.
    if (m_fadeLevel == 1.0f)
        return;
    m_fadeState = kFadeOut;
    // A fade always runs its full length from clear: started at level 0.4, it first jumps back to
    // 0.
    m_fadeLevel = 0.0f;
    m_fadeRate = FadeRate(seconds);
}

void CViewport::FadeIn(float seconds)
{
    if (m_fadeLevel == 0.0f)
        return;
    m_fadeState = kFadeIn;
    m_fadeLevel = 1.0f;
    m_fadeRate = FadeRate(seconds);
}

void CViewport::FadeTick(float dt)
{
    if (m_fadeState == kFadeOut) {
        m_fadeLevel += dt * m_fadeRate;
        // Written so that a NaN level (0 x infinity) completes too.
        if (!(m_fadeLevel < 1.0f)) {
            // The exact 1 matters, because FadeOut compares with it for equality. All three fields
            // settle before the event, so a fade-in started by the handler is not overwritten
            // afterwards.
            m_fadeLevel = 1.0f;
            m_fadeState = kFadeNone;
            m_fadeRate = 0.0f;
            PostFadeEvent("FadeOutComplete");
        }
    }
    // Read again: a "FadeOutComplete" handler may have started a fade-in.
    if (m_fadeState == kFadeIn) {
        // A fade-in begun by that handler gets this tick's whole dt: lasting 0.5 s with dt 0.1, it
        // goes from 1 to 0.8 at once. A fade-out begun from "FadeInComplete" waits for the next
        // tick.
        m_fadeLevel -= dt * m_fadeRate;
        if (!(m_fadeLevel > 0.0f)) {
            m_fadeLevel = 0.0f;
            m_fadeState = kFadeNone;
            m_fadeRate = 0.0f;
            PostFadeEvent("FadeInComplete");
        }
    }
}

// With every depth equal, nodes are drawn in the order they were queued.
float CViewport::CalculateDepth(const std::shared_ptr<CSceneNode>&) { return 0.0f; }

bool CViewport::ScreenToWorld(const CVector&, CVector&) { return false; }

CMatrix CViewport::GetProjectionMatrix() { return CMatrix(); }

CMatrix CViewport::GetWorldMatrix() { return CMatrix(); }

void CViewport::UpdateMatrices() {}

void CViewport::ClearDrawList() { m_drawList.clear(); }

void CViewport::QueueNodeForDraw(const std::shared_ptr<CSceneNode>& node)
{
    // The depth is taken once, here; moving the node or the camera afterwards does not reorder the
    // queue.
    float depth = CalculateDepth(node);
    // NaN would break the set's ordering; such a node is drawn last.
    if (std::isnan(depth))
        depth = -std::numeric_limits<float>::infinity();
    m_drawList.insert(QueueNode{depth, node});
}

void CViewport::DrawDrawList()
{
    // A node's Draw must not call ClearDrawList, which would invalidate this loop's iterator;
    // queueing another node leaves it valid.
    for (const QueueNode& entry : m_drawList) {
        // Held across the draw so the node outlives its own Draw.
        std::shared_ptr<CSceneNode> node = entry.m_node.lock();
        // Tested at draw time, so a node hidden after it was queued is still skipped.
        if (node && !node->m_hidden)
            DrawQueuedNode(*node);
    }
    // Reached even when no node was drawn, which lets a renderer that gathers entries submit its
    // last batch here.
    EndDrawList();
}

void CViewport::DrawQueuedNode(CSceneNode& node) { node.Draw(this, false); }

void CViewport::EndDrawList() {}

std::shared_ptr<CCamera> CViewport::GetActiveCamera() const { return m_camera; }
