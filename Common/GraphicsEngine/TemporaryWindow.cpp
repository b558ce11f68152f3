/*
 * Counts a window's life down, then its fade, and finally takes it out of its parent, with a hook
 * called at the end of either phase.
 */
#include "GraphicsEngine/TemporaryWindow.h"

CTemporaryWindow::CTemporaryWindow(float life, float fadeTime) : m_life(life), m_fadeTime(fadeTime) {}

CTemporaryWindow::~CTemporaryWindow() = default;

bool CTemporaryWindow::Init() { return CWindow::Init(); }

void CTemporaryWindow::OnKilled() {}

void CTemporaryWindow::OnDead() {}

bool CTemporaryWindow::Update(float dt)
{
    CWindow::Update(dt);
    // An exact comparison works because the constant is stored unchanged and never counted down.
    if (m_life == kForever)
        return true;

    if (m_life > 0.0f) {
        m_life -= dt;
        if (m_life <= 0.0f) {
            m_life = 0.0f;
            m_fadeLeft = m_fadeTime;
            OnKilled();
            return false;
        }
    }

    if (m_fadeLeft > 0.0f) {
        // Held here so that nothing below runs on a freed window.
        std::shared_ptr<CWindow> self = weak_from_this().lock();
        // The seconds left serve directly as alpha: a fade of 0.5 s with steps of 0.1 starts at
        // 0.5, then 0.4.
        SetAlpha(m_fadeLeft);
        {
            ChildWalk walk(*this);
            for (auto it = m_children.begin(); it != m_children.end(); ++it)
                if (!IsRemoved(it))
                    (*it)->SetAlpha(m_fadeLeft);
        }
        m_fadeLeft -= dt;
        if (m_fadeLeft <= 0.0f) {
            m_fadeLeft = 0.0f;
            OnDead();
            // Looked up after OnDead, so the parent is the one in force once that hook has run.
            if (std::shared_ptr<CWindow> parent = GetParent())
                if (self)
                    parent->RemoveWindow(self);
            return false;
        }
    }
    return true;
}
