#include "GraphicsEngine/Slider.h"

#include <cmath>
#include <cstdio>

#include "GraphicsEngine/Sprite.h"
#include "Utility/Factory.h"
#include "Utility/Logging.h"

namespace {
constexpr float kThumbWidth = 16.0f;

std::shared_ptr<CSprite> MakeImage(const std::string& file, const CRectangle& rect)
{
    std::shared_ptr<CSprite> sprite = g_factory.MustCreate<CSprite>("Sprite");
    sprite->Load(file);
    sprite->SetBounds(rect);
    sprite->Init();
    return sprite;
}

// Whole hundredths. The small nudge keeps a position that is meant to be a
// whole hundredth (0.1 comes out of the float arithmetic as 0.0999999866)
// from losing one; it only moves finger positions within a few ten-thousandths
// of a point from a step.
int Percentage(float position)
{
    float scaled = position * 100.0f + 1e-4f;
    if (!(scaled > 0.0f))  // also NaN
        return 0;
    if (scaled >= 100.0f)
        return 100;
    return static_cast<int>(scaled);
}
}  // namespace

CSlider::CSlider() = default;
CSlider::~CSlider() = default;

bool CSlider::Init()
{
    CWindow::Init();
    const CRectangle& b = m_bounds;
    m_trackSprite = MakeImage(m_trackImage, b);
    m_thumbSprite = MakeImage(m_thumbImage, CRectangle(b.m_x, b.m_y + 0.05f * b.m_height, kThumbWidth,
                                                       0.9f * b.m_height));
    return true;
}

bool CSlider::DeInit()
{
    CWindow::DeInit();
    return true;
}

bool CSlider::Draw(CViewport* vp)
{
    if (m_hidden)
        return false;
    if (m_trackSprite)
        m_trackSprite->Draw(vp);
    if (m_thumbSprite)
        m_thumbSprite->Draw(vp);
    return CWindow::Draw(vp);
}

bool CSlider::OnTouchStart(const CPoint2D& p)
{
    if (!PointInBounds(p))
        return false;
    m_dragging = true;
    MoveThumb(p);
    return true;
}

bool CSlider::OnTouchMove(const CPoint2D& p)
{
    if (m_dragging)
        MoveThumb(p);
    return false;
}

bool CSlider::OnTouchEnd(const CPoint2D&)
{
    m_dragging = false;
    return false;
}

void CSlider::MoveThumb(const CPoint2D& p)
{
    // A "SliderMoved" handler may drop the last reference to this slider.
    auto keep = weak_from_this().lock();
    if (!m_thumbSprite) {
        Logging::ConsoleLog(3, "CSlider::MoveThumb: the slider has no thumb before Init\n");
        return;
    }
    const float x = m_bounds.m_x;
    const float w = m_bounds.m_width;
    const float m = m_margin;
    const float half = m_thumbSprite->m_bounds.m_width / 2.0f;

    // Lower bound first; written so that NaN ends up on the lower bound.
    float left = p.m_x - half;
    const float lowest = x - half + m;
    const float highest = x + w - half - m;
    left = left >= lowest ? left : lowest;
    left = left <= highest ? left : highest;
    m_thumbSprite->MoveTo(left, m_thumbSprite->m_bounds.m_y);

    const float travel = w - 2.0f * m;
    float position = travel > 0.0f ? (left + half - m - x) / travel : 0.0f;
    if (!std::isfinite(position))
        position = 0.0f;
    std::printf("Sending slider pos %.2f\n", position);
    PostEvent("SliderMoved", "", Percentage(position), 0, nullptr);
}

void CSlider::SetSliderPos(float position)
{
    if (!std::isfinite(position))
        position = 0.0f;
    std::printf("SetSliderPos %.2f\n", position);
    if (!m_thumbSprite) {
        Logging::ConsoleLog(3, "CSlider::SetSliderPos called before Init\n");
        return;
    }
    const float m = m_margin;
    MoveThumb(CPoint2D(m_bounds.m_x + m + position * (m_bounds.m_width - 2.0f * m), 0.0f));
}
