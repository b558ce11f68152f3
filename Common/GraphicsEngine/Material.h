#pragma once
#include <cstdint>
#include <memory>

class CTexture;

// A mesh's texture and its diffuse and ambient colours (0xAARRGGBB).
class CMaterial
{
public:
    std::shared_ptr<CTexture> m_texture;
    uint32_t m_diffuse = 0xFFFFFFFF;
    uint32_t m_ambient = 0x40404040;
};
