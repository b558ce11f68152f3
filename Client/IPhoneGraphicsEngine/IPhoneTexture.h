#pragma once
#include <memory>
#include <optional>
#include <string>

#include "GraphicsEngine/Texture.h"
#include "IPhoneGraphicsEngine/TextureImage.h"

class Texture2D;

// A texture made from a resource PNG (factory name "Texture").
class IPhoneTexture : public CTexture
{
public:
    IPhoneTexture();
    ~IPhoneTexture() override;

    bool Load(const std::string& name) override;
    // Decodes the image; needs no GL context.
    void Prepare(const std::string& name) override;
    // Empty textures are not made here.
    bool New(int width, int height) override;
    int GetWidth() override;
    int GetHeight() override;
    float GetMaxS() override;
    float GetMaxT() override;
    std::string GetName() const override;
    unsigned GetTextureID() override;
    void OnSurfaceLost() override {}

    // Drops the current GL texture and adopts the given one.
    void SetTexture(std::unique_ptr<Texture2D> texture);

private:
    std::string m_name;
    std::unique_ptr<Texture2D> m_texture;
    // What Prepare decoded, for the Load of m_preparedName.
    std::optional<std::string> m_preparedName;
    std::optional<TextureImage> m_prepared;
    std::string m_preparedReason;  // why m_prepared is empty
};
