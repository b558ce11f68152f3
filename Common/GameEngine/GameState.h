#pragma once
#include <memory>
#include <string>

class CStateMachine;

// A named screen. OnEnter(true): uncovered by a pop; OnLeave(true): covered
// by a push. Results are ignored by the machine.
class CGameState : public std::enable_shared_from_this<CGameState>
{
public:
    CGameState() = default;
    explicit CGameState(const std::string& name) : m_name(name) {}
    virtual ~CGameState() = default;

    virtual bool OnEnter(bool uncovered) { (void)uncovered; return false; }
    virtual bool OnLeave(bool covered) { (void)covered; return false; }
    virtual bool OnUpdate(float dt) { (void)dt; return false; }

    // The saved game registers the screen classes; a screen stores nothing.
    template <class Archive>
    void serialize(Archive&, const unsigned int)
    {
    }

    CStateMachine* m_owner = nullptr;
    std::string m_name;
};
