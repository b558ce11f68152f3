/*
 * Moves, draws and passes touches through a tree of windows. Update, Draw, DeInit and RouteTouch
 * each open a ChildWalk before stepping over m_children, and its depth count decides whether
 * DropEntry erases at once or leaves a mark for PurgeRemoved. The marks are list iterators, so
 * m_children has to stay a container whose iterators survive insertions and the removal of other
 * entries. Movement works in two stages: the target setters store a target and a speed, and Update
 * applies them by dt.
 */
#include "GraphicsEngine/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Moves value toward target; clamps only in the direction of the speed.
void Approach(float& value, float target, float speed, float dt)
{
    // Lets a speed left over from a finished move stay set without effect.
    if (value == target)
        return;
    value += speed * dt;
    // From 9 toward 10 at speed 20, a dt of 0.1 reaches 11 and is cut to 10. A speed pointing away
    // from the target also lands on it at once.
    if ((speed > 0.0f && value > target) || (speed < 0.0f && value < target))
        value = target;
}
}  // namespace

CWindow::ChildWalk::ChildWalk(CWindow& window) : m_window(window), m_keepAlive(window.weak_from_this().lock())
{
    ++m_window.m_walkDepth;
}

CWindow::ChildWalk::~ChildWalk()
{
    // m_keepAlive is released only after this body, so the purge runs while the window still
    // exists.
    if (--m_window.m_walkDepth == 0)
        m_window.PurgeRemoved();
}

CWindow::CWindow() = default;
CWindow::~CWindow() = default;

bool CWindow::IsRemoved(WindowList::const_iterator entry) const
{
    // Compares list positions, not windows, so a child added twice can have one entry marked and
    // the other live.
    return std::find(m_removed.begin(), m_removed.end(), entry) != m_removed.end();
}

void CWindow::DropEntry(WindowList::iterator entry)
{
    if (m_walkDepth > 0) {
        m_removed.push_back(entry);
        return;
    }
    // The child may go with its entry; let it go after the list is whole.
    std::shared_ptr<CWindow> leaving = std::move(*entry);
    m_children.erase(entry);
}

void CWindow::PurgeRemoved()
{
    // Splicing moves the entries without destroying any child. They are let go at the end of the
    // scope, when m_children and m_removed are consistent again, since a child's destructor may
    // call back into this window.
    WindowList leaving;
    for (WindowList::iterator entry : m_removed)
        leaving.splice(leaving.end(), m_children, entry);
    m_removed.clear();
}

bool CWindow::Init()
{
    // DeInit does not clear the flag, so Init after an explicit DeInit runs it once more;
    // overrides must tolerate that.
    if (m_initialised)
        DeInit();
    m_initialised = true;
    return true;
}

bool CWindow::DeInit()
{
    ChildWalk walk(*this);
    for (auto it = m_children.begin(); it != m_children.end();) {
        // The call below may remove this child or its successor; both entries stay in the list
        // while the walk is open, so next remains valid.
        auto next = std::next(it);
        if (!IsRemoved(it)) {
            std::shared_ptr<CWindow> child = *it;
            child->DeInit();
        }
        it = next;
    }
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (!IsRemoved(it))
            m_removed.push_back(it);
    return true;
}

bool CWindow::Update(float dt)
{
    Approach(m_alpha, m_targetAlpha, m_alphaSpeed, dt);
    Approach(m_angle, m_targetAngle, m_angleSpeed, dt);
    Approach(m_bounds.m_x, m_targetBounds.m_x, m_boundsSpeed.m_x, dt);
    Approach(m_bounds.m_y, m_targetBounds.m_y, m_boundsSpeed.m_y, dt);
    Approach(m_bounds.m_width, m_targetBounds.m_width, m_boundsSpeed.m_width, dt);
    Approach(m_bounds.m_height, m_targetBounds.m_height, m_boundsSpeed.m_height, dt);

    // The successor is taken first: a child appended by the last child is
    // not updated until the next frame.
    ChildWalk walk(*this);
    for (auto it = m_children.begin(); it != m_children.end();) {
        auto next = std::next(it);
        if (!IsRemoved(it)) {
            std::shared_ptr<CWindow> child = *it;
            child->Update(dt);
        }
        it = next;
    }
    return true;
}

bool CWindow::Draw(CViewport* vp)
{
    if (m_hidden)
        return false;
    ChildWalk walk(*this);
    for (auto it = m_children.begin(); it != m_children.end();) {
        auto next = std::next(it);
        // Checking the child here keeps an overridden Draw from running at all while that child is
        // hidden.
        if (!IsRemoved(it) && !(*it)->m_hidden) {
            std::shared_ptr<CWindow> child = *it;
            child->Draw(vp);
        }
        it = next;
    }
    return true;
}

