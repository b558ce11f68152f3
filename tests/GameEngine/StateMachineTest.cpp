/*
 * Checks the order in which a stack of game states is entered, left and updated. Push, change and
 * pop requests are queued; UpdateGameState first updates the current state and then works through
 * the queue, including requests added on the way. Recording states write their hook calls to a
 * shared log, which the tests compare with the expected sequence. The front of m_stateStack is the
 * current state, so stacks are written top first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameEngine/GameState.h"
#include "GameEngine/StateMachine.h"

namespace {

using Log = std::vector<std::string>;

// A screen that logs every call as "<name>.enter(flag)", "<name>.leave(flag)"
// or "<name>.update", and can run an action from any of them.
class RecordingState : public CGameState
{
public:
    // Keeps a reference to the log, which therefore has to outlive the state.
    RecordingState(const std::string& name, Log& log) : CGameState(name), m_log(log) {}

    bool OnEnter(bool uncovered) override
    {
        // The call is logged before the action runs, so whatever the action sets off appears after
        // it. std::to_string turns the flag into 0 or 1; 1 means the state above was popped and
        // this one is on top again.
        m_log.push_back(m_name + ".enter(" + std::to_string(uncovered) + ")");
        Run(onEnter);
        return false;
    }
    bool OnLeave(bool covered) override
    {
        // The flag is 1 when another state is pushed on top and this one stays on the stack, and 0
        // when it is taken off by a pop, change or clear.
        m_log.push_back(m_name + ".leave(" + std::to_string(covered) + ")");
        Run(onLeave);
        return false;
    }
    bool OnUpdate(float) override
    {
        m_log.push_back(m_name + ".update");
        Run(onUpdate);
        return false;
    }

    // Actions run once.
    std::function<void()> onEnter, onLeave, onUpdate;

private:
    static void Run(std::function<void()>& action)
    {
        if (action) {
            // The action is moved out and the member emptied before the call, so an action that
            // leads back into the same hook does not run twice, and one that installs a successor
            // does not have it erased. The explicit nullptr is needed because a moved-from
            // std::function has an unspecified value.
            auto run = std::move(action);
            action = nullptr;
            run();
        }
    }
    Log& m_log;
};

// A machine with the states A, B, C and D registered.
class StateMachineTest : public testing::Test
{
protected:
    StateMachineTest()
    {
        for (const char* name : {"A", "B", "C", "D"}) {
            // The fixture and the machine share ownership, so tests can set actions on a state
            // after registering it.
            auto state = std::make_shared<RecordingState>(name, log);
            states.push_back(state);
            machine.AddGameState(state);
        }
    }

    RecordingState& State(const std::string& name)
    {
        for (auto& state : states)
            if (state->m_name == name)
                return *state;
        // Covers just the four fixture states; one that a test registers itself must be reached
        // through its own pointer.
        throw std::runtime_error("no state " + name);
    }

    // Names on the stack, top first.
    std::string Stack() const
    {
        // One letter per state keeps the result unambiguous: "CB" is C on top of B.
        std::string names;
        for (const auto& state : machine.m_stateStack)
            names += state->m_name;
        return names;
    }

    // Runs a script: "push X", "change X", "pop", "update"; results of the
    // requests are logged as "ok" or "refused".
    void Run(const std::vector<std::string>& script)
    {
        for (const std::string& step : script) {
            std::istringstream words(step);
            std::string verb, name;
            // "pop" and "update" have no second word, so name stays empty for them.
            words >> verb >> name;
            if (verb == "update") {
                machine.UpdateGameState(1.0f / 60.0f);
            } else if (verb == "push") {
                log.push_back(machine.PushGameState(name) ? "ok" : "refused");
            } else if (verb == "change") {
                log.push_back(machine.ChangeGameState(name) ? "ok" : "refused");
            } else if (verb == "pop") {
                // "ok" means the request was queued, not that it had an effect: a pop is accepted
                // even with an empty stack.
                log.push_back(machine.PopGameState() ? "ok" : "refused");
            } else {
                // FAIL returns from the enclosing function, which is why Run has to return void.
                // The calling test carries on afterwards.
                FAIL() << "bad step " << step;
            }
        }
    }

    // Declared first so that it is destroyed last, after the machine and the states that write to
    // it.
    Log log;
    CStateMachine machine;
    std::vector<std::shared_ptr<RecordingState>> states;
};

}  // namespace

TEST_F(StateMachineTest, RegisteringSetsTheOwner)
{
    for (const auto& state : states)
        EXPECT_EQ(state->m_owner, &machine);
    // Registration order is A, B, C, D, so index 2 is C.
    EXPECT_EQ(machine.FindGameState("C"), states[2]);
    EXPECT_EQ(machine.FindGameState("c"), nullptr) << "names compare case-sensitively";
    EXPECT_EQ(machine.FindGameState("E"), nullptr);
    EXPECT_EQ(machine.CurrentState(), nullptr);
}

TEST_F(StateMachineTest, FindGivesTheFirstRegisteredOfAName)
{
    auto second = std::make_shared<RecordingState>("A", log);
    machine.AddGameState(second);
    EXPECT_EQ(machine.FindGameState("A"), states[0]);
    // The second state is registered as well and gets its owner, but lookups by name stop at the
    // first.
    EXPECT_EQ(second->m_owner, &machine);
}

TEST_F(StateMachineTest, TransitionTable)
{
    // One scenario per row. In "push over push, then pop", the second update logs A.update before
    // A.leave(1) and B.enter(0), as the current state is updated before the queue is applied. The
    // third logs B.update, B.leave(0) and A.enter(1), the 1 saying that A was uncovered.
    struct Row
    {
        const char* what;
        std::vector<std::string> script;
        // Holds the answers to the requests as well as the hook calls, in the order they happen.
        Log expected;
        std::string stack;
    } rows[] = {
        {"nothing current before the first request", {"update", "update"}, {}, ""},
        {"requests wait for the update", {"push A"}, {"ok"}, ""},
        {"unregistered change is refused and changes nothing",
         {"push A", "update", "change Nowhere", "update"},
         {"ok", "A.enter(0)", "refused", "A.update"}, "A"},
        {"unregistered push is refused", {"push Nowhere", "update"}, {"refused"}, ""},
        {"push over push, then pop",
         {"push A", "update", "push B", "update", "pop", "update"},
         {"ok", "A.enter(0)", "ok", "A.update", "A.leave(1)", "B.enter(0)", "ok", "B.update", "B.leave(0)",
          "A.enter(1)"},
         "A"},
        {"change from three states leaves them top first",
         {"push A", "push B", "push C", "update", "change D", "update"},
         {"ok", "ok", "ok", "A.enter(0)", "A.leave(1)", "B.enter(0)", "B.leave(1)", "C.enter(0)", "ok", "C.update",
          "C.leave(0)", "B.leave(0)", "A.leave(0)", "D.enter(0)"},
         "D"},
        {"push then pop in one frame",
         {"push A", "update", "push B", "pop", "update"},
         {"ok", "A.enter(0)", "ok", "ok", "A.update", "A.leave(1)", "B.enter(0)", "B.leave(0)", "A.enter(1)"}, "A"},
        {"popping the last state empties the stack",
         {"push A", "update", "pop", "update", "update", "update", "push B", "update", "update"},
         {"ok", "A.enter(0)", "ok", "A.update", "A.leave(0)", "ok", "B.enter(0)", "B.update"}, "B"},
        {"pop on an empty stack does nothing", {"pop", "update", "pop", "pop", "update"},
         {"ok", "ok", "ok"}, ""},
        {"change onto an empty stack", {"change B", "update"}, {"ok", "B.enter(0)"}, "B"},
        {"change to the current state leaves and enters it again",
         {"change A", "update", "change A", "update"},
         {"ok", "A.enter(0)", "ok", "A.update", "A.leave(0)", "A.enter(0)"}, "A"},
        {"a state pushed twice is stacked twice",
         {"push A", "push B", "push A", "update"},
         {"ok", "ok", "ok", "A.enter(0)", "A.leave(1)", "B.enter(0)", "B.leave(1)", "A.enter(0)"}, "ABA"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from an empty stack and queue.
        machine.m_stateStack.clear();
        machine.m_eventQueue.clear();
        // The containers were emptied directly, so no OnLeave ran and nothing from the previous
        // row reaches this log.
        log.clear();
        Run(row.script);
        EXPECT_EQ(log, row.expected);
        EXPECT_EQ(Stack(), row.stack);
        if (row.stack.empty()) {
            EXPECT_EQ(machine.CurrentState(), nullptr);
        } else {
            // Must be fatal, because the next check dereferences the pointer.
            ASSERT_NE(machine.CurrentState(), nullptr);
            EXPECT_EQ(machine.CurrentState()->m_name, row.stack.substr(0, 1));
        }
    }
}

TEST_F(StateMachineTest, ChangeFromInsideOnUpdateTakesEffectInTheSameUpdate)
{
    Run({"change A", "update"});
    // The action queues the change during A's update, and the queue is worked through after that
    // update in the same call. B is entered but gets its first update in the next call.
    State("A").onUpdate = [&] { machine.ChangeGameState("B"); };
    log.clear();
    machine.UpdateGameState(0.1f);
    EXPECT_EQ(log, (Log{"A.update", "A.leave(0)", "B.enter(0)"}));
    EXPECT_EQ(machine.CurrentState()->m_name, "B");
}

TEST_F(StateMachineTest, ChangeFromOutsideLetsTheOldStateUpdateOnceMore)
{
    Run({"change A", "update"});
    log.clear();
    // As a touch handler would, between frames.
    machine.ChangeGameState("B");
    // The request alone changes nothing; A stays current until the machine is updated.
    EXPECT_EQ(machine.CurrentState()->m_name, "A");
    machine.UpdateGameState(0.1f);
    EXPECT_EQ(log, (Log{"A.update", "A.leave(0)", "B.enter(0)"}));
    log.clear();
    machine.UpdateGameState(0.1f);
    EXPECT_EQ(log, (Log{"B.update"}));
}

// The walk goes on until the queue is empty. Change A enters A, which queues change B; that leaves
// A and enters B, which queues push C; that covers B and enters C. Requests made inside the hooks
// add no "ok", since they bypass Run.
TEST_F(StateMachineTest, OnEnterRequestingAChangeIsAppliedInTheSameWalk)
{
    State("A").onEnter = [&] { EXPECT_TRUE(machine.ChangeGameState("B")); };
    State("B").onEnter = [&] { EXPECT_TRUE(machine.PushGameState("C")); };
    Run({"change A", "update"});
    EXPECT_EQ(log, (Log{"ok", "A.enter(0)", "A.leave(0)", "B.enter(0)", "B.leave(1)", "C.enter(0)"}));
    EXPECT_EQ(Stack(), "CB");
    EXPECT_TRUE(machine.m_eventQueue.empty());
    log.clear();
    machine.UpdateGameState(0.1f);
    EXPECT_EQ(log, (Log{"C.update"}));
}

// A request made in the middle of a transition waits until that transition is complete. B is
// therefore still entered after A.leave(1), and the pop then removes B rather than A.
TEST_F(StateMachineTest, OnLeaveRequestingAPopIsAppliedInTheSameWalk)
{
    Run({"push A", "update"});
    State("A").onLeave = [&] { machine.PopGameState(); };
    log.clear();
    Run({"push B", "update"});
    EXPECT_EQ(log, (Log{"ok", "A.update", "A.leave(1)", "B.enter(0)", "B.leave(0)", "A.enter(1)"}));
    EXPECT_EQ(Stack(), "A");
}

// Calls the processing step directly, without the queue. The result tells whether a current state
// exists afterwards: popping B uncovers A and gives true, popping A empties the stack and gives
// false. Pop events carry no state.
TEST_F(StateMachineTest, ProcessResults)
{
    EXPECT_FALSE(machine.ProcessStateEvent(CStateEvent{nullptr, CStateEvent::kStatePop})) << "empty stack";
    EXPECT_TRUE(machine.ProcessStateEvent(CStateEvent{states[0], CStateEvent::kStatePush}));
    EXPECT_TRUE(machine.ProcessStateEvent(CStateEvent{states[1], CStateEvent::kStatePush}));
    EXPECT_TRUE(machine.ProcessStateEvent(CStateEvent{nullptr, CStateEvent::kStatePop})) << "A uncovered";
    EXPECT_FALSE(machine.ProcessStateEvent(CStateEvent{nullptr, CStateEvent::kStatePop})) << "stack now empty";
    EXPECT_TRUE(machine.ProcessStateEvent(CStateEvent{states[2], CStateEvent::kStateChange}));
    EXPECT_EQ(Stack(), "C");
}

TEST_F(StateMachineTest, StackQueries)
{
    // The four pushes wait in the queue and one update applies them in order, so the last one, C,
    // ends on top.
    Run({"push A", "push B", "push A", "push C", "update"});
    EXPECT_EQ(Stack(), "CABA");
    EXPECT_TRUE(machine.HasStateOnStack("B"));
    EXPECT_FALSE(machine.HasStateOnStack("D"));
    // The first element is C, so the next one is the upper A.
    EXPECT_EQ(machine.GetStateOnStack("A"), *std::next(machine.m_stateStack.begin()))
        << "the occurrence nearer the top";
    EXPECT_EQ(machine.GetStateOnStack("D"), nullptr);
}

TEST_F(StateMachineTest, ClearLeavesEveryStateTopFirst)
{
    Run({"push A", "push B", "update"});
    log.clear();
    // Takes effect at once, without an update. A gets no enter(1) between the two leaves, although
    // B's departure uncovers it.
    EXPECT_TRUE(machine.ClearGameStateStack());
    EXPECT_EQ(log, (Log{"B.leave(0)", "A.leave(0)"}));
    EXPECT_EQ(machine.CurrentState(), nullptr);
}

TEST_F(StateMachineTest, CurrentStateSurvivesBeingDroppedDuringItsUpdate)
{
    // The machine holds the current state through its own update even when
    // nothing else does.
    auto lone = std::make_shared<RecordingState>("Lone", log);
    machine.AddGameState(lone);
    Run({"change Lone", "update"});
    std::weak_ptr<RecordingState> watch = lone;
    lone.reset();
    // Lone was registered last, so this removes the machine's registration of it. With the local
    // pointer gone too, its place on the stack is what keeps it alive.
    machine.m_states.pop_back();
    // The temporary from lock() lasts for this statement alone, and the lambda captures no pointer
    // to Lone, so neither prolongs its life.
    watch.lock()->onUpdate = [&] { machine.ChangeGameState("A"); };
    log.clear();
    machine.UpdateGameState(0.1f);
    EXPECT_EQ(log, (Log{"Lone.update", "Lone.leave(0)", "A.enter(0)"}));
    // The hold taken for the update must also end with it, otherwise the replaced state would
    // linger.
    EXPECT_TRUE(watch.expired());
}

// The check runs in a child process, which must end with a message containing "empty state"; the
// test process itself carries on.
TEST(StateMachineDeathTest, AddingAnEmptyStateStops)
{
    CStateMachine machine;
    EXPECT_DEATH(machine.AddGameState(nullptr), "empty state");
}
