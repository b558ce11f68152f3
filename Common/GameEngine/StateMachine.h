#pragma once
#include <list>
#include <memory>
#include <string>

#include "EventSystem/Publisher.h"
#include "GameEngine/GameState.h"

struct CStateEvent
{
    enum { kStateChange = 0, kStatePush = 1, kStatePop = 2 };
    std::shared_ptr<CGameState> m_state;  // empty for a pop
    int m_type = kStateChange;
};

// Registered screens, the stack of active ones (front = current) and the
// queue of requested transitions, applied once per frame after OnUpdate.
class CStateMachine : public CPublisher
{
public:
    void AddGameState(std::shared_ptr<CGameState> state);
    std::shared_ptr<CGameState> FindGameState(const std::string& name) const;

    // Requests only queue; unknown names are ignored.
    bool ChangeGameState(const std::string& name);
    bool PushGameState(const std::string& name);
    bool PopGameState();

    std::shared_ptr<CGameState> CurrentState() const;
    bool HasStateOnStack(const std::string& name) const;
    std::shared_ptr<CGameState> GetStateOnStack(const std::string& name) const;
    bool ClearGameStateStack();

    void UpdateGameState(float dt);
    bool ProcessStateEvent(const CStateEvent& event);

    std::list<std::shared_ptr<CGameState>> m_stateStack;
    std::list<std::shared_ptr<CGameState>> m_states;
    std::list<CStateEvent> m_eventQueue;
};