void CWindow::SetAlpha(float a)
{
    m_alpha = a;
    m_targetAlpha = a;
}

void CWindow::OnMoved() {}

bool CWindow::RouteTouch(bool (CWindow::*handler)(const CPoint2D&), const CPoint2D& point)
{
    ChildWalk walk(*this);
    // A child appended during the walk lands behind the iterator and is not offered this touch.
    auto it = m_children.end();
    while (it != m_children.begin()) {
        --it;
        if (IsRemoved(it))
            continue;
        std::shared_ptr<CWindow> child = *it;
        // The member pointer names a virtual method, so the child's own override is called.
        if (((*child).*handler)(point))
            return true;
    }
    return false;
}

bool CWindow::OnTouchStart(const CPoint2D& point) { return RouteTouch(&CWindow::OnTouchStart, point); }
bool CWindow::OnTouchMove(const CPoint2D& point) { return RouteTouch(&CWindow::OnTouchMove, point); }
bool CWindow::OnTouchEnd(const CPoint2D& point) { return RouteTouch(&CWindow::OnTouchEnd, point); }

void CWindow::AddWindow(std::shared_ptr<CWindow> child)
{
    if (!child)
        return;
    // Empty while a constructor runs, so children have to be added later, for example in Init.
    std::shared_ptr<CWindow> self = weak_from_this().lock();
    if (!self) {
        std::fprintf(stderr, "CWindow::AddWindow: window \"%s\" is not owned by a shared pointer\n", m_name.c_str());
        std::fflush(stdout);
        std::abort();
    }
    // The link is weak; a strong one would make parent and child keep each other alive.
    child->m_parent = self;
    m_children.push_back(std::move(child));
}

void CWindow::RemoveWindow(const std::shared_ptr<CWindow>& child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        // Skipping marked entries lets a second removal during one walk reach the next entry for
        // the same child.
        if (*it == child && !IsRemoved(it)) {
            DropEntry(it);
            return;
        }
    }
}

std::shared_ptr<CWindow> CWindow::GetParent() const { return m_parent.lock(); }

void CWindow::SetBounds(const CRectangle& r)
{
    m_bounds = r;
    m_targetBounds = r;
}

void CWindow::SetBounds(float x, float y, float width, float height) { SetBounds(CRectangle(x, y, width, height)); }

void CWindow::SetTargetBounds(const CRectangle& target, float seconds)
{
    m_targetBounds = target;
    CalcBoundsSpeed(seconds);
}

void CWindow::CalcBoundsSpeed(float seconds)
{
    // Written this way so that NaN also jumps, and zero is never divided by.
    if (!(seconds > 0.0f)) {
        m_bounds = m_targetBounds;
        m_boundsSpeed = CRectangle(0, 0, 0, 0);
        return;
    }
    // All four parts arrive together: x going from 0 to 100 in 2 s gets speed 50, or 5 for a dt of
    // 0.1.
    m_boundsSpeed = CRectangle((m_targetBounds.m_x - m_bounds.m_x) / seconds,
                               (m_targetBounds.m_y - m_bounds.m_y) / seconds,
                               (m_targetBounds.m_width - m_bounds.m_width) / seconds,
                               (m_targetBounds.m_height - m_bounds.m_height) / seconds);
}

void CWindow::SetTargetAlpha(float alpha, float seconds)
{
    m_targetAlpha = alpha;
    if (!(seconds > 0.0f)) {
        m_alpha = alpha;
        m_alphaSpeed = 0.0f;
        return;
    }
    // Measured from the current alpha, so a new target during a fade causes no jump: 0.25 to 1 in
    // 0.5 s gives 1.5 per second.
    m_alphaSpeed = (alpha - m_alpha) / seconds;
}

void CWindow::MoveTo(float x, float y)
{
    // The speeds stay too, so a nonzero one pulls the window back to its target in Update;
    // SetBounds places it for good.
    m_bounds.m_x = x;
    m_bounds.m_y = y;
    OnMoved();
}

bool CWindow::PointInBounds(const CPoint2D& p) const { return m_bounds.PointInBounds(p); }

CRectangle CWindow::GetScreenBounds() const
{
    CRectangle r = m_bounds;
    // Recurses up to the root: a child at (5, 5) in a root window at (10, 20) gives (15, 25). A
    // removed child keeps its parent link and still counts that origin while the parent lives.
    if (std::shared_ptr<CWindow> parent = GetParent()) {
        CRectangle origin = parent->GetScreenBounds();
        r.m_x += origin.m_x;
        r.m_y += origin.m_y;
    }
    return r;
}
