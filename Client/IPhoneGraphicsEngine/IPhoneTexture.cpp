/*
 * Wraps a GL texture that Load creates, optionally from an image that Prepare decoded earlier.
 * Without a texture the size, coordinate and ID getters return 0.
 */
#include "IPhoneGraphicsEngine/IPhoneTexture.h"

#include "IPhoneGraphicsEngine/Texture2D.h"

IPhoneTexture::IPhoneTexture() = default;

// Defined here because the unique_ptr needs the complete Texture2D to delete it.
IPhoneTexture::~IPhoneTexture() = default;

bool IPhoneTexture::Load(const std::string& name)
{
    // An empty m_preparedName equals no string, so without a Prepare the image is decoded now.
    if (m_preparedName == name) {
        m_texture = Texture2D::InitWithImage(std::move(m_prepared), name, m_preparedReason);
    } else {
        m_texture = Texture2D::InitWithImage(name);
    }
    // A decoded image serves one Load at most; loading another name discards it too.
    m_preparedName.reset();
    m_prepared.reset();
    if (!m_texture)
        return false;
    m_name = name;
    return true;
}

void IPhoneTexture::Prepare(const std::string& name)
{
    m_prepared = DecodeTextureImage(name, m_preparedReason);
    // Set even when decoding fails, so Load passes on the stored reason instead of decoding again.
    m_preparedName = name;
}

bool IPhoneTexture::New(int width, int height)
{
    (void)width, (void)height;
    return false;
}

int IPhoneTexture::GetWidth() { return m_texture ? static_cast<int>(m_texture->contentSize().width) : 0; }

int IPhoneTexture::GetHeight() { return m_texture ? static_cast<int>(m_texture->contentSize().height) : 0; }

float IPhoneTexture::GetMaxS() { return m_texture ? m_texture->maxS() : 0.0f; }

float IPhoneTexture::GetMaxT() { return m_texture ? m_texture->maxT() : 0.0f; }

std::string IPhoneTexture::GetName() const { return m_name; }

unsigned IPhoneTexture::GetTextureID() { return m_texture ? m_texture->name() : 0; }

void IPhoneTexture::SetTexture(std::unique_ptr<Texture2D> texture) { m_texture = std::move(texture); }
