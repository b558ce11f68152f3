#pragma once
#include <string>

// A member function bound to an object: the object pointer plus one thunk per
// member function. Two delegates are equal when both match. The call goes
// through the member pointer, so virtual functions dispatch as usual.
template <typename... Args>
class FastDelegate
{
public:
    using Thunk = void (*)(void*, Args...);

    FastDelegate() = default;
    FastDelegate(void* object, Thunk thunk) : m_object(object), m_thunk(thunk) {}

    void operator()(Args... args) const { m_thunk(m_object, args...); }
    bool operator==(const FastDelegate& other) const = default;
    explicit operator bool() const { return m_thunk != nullptr; }
    bool empty() const { return m_thunk == nullptr; }

private:
    void* m_object = nullptr;
    Thunk m_thunk = nullptr;
};

// The event handler: (text, int, int, pointer).
using FastDelegate4 = FastDelegate<const std::string&, int, int, void*>;
// The single-argument delegate (collision callbacks).
template <typename Arg>
using FastDelegate1 = FastDelegate<Arg>;

namespace delegate_detail {
template <typename Method>
struct Binder;

template <typename C, typename... Args>
struct Binder<void (C::*)(Args...)>
{
    template <void (C::*Method)(Args...)>
    static void Call(void* object, Args... args)
    {
        (static_cast<C*>(object)->*Method)(args...);
    }
    template <void (C::*Method)(Args...)>
    static FastDelegate<Args...> Make(C* object)
    {
        return FastDelegate<Args...>(static_cast<void*>(object), &Call<Method>);
    }
};
}  // namespace delegate_detail

// MakeDelegate<&CClass::OnEvent>(object)
template <auto Method, typename Object>
auto MakeDelegate(Object* object)
{
    using B = delegate_detail::Binder<decltype(Method)>;
    return B::template Make<Method>(object);
}
