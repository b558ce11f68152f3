/*
 * Checks delegates bound to an object and a member function: what a call passes on, when two
 * delegates compare equal, and how empty and bound ones report their state. Listener and Target
 * are the bound objects, and they keep a record of the calls that reach them. A test binds one of
 * their methods, invokes or compares the delegate, then reads that record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventSystem/FastDelegate.h"

namespace {

class Listener
{
public:
    virtual ~Listener() = default;
    void OnFirst(const std::string& arg, int a, int b, void* data) { Record("first", arg, a, b, data); }
    void OnSecond(const std::string& arg, int a, int b, void* data) { Record("second", arg, a, b, data); }
    virtual void OnVirtual(const std::string& arg, int a, int b, void* data) { Record("base", arg, a, b, data); }

    // Joins the handler, the text and both numbers with colons, so OnFirst("text", 3, -4) is
    // stored as "first:text:3:-4" and one vector comparison checks the number, order and arguments
    // of the calls. The pointer is kept apart so that it can be compared by address.
    void Record(const std::string& who, const std::string& arg, int a, int b, void* data)
    {
        calls.push_back(who + ":" + arg + ":" + std::to_string(a) + ":" + std::to_string(b));
        lastData = data;
    }

    std::vector<std::string> calls;
    void* lastData = nullptr;
};

class DerivedListener : public Listener
{
public:
    void OnVirtual(const std::string& arg, int a, int b, void* data) override { Record("derived", arg, a, b, data); }
};

struct Hit
{
    int damage = 0;
};

class Target
{
public:
    void OnHit(Hit& hit) { taken += hit.damage; }
    // Has the same signature as OnHit, so one delegate type can hold either, and a comparison must
    // tell them apart by the member alone.
    void OnHeal(Hit& hit) { taken -= hit.damage; }
    int taken = 0;
};

}  // namespace

TEST(FastDelegate, CallsTheBoundMemberWithAllArguments)
{
    Listener listener;
    int payload = 7;
    FastDelegate4 handler = MakeDelegate<&Listener::OnFirst>(&listener);
    handler("text", 3, -4, &payload);
    ASSERT_EQ(listener.calls, (std::vector<std::string>{"first:text:3:-4"}));
    EXPECT_EQ(listener.lastData, &payload);
}

TEST(FastDelegate, EqualityTable)
{
    Listener one, two;
    struct Row
    {
        const char* what;
        FastDelegate4 left, right;
        bool equal;
    } rows[] = {
        {"same object, same member", MakeDelegate<&Listener::OnFirst>(&one), MakeDelegate<&Listener::OnFirst>(&one), true},
        {"same object, other member", MakeDelegate<&Listener::OnFirst>(&one), MakeDelegate<&Listener::OnSecond>(&one), false},
        {"other object, same member", MakeDelegate<&Listener::OnFirst>(&one), MakeDelegate<&Listener::OnFirst>(&two), false},
        {"other object, other member", MakeDelegate<&Listener::OnFirst>(&one), MakeDelegate<&Listener::OnSecond>(&two), false},
        {"two empty delegates", FastDelegate4(), FastDelegate4(), true},
        {"empty and bound", FastDelegate4(), MakeDelegate<&Listener::OnFirst>(&one), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.left == row.right, row.equal) << row.what;
        // Comparing again with the sides swapped shows that equality does not depend on which
        // delegate stands on the left.
        EXPECT_EQ(row.right == row.left, row.equal) << row.what;
    }
}

TEST(FastDelegate, EmptyAndBoundStates)
{
    Listener listener;
    FastDelegate4 none;
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(static_cast<bool>(none));
    FastDelegate4 bound = MakeDelegate<&Listener::OnFirst>(&listener);
    EXPECT_FALSE(bound.empty());
    EXPECT_TRUE(static_cast<bool>(bound));
}

TEST(FastDelegate, VirtualMemberDispatchesToTheOverride)
{
    DerivedListener derived;
    Listener& asBase = derived;
    // Both the member and the pointer name the base class, yet the call must land in the override,
    // as a plain virtual call would.
    FastDelegate4 handler = MakeDelegate<&Listener::OnVirtual>(&asBase);
    handler("x", 1, 2, nullptr);
    EXPECT_EQ(derived.calls, (std::vector<std::string>{"derived:x:1:2"}));

    Listener plain;
    MakeDelegate<&Listener::OnVirtual>(&plain)("y", 0, 0, nullptr);
    EXPECT_EQ(plain.calls, (std::vector<std::string>{"base:y:0:0"}));
}

TEST(FastDelegate, BoundThroughTheBaseOrTheDerivedPointerIsEqual)
{
    DerivedListener derived;
    FastDelegate4 viaDerived = MakeDelegate<&Listener::OnFirst>(&derived);
    // The cast changes the static type of the pointer but not the object, so it must not change
    // equality.
    FastDelegate4 viaBase = MakeDelegate<&Listener::OnFirst>(static_cast<Listener*>(&derived));
    EXPECT_TRUE(viaDerived == viaBase);
}

TEST(FastDelegate, SingleArgumentDelegate)
{
    Target target, other;
    FastDelegate1<Hit&> hit = MakeDelegate<&Target::OnHit>(&target);
    Hit blow{5};
    hit(blow);
    hit(blow);
    // The same Hit goes in twice, 5 + 5 = 10.
    EXPECT_EQ(target.taken, 10);
    EXPECT_TRUE(hit == MakeDelegate<&Target::OnHit>(&target));
    EXPECT_FALSE(hit == MakeDelegate<&Target::OnHeal>(&target));
    EXPECT_FALSE(hit == MakeDelegate<&Target::OnHit>(&other));
}
