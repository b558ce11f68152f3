#pragma once
#include <map>
#include <string>

#include "EventSystem/Publisher.h"

enum kLevelEvent : int
{
    kSpawnICBM = 0,
    kSpawnMirv = 1,
    kSpawnBomber = 2,
    kSpawnFighter = 3,
    kSpawnSquadron = 4,
    kSpawnBoss = 5,
    kSpawnJetBoss = 6,
    kAnnounceString = 7,
    kHealPlayer = 8,
    kWin = 9,
};

// One timed step of a mission script.
struct CLevelEvent
{
    kLevelEvent m_type = kSpawnICBM;
    float m_time = 0.0f;   // seconds after the start; the key in the queues
    int m_repeats = 0;     // further firings after this one
    float m_delay = 0.0f;  // seconds between firings (display time of a text)
    std::string m_text;
};

// One scripted mission. While active, Update posts each due event by name on
// this publisher with a pointer to the queued record.
class CLevel : public CPublisher
{
public:
    void AddLevelEvent(const CLevelEvent& event);
    void Init(float time);
    void DeInit();
    void Update(float dt);
    // Re-queues an acknowledged event while it has repeats left.
    void OnProcessedEvent(CLevelEvent& event);
    void QueueLevelEvent(const CLevelEvent& event);

    // The kind named exactly so; false when no kind has that name.
    static bool FindEventType(const std::string& name, kLevelEvent& type);
    static kLevelEvent GetEventType(const std::string& name);
    static std::string GetEventTypeString(kLevelEvent type);

    std::multimap<float, CLevelEvent> m_eventQueue;
    std::multimap<float, CLevelEvent> m_levelEvents;
    std::string m_title;
    std::string m_subtitle;
    std::string m_skyTexture;
    std::string m_musicFile;
    bool m_active = false;
    float m_time = 0.0f;

private:
    unsigned m_queueGeneration = 0;  // bumped whenever Init replaces the live queue
};
