/*
 * Keeps a list of handlers for each event, keyed by the hash of its name, and runs them inside
 * PostEvent before it returns. Handlers may subscribe, unsubscribe or post again meanwhile:
 * removals are only marked until the last running post of that event ends.
 */
#include "EventSystem/Publisher.h"

void CPublisher::Subscribe(const std::string& event, FastDelegate4 handler)
{
    // Appending during a post of the same event means that post still reaches the new handler.
    m_subscribers[StringHash(event)].entries.push_back(Entry{handler, false});
}

bool CPublisher::Unsubscribe(const std::string& event, FastDelegate4 handler)
{
    auto found = m_subscribers.find(StringHash(event));
    if (found == m_subscribers.end())
        return false;
    HandlerList& list = found->second;
    for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
        // Marked entries are passed over, so unsubscribing a twice-subscribed handler twice during
        // a post removes both entries.
        if (it->removed || !(it->handler == handler))
            continue;
        if (list.activePosts > 0) {
            // A post is walking this list: mark it and erase it afterwards,
            // so the walk never loses its place.
            it->removed = true;
            list.hasRemoved = true;
        } else {
            list.entries.erase(it);
        }
        return true;
    }
    return false;
}

void CPublisher::PostEvent(const std::string& event, const std::string& arg, int a, int b, void* data)
{
    auto found = m_subscribers.find(StringHash(event));
    if (found == m_subscribers.end())
        return;
    HandlerList& list = found->second;  // node-based map: stays put while handlers subscribe
    ++list.activePosts;
    for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
        if (!it->removed)
            it->handler(arg, a, b, data);
    }
    // With nested posts the count drops from 2 to 1 first, and nothing is erased, since the outer
    // walk may stand on a marked entry.
    if (--list.activePosts == 0 && list.hasRemoved) {
        list.entries.remove_if([](const Entry& e) { return e.removed; });
        list.hasRemoved = false;
    }
}

size_t CPublisher::SubscriberCount(const std::string& event) const
{
    auto found = m_subscribers.find(StringHash(event));
    if (found == m_subscribers.end())
        return 0;
    size_t count = 0;
    for (const Entry& e : found->second.entries)
        count += e.removed ? 0 : 1;
    return count;
}
