#pragma once
#include <string>

#include "GameEngine/EntityModule.h"
#include "GraphicsEngine/MathTypes.h"

// The parameters of one kind of smoke trail.
struct CParticleStruct
{
    CParticleStruct(std::string texture, const CVector& startSize, float interval, int uvCols, int uvRows,
                    float uvFps, float lifetime, float reserved1, float reserved2, float trailOffset,
                    float growRate, bool fade, bool sink)
        : m_texture(std::move(texture)), m_startSize(startSize), m_interval(interval), m_uvCols(uvCols),
          m_uvRows(uvRows), m_uvFps(uvFps), m_lifetime(lifetime), m_reserved1(reserved1), m_reserved2(reserved2),
          m_trailOffset(trailOffset), m_growRate(growRate), m_bFade(fade), m_bSink(sink)
    {
    }

    std::string m_texture;     // image of each puff
    CVector m_startSize;       // each puff's first quad size
    float m_interval;          // seconds between puffs
    int m_uvCols;              // sprite-sheet columns
    int m_uvRows;              // sprite-sheet rows
    float m_uvFps;             // sprite-sheet frames per second
    float m_lifetime;          // seconds each puff lives
    float m_reserved1;         // kept with the others, unused
    float m_reserved2;
    float m_trailOffset;       // distance behind the owner
    float m_growRate;          // size growth per second, every component
    bool m_bFade;              // alpha follows the life left
    bool m_bSink;              // sinks 4 units per second
};

// Drops a puff behind its owner every m_params.m_interval seconds while
// emitting. The timer is reset, not carried, so at most one puff per update.
class CParticleModule : public CEntityModule
{
public:
    explicit CParticleModule(const CParticleStruct& params) : m_params(params) {}

    bool Init() override { return true; }
    bool DeInit() override { return true; }
    void Update(float dt) override;

    CParticleStruct m_params;
    float m_timer = 0.0f;
    bool m_bEmitting = false;
};
