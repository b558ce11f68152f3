/*
 * Keeps the registered screens and moves between them through a queue. A request looks its screen
 * up by name and appends an event; UpdateGameState first updates the current screen, then applies
 * the events in order. The stack therefore does not change under a running OnUpdate unless a
 * screen calls ClearGameStateStack or ProcessStateEvent directly. The front of the stack is the
 * current screen, and those behind it wait to be uncovered.
 */
#include "GameEngine/StateMachine.h"

#include <cstdio>
#include <cstdlib>

void CStateMachine::AddGameState(std::shared_ptr<CGameState> state)
{
    if (!state) {
        std::fprintf(stderr, "AddGameState: empty state\n");
        std::abort();
    }
    // A plain back pointer: the machine must outlive any use a screen makes of it.
    state->m_owner = this;
    m_states.push_back(std::move(state));
}

std::shared_ptr<CGameState> CStateMachine::FindGameState(const std::string& name) const
{
    // With two screens of one name the one added first is found.
    for (const auto& state : m_states)
        if (state->m_name == name)
            return state;
    return nullptr;
}

bool CStateMachine::ChangeGameState(const std::string& name)
{
    auto state = FindGameState(name);
    if (!state)
        return false;
    // The event holds the screen itself, so the name is not looked up again when it is applied.
    m_eventQueue.push_back(CStateEvent{state, CStateEvent::kStateChange});
    return true;
}

bool CStateMachine::PushGameState(const std::string& name)
{
    auto state = FindGameState(name);
    if (!state)
        return false;
    m_eventQueue.push_back(CStateEvent{state, CStateEvent::kStatePush});
    return true;
}

bool CStateMachine::PopGameState()
{
    // Queued even when the stack is empty; ProcessStateEvent then does nothing with it.
    m_eventQueue.push_back(CStateEvent{nullptr, CStateEvent::kStatePop});
    return true;
}

std::shared_ptr<CGameState> CStateMachine::CurrentState() const
{
    return m_stateStack.empty() ? nullptr : m_stateStack.front();
}

bool CStateMachine::HasStateOnStack(const std::string& name) const
{
    return GetStateOnStack(name) != nullptr;
}

std::shared_ptr<CGameState> CStateMachine::GetStateOnStack(const std::string& name) const
{
    for (const auto& state : m_stateStack)
        if (state->m_name == name)
            return state;
    return nullptr;
}

bool CStateMachine::ClearGameStateStack()
{
    // Hold each state while it leaves: its OnLeave may drop other references.
    for (auto state : m_stateStack)
        state->OnLeave(false);
    // Emptied only after the calls, so during OnLeave CurrentState still returns the old front.
    m_stateStack.clear();
    return true;
}

void CStateMachine::UpdateGameState(float dt)
{
    // Held here so that the screen survives its own OnUpdate even if it clears the stack.
    std::shared_ptr<CGameState> current = CurrentState();
    if (current)
        current->OnUpdate(dt);
    // Entries appended while walking (by OnEnter/OnLeave) are applied too.
    for (auto it = m_eventQueue.begin(); it != m_eventQueue.end(); ++it)
        ProcessStateEvent(*it);
    // Cleared only after the walk, since each event is passed by reference into its list entry.
    m_eventQueue.clear();
}

bool CStateMachine::ProcessStateEvent(const CStateEvent& event)
{
    switch (event.m_type) {
    // Covered screens leave as well: with B over A, a change to C calls OnLeave(false) on B, then
    // A, and OnEnter(false) on C. A change to the current screen makes it leave and enter again.
    case CStateEvent::kStateChange: {
        std::shared_ptr<CGameState> target = event.m_state;
        ClearGameStateStack();
        m_stateStack.push_front(target);
        target->OnEnter(false);
        return true;
    }
    case CStateEvent::kStatePush: {
        std::shared_ptr<CGameState> target = event.m_state;
        // The covered screen stays on the stack and is told before the new one enters.
        if (auto current = CurrentState())
            current->OnLeave(true);
        m_stateStack.push_front(target);
        target->OnEnter(false);
        return true;
    }
    case CStateEvent::kStatePop: {
        if (m_stateStack.empty())
            return false;
        std::shared_ptr<CGameState> leaving = m_stateStack.front();
        leaving->OnLeave(false);
        // OnLeave may have changed the stack; remove this state from the top.
        if (!m_stateStack.empty() && m_stateStack.front() == leaving)
            m_stateStack.pop_front();
        // The screen below, if there is one, learns that it is uncovered.
        if (auto current = CurrentState()) {
            current->OnEnter(true);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
