#pragma once

// Sounds cached by file name and their live playbacks.
class CSoundManager
{
public:
    virtual ~CSoundManager() = default;
    virtual void Update(float dt) { (void)dt; }
};

extern CSoundManager* g_soundManager;
