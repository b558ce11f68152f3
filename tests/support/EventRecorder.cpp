/*
 * Turns each delivered event into a log line, a count and a remembered first int.
 */
#include "support/EventRecorder.h"

namespace test {

void EventRecorder::Listen(CPublisher& publisher)
{
    publisher.Subscribe(m_event, MakeDelegate<&EventRecorder::OnEvent>(this));
}

void EventRecorder::OnEvent(const std::string& text, int a, int b, void* data)
{
    m_log.push_back(m_event + "(\"" + text + "\", " + std::to_string(a) + ", " + std::to_string(b) + ", " +
                    (data ? "ptr" : "null") + ")");
    ++m_count;
    m_last = a;
    // Runs last, so the action already finds this post in the log, Count() and Last().
    if (m_then)
        m_then(a);
}

}  // namespace test
