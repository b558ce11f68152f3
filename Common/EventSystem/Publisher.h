#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "EventSystem/FastDelegate.h"
#include "EventSystem/StringHash.h"

// Named events: handlers subscribed to an event name are called at once, in
// subscription order, when the event is posted.
class CPublisher
{
public:
    void Subscribe(const std::string& event, FastDelegate4 handler);
    // Removes the earliest equal handler; false when there is none.
    bool Unsubscribe(const std::string& event, FastDelegate4 handler);
    void PostEvent(const std::string& event, const std::string& arg, int a, int b, void* data);

    // Live handlers of an event (for tests).
    size_t SubscriberCount(const std::string& event) const;

private:
    struct Entry
    {
        FastDelegate4 handler;
        bool removed = false;
    };
    struct HandlerList
    {
        std::list<Entry> entries;
        int activePosts = 0;   // posts walking this list right now
        bool hasRemoved = false;
    };

    std::unordered_map<uint32_t, HandlerList> m_subscribers;
};
