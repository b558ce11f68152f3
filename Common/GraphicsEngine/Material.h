#pragma once
#include <cstdint>
#include <memory>
#include <string>

class CTexture;

// A mesh's texture and its diffuse and ambient colours (0xAARRGGBB).
class CMaterial
{
public:
    CMaterial() = default;

    // The texture from the texture cache; empty when the image cannot be loaded.
    void SetTexture(const std::string& name);
    // A new material sharing the texture, with the colours copied.
    std::shared_ptr<CMaterial> Clone() const;

    std::shared_ptr<CTexture> m_texture;
    uint32_t m_diffuse = 0xFFFFFFFF;
    uint32_t m_ambient = 0x40404040;
};
