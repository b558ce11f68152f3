/*
 * Draws one cached image over the window's screen rectangle, with lifetime and fading left to the
 * base class.
 */
#include "GraphicsEngine/Sprite.h"

#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "GraphicsEngine/Viewport.h"

CSprite::CSprite(float life, float fadeTime) : CTemporaryWindow(life, fadeTime) {}

CSprite::~CSprite() = default;

bool CSprite::Init() { return CTemporaryWindow::Init(); }

bool CSprite::DeInit() { return CTemporaryWindow::DeInit(); }

bool CSprite::Update(float dt) { return CTemporaryWindow::Update(dt); }

bool CSprite::Draw(CViewport* vp)
{
    // The children are drawn before the image, so it covers them.
    bool result = CWindow::Draw(vp);
    if (m_hidden)
        return false;
    CRectangle r = GetScreenBounds();
    // Made without a texture too: the renderer reports the missing image.
    if (vp)
        vp->DrawSprite(r, r, m_texture, m_alpha, m_angle, CViewport::kBlendAlpha, 0xFFFFFFFF);
    return result;
}

bool CSprite::Load(const std::string& name)
{
    m_texture = g_textureManager.FindTexture(name);
    // Replaces the position as well as the size, so bounds of the caller's own must be set after
    // Load; without a texture the old bounds stay.
    if (m_texture)
        SetBounds(0.0f, 0.0f, static_cast<float>(m_texture->GetWidth()), static_cast<float>(m_texture->GetHeight()));
    return true;
}

bool CSprite::Create(int width, int height)
{
    (void)width;
    (void)height;
    return false;
}
