/*
 * Checks how a publisher keeps its handler lists and walks them during a post, above all when
 * handlers change those lists from inside a call. Several Recorder objects write their names into
 * one shared log, so the log shows the order of calls across handlers. A test subscribes
 * recorders, gives some of them an action to run while they are being called, posts an event, then
 * compares the log and the subscriber count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventSystem/Publisher.h"
#include "EventSystem/StringHash.h"

namespace {

// Handlers that log their name and can run an action while called.
class Recorder
{
public:
    // Keeps a reference to the log, so the log must be declared before the recorders and outlive
    // them. The handlers are bound to this object's address, so it must stay in place while it is
    // subscribed.
    Recorder(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void OnEvent(const std::string& arg, int a, int b, void* data)
    {
        // The name is logged before the action runs, so entries from nested posts come after the
        // call that caused them.
        m_log.push_back(m_name);
        // Keeps the address rather than the text, which lets a test prove that the caller's own
        // string arrives without a copy.
        lastArg = &arg;
        lastA = a;
        lastB = b;
        lastData = data;
        if (onCall) {
            // The copy keeps the callable alive while it runs, since the next step empties onCall.
            // With once set, onCall is cleared before the call, so a nested post that reaches this
            // recorder again only logs; otherwise an action that posts its own event would recurse
            // without end.
            auto action = onCall;
            if (once)
                onCall = nullptr;
            action();
        }
    }
    void OnOther(const std::string&, int, int, void*) { m_log.push_back(m_name + ".other"); }

    FastDelegate4 Handler() { return MakeDelegate<&Recorder::OnEvent>(this); }
    FastDelegate4 Other() { return MakeDelegate<&Recorder::OnOther>(this); }

    std::function<void()> onCall;
    bool once = true;
    const std::string* lastArg = nullptr;
    int lastA = 0, lastB = 0;
    void* lastData = nullptr;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(Publisher, PostWithoutSubscribersCallsNobody)
{
    CPublisher publisher;
    publisher.PostEvent("Nothing", "", 0, 0, nullptr);
    EXPECT_EQ(publisher.SubscriberCount("Nothing"), 0u);
    EXPECT_FALSE(publisher.Unsubscribe("Nothing", FastDelegate4()));
}

TEST(Publisher, CallsHandlersInSubscriptionOrderWithTheArguments)
{
    CPublisher publisher;
    Log log;
    Recorder a(log, "a"), b(log, "b"), c(log, "c");
    publisher.Subscribe("Ping", b.Handler());
    publisher.Subscribe("Ping", a.Handler());
    publisher.Subscribe("Ping", c.Handler());
    publisher.Subscribe("Pong", a.Other());

    const std::string arg = "payload";
    int data = 0;
    publisher.PostEvent("Ping", arg, 4, 5, &data);
    EXPECT_EQ(log, (Log{"b", "a", "c"}));
    EXPECT_EQ(a.lastArg, &arg);
    EXPECT_EQ(c.lastArg, &arg);
    EXPECT_EQ(a.lastA, 4);
    EXPECT_EQ(a.lastB, 5);
    EXPECT_EQ(a.lastData, &data);

    log.clear();
    publisher.PostEvent("Pong", "", 0, 0, nullptr);
    EXPECT_EQ(log, (Log{"a.other"}));
}

TEST(Publisher, HandlerSubscribedTwiceIsCalledTwiceAndNeedsTwoUnsubscriptions)
{
    CPublisher publisher;
    Log log;
    Recorder a(log, "a"), b(log, "b");
    publisher.Subscribe("Ping", a.Handler());
    publisher.Subscribe("Ping", b.Handler());
    publisher.Subscribe("Ping", a.Handler());
    publisher.PostEvent("Ping", "", 0, 0, nullptr);
    EXPECT_EQ(log, (Log{"a", "b", "a"}));

    // One removal takes out one entry, the earliest: a, b, a becomes b, a. The second removal
    // takes the remaining a, and the third finds nothing and returns false.
    EXPECT_TRUE(publisher.Unsubscribe("Ping", a.Handler()));
    log.clear();
    publisher.PostEvent("Ping", "", 0, 0, nullptr);
    EXPECT_EQ(log, (Log{"b", "a"})) << "the earliest entry goes first";

    EXPECT_TRUE(publisher.Unsubscribe("Ping", a.Handler()));
    EXPECT_FALSE(publisher.Unsubscribe("Ping", a.Handler()));
    log.clear();
    publisher.PostEvent("Ping", "", 0, 0, nullptr);
    EXPECT_EQ(log, (Log{"b"}));
}

TEST(Publisher, UnsubscribeNeedsTheSameEventAndHandler)
{
    CPublisher publisher;
    Log log;
    Recorder a(log, "a");
    publisher.Subscribe("Ping", a.Handler());
    EXPECT_FALSE(publisher.Unsubscribe("Pong", a.Handler()));
    EXPECT_FALSE(publisher.Unsubscribe("Ping", a.Other()));
    EXPECT_EQ(publisher.SubscriberCount("Ping"), 1u);
}

TEST(Publisher, NamesWithOneHashShareOneHandlerList)
{
    // The test rests on these two names colliding, so it stops here if the hash changes. The
    // publisher then treats them as one event: a handler subscribed under one name is called,
    // counted and removed under the other.
    ASSERT_EQ(StringHash("bbb0"), StringHash("AaAo"));
    CPublisher publisher;
    Log log;
    Recorder a(log, "a");
    publisher.Subscribe("bbb0", a.Handler());
    publisher.PostEvent("AaAo", "", 0, 0, nullptr);
    EXPECT_EQ(log, (Log{"a"}));
    EXPECT_EQ(publisher.SubscriberCount("AaAo"), 1u);
    EXPECT_TRUE(publisher.Unsubscribe("AaAo", a.Handler()));
    EXPECT_EQ(publisher.SubscriberCount("bbb0"), 0u);
}

TEST(Publisher, HandlerSubscribedDuringAPostRunsLastInThatPost)
{
    CPublisher publisher;
    Log log;
    Recorder a(log, "a"), b(log, "b"), late(log, "late");
    // Runs in the first post only, because the recorder clears its action; the second post
    // therefore logs "late" once and not twice.
    a.onCall = [&] { publisher.Subscribe("Ping", late.Handler()); };
    publisher.Subscribe("Ping", a.Handler());
    publisher.Subscribe("Ping", b.Handler());
    publisher.PostEvent("Ping", "", 0, 0, nullptr);
    EXPECT_EQ(log, (Log{"a", "b", "late"}));
    log.clear();
    publisher.PostEvent("Ping", "", 0, 0, nullptr);
    EXPECT_EQ(log, (Log{"a", "b", "late"}));
}

TEST(Publisher, PostsNest)
{
    CPublisher publisher;
    Log log;
    Recorder outer(log, "outer"), inner(log, "inner"), after(log, "after");
    outer.onCall = [&] {
        publisher.PostEvent("Inner", "", 0, 0, nullptr);
        publisher.PostEvent("Outer", "", 0, 0, nullptr);  // the same event again, from inside
    };
    publisher.Subscribe("Outer", outer.Handler());
    publisher.Subscribe("Outer", after.Handler());
    publisher.Subscribe("Inner", inner.Handler());
    publisher.PostEvent("Outer", "", 0, 0, nullptr);
    // The first outer call posts Inner, which logs inner, and then Outer again, which logs outer
    // and after. Only then does the first post go on to its own second handler, which gives the
    // last after.
    EXPECT_EQ(log, (Log{"outer", "inner", "outer", "after", "after"}));
}

TEST(Publisher, UnsubscribingTheCurrentAndTheNextHandlerDuringAPost)
{
    CPublisher publisher;
    Log log;
    Recorder a(log, "a"), b(log, "b"), c(log, "c"), d(log, "d");
    b.onCall = [&] {
        EXPECT_TRUE(publisher.Unsubscribe("Ping", b.Handler()));
        EXPECT_TRUE(publisher.Unsubscribe("Ping", c.Handler()));
        // The count drops at once from 4 to 2, although the post that is calling b is still under
        // way.
        EXPECT_EQ(publisher.SubscriberCount("Ping"), 2u);
    };
    publisher.Subscribe("Ping", a.Handler());
    publisher.Subscribe("Ping", b.Handler());
    publisher.Subscribe("Ping", c.Handler());
    publisher.Subscribe("Ping", d.Handler());
    publisher.PostEvent("Ping", "", 0, 0, nullptr);
    EXPECT_EQ(log, (Log{"a", "b", "d"})) << "c was removed before its turn, d stays";

    log.clear();
    publisher.PostEvent("Ping", "", 0, 0, nullptr);
    EXPECT_EQ(log, (Log{"a", "d"}));
    EXPECT_EQ(publisher.SubscriberCount("Ping"), 2u);
}

TEST(Publisher, RemovalInsideANestedPostIsHonouredByTheOuterPost)
{
    CPublisher publisher;
    Log log;
    Recorder a(log, "a"), b(log, "b"), c(log, "c");
    // The first call of a posts again; inside that nested post b removes c.
    a.onCall = [&] { publisher.PostEvent("Ping", "", 0, 0, nullptr); };
    b.onCall = [&] { publisher.Unsubscribe("Ping", c.Handler()); };
    publisher.Subscribe("Ping", a.Handler());
    publisher.Subscribe("Ping", b.Handler());
    publisher.Subscribe("Ping", c.Handler());
    publisher.PostEvent("Ping", "", 0, 0, nullptr);
    // The outer post calls a, whose action starts the nested post: a again, then b, which removes
    // c before its turn. Back in the outer post b is called, now without an action, and c is
    // skipped there too.
    EXPECT_EQ(log, (Log{"a", "a", "b", "b"}));
    EXPECT_EQ(publisher.SubscriberCount("Ping"), 2u);
}

TEST(Publisher, ResubscribingARemovedHandlerDuringAPostCallsItAgainAtTheEnd)
{
    CPublisher publisher;
    Log log;
    Recorder a(log, "a"), b(log, "b");
    a.onCall = [&] {
        publisher.Unsubscribe("Ping", a.Handler());
        // The new entry goes to the end of the list, so the running post reaches a once more after
        // b. That second call has no action left; if it subscribed again each time, the post would
        // not come to an end.
        publisher.Subscribe("Ping", a.Handler());
    };
    publisher.Subscribe("Ping", a.Handler());
    publisher.Subscribe("Ping", b.Handler());
    publisher.PostEvent("Ping", "", 0, 0, nullptr);
    EXPECT_EQ(log, (Log{"a", "b", "a"}));
    EXPECT_EQ(publisher.SubscriberCount("Ping"), 2u);
}
