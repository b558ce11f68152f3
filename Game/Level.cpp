/*
 * Plays a mission script against a clock. AddLevelEvent fills the script, Init copies it into a
 * live queue, and Update posts the entries whose time has passed. A handler that calls
 * OnProcessedEvent gets the event queued again while repeats remain. The script itself is never
 * consumed, so Init can start the mission afresh.
 */
#include "Game/Level.h"

namespace {
// The order must follow the kLevelEvent values, since both lookups convert between index and enum
// by cast.
const char* const kEventNames[] = {"SpawnICBM", "SpawnMirv", "SpawnBomber", "SpawnFighter", "SpawnSquadron",
                                   "SpawnBoss", "SpawnJetBoss", "AnnounceString", "HealPlayer", "Win"};
constexpr int kEventCount = sizeof kEventNames / sizeof kEventNames[0];
}  // namespace

void CLevel::AddLevelEvent(const CLevelEvent& event)
{
    // multimap inserts after existing equal keys: file order is kept.
    m_levelEvents.emplace(event.m_time, event);
}

void CLevel::Init(float time)
{
    m_active = true;
    m_time = time;
    m_eventQueue = m_levelEvents;
    ++m_queueGeneration;
}

void CLevel::DeInit() { m_active = false; }

void CLevel::Update(float dt)
{
    if (!m_active)
        return;
    m_time += dt;
    // The comparison is strict: a repeat with a delay of 0 is queued at exactly m_time and waits
    // for the next Update instead of looping here.
    while (!m_eventQueue.empty() && m_eventQueue.begin()->first < m_time) {
        // Handlers may queue further events; the entry being posted stays put.
        auto due = m_eventQueue.begin();
        unsigned generation = m_queueGeneration;
        PostEvent(GetEventTypeString(due->second.m_type), "", 0, 0, &due->second);
        if (generation != m_queueGeneration)
            return;  // a handler restarted the mission: the old entry is gone
        m_eventQueue.erase(due);
    }
}

void CLevel::OnProcessedEvent(CLevelEvent& event)
{
    if (event.m_repeats < 1)
        return;
    event.m_repeats -= 1;
    // Counts from the clock, not from the event's planned time, so a late firing shifts the ones
    // after it.
    event.m_time = m_time + event.m_delay;
    QueueLevelEvent(event);
}

void CLevel::QueueLevelEvent(const CLevelEvent& event) { m_eventQueue.emplace(event.m_time, event); }

bool CLevel::FindEventType(const std::string& name, kLevelEvent& type)
{
    for (int i = 0; i < kEventCount; ++i) {
        if (name == kEventNames[i]) {
            type = static_cast<kLevelEvent>(i);
            return true;
        }
    }
    return false;
}

// An unknown name leaves the preset kSpawnICBM, because FindEventType writes type only on a match.
kLevelEvent CLevel::GetEventType(const std::string& name)
{
    kLevelEvent type = kSpawnICBM;
    FindEventType(name, type);
    return type;
}

std::string CLevel::GetEventTypeString(kLevelEvent type)
{
    int index = static_cast<int>(type);
    if (index < 0 || index >= kEventCount)
        return "Error";
    return kEventNames[index];
}
