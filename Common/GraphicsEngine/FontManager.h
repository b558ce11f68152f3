#pragma once

// The fonts of the game, by family and nearest size.
class CFontManager
{
public:
    void Init() {}
};

extern CFontManager g_fontManager;
