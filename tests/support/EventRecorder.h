#pragma once
// Notes each post of one event in a shared log as Pressed("ok", 0, 0, null)
// and then runs an optional action (to drop a widget from inside its own
// handler, for example). The recorder must outlive the publisher's posts.
//   std::vector<std::string> log;
//   test::EventRecorder pressed(log, "Pressed");
//   pressed.Listen(*button);
//   pressed.m_then = [&](int first) { ... };
#include <functional>
#include <string>
#include <vector>

#include "EventSystem/Publisher.h"

namespace test {

class EventRecorder
{
public:
    EventRecorder(std::vector<std::string>& log, std::string event) : m_log(log), m_event(std::move(event)) {}
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    void Listen(CPublisher& publisher);
    void OnEvent(const std::string& text, int a, int b, void* data);

    // Posts seen so far.
    int Count() const { return m_count; }
    // The first int of the last post.
    int Last() const { return m_last; }

    std::function<void(int first)> m_then;

private:
    std::vector<std::string>& m_log;
    std::string m_event;
    int m_count = 0;
    int m_last = -1;
};

}  // namespace test
