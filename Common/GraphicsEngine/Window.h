#pragma once
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsEngine/MathTypes.h"

class CViewport;

// A node of the 2D window tree, always held by a shared pointer. Bounds,
// alpha and angle move toward their targets at constant rates in Update;
// children are drawn in insertion order and offered touches last-added first.
//
// Walks over the children (update, draw, touches, de-initialisation) may
// remove windows from this one: during a walk a removal only marks the entry,
// walks skip marked entries, and marked entries leave m_children when the
// outermost walk ends.
class CWindow : public std::enable_shared_from_this<CWindow>
{
public:
    using WindowList = std::list<std::shared_ptr<CWindow>>;

    CWindow();
    virtual ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // A second Init de-initialises first.
    virtual bool Init();
    // De-initialises the children and lets them go (their parent links stay).
    virtual bool DeInit();
    virtual bool Update(float dt);
    // False (nothing drawn) when hidden; else the visible children.
    virtual bool Draw(CViewport* vp);
    // Sets alpha and its target: any alpha movement stops.
    virtual void SetAlpha(float a);
    virtual void OnMoved();
    // The point goes unchanged to the children, last added first, until one
    // takes it; no bounds test, and hidden children are asked too.
    virtual bool OnTouchStart(const CPoint2D& point);
    virtual bool OnTouchMove(const CPoint2D& point);
    virtual bool OnTouchEnd(const CPoint2D& point);

    // The window must already be owned by a shared pointer.
    void AddWindow(std::shared_ptr<CWindow> child);
    // The first entry that is child; the child keeps its parent link.
    void RemoveWindow(const std::shared_ptr<CWindow>& child);
    std::shared_ptr<CWindow> GetParent() const;

    // Stops any bounds movement (the speeds keep their values).
    void SetBounds(const CRectangle& r);
    void SetBounds(float x, float y, float width, float height);
    void SetTargetBounds(const CRectangle& target, float seconds);
    // A duration of 0 or less jumps straight to the target.
    void CalcBoundsSpeed(float seconds);
    void SetTargetAlpha(float alpha, float seconds);
    // Keeps the size and the target, then OnMoved.
    void MoveTo(float x, float y);
    // Half-open test on the parent-relative bounds.
    bool PointInBounds(const CPoint2D& p) const;
    // The bounds moved by every ancestor's origin.
    CRectangle GetScreenBounds() const;

    std::string m_name;
    WindowList m_children;
    std::weak_ptr<CWindow> m_parent;
    CRectangle m_bounds;
    CRectangle m_targetBounds;
    CRectangle m_boundsSpeed;
    float m_alpha = 1.0f;
    float m_targetAlpha = 1.0f;
    float m_alphaSpeed = 0.0f;
    float m_angle = 0.0f;
    float m_targetAngle = 0.0f;
    float m_angleSpeed = 0.0f;
    bool m_hidden = false;
    bool m_initialised = false;

protected:
    // Marks a walk over m_children; keeps the window alive while it lasts and
    // clears out removed entries when the outermost one ends.
    class ChildWalk
    {
    public:
        explicit ChildWalk(CWindow& window);
        ~ChildWalk();
        ChildWalk(const ChildWalk&) = delete;
        ChildWalk& operator=(const ChildWalk&) = delete;

    private:
        CWindow& m_window;
        std::shared_ptr<CWindow> m_keepAlive;
    };

    bool IsRemoved(WindowList::const_iterator entry) const;

private:
    bool RouteTouch(bool (CWindow::*handler)(const CPoint2D&), const CPoint2D& point);
    void DropEntry(WindowList::iterator entry);
    void PurgeRemoved();

    int m_walkDepth = 0;
    std::vector<WindowList::iterator> m_removed;
};
