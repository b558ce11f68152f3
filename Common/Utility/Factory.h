#pragma once
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "EventSystem/StringHash.h"

// Creation of objects by registered class name. Each name remembers the
// interface it was registered for; asking for another interface gives null.
// A later registration under a name replaces the earlier one.
class CFactory
{
public:
    CFactory() = default;
    CFactory(CFactory&&) = default;
    CFactory& operator=(CFactory&&) = default;

    template <class I, class T = I>
    void RegisterClass(const std::string& name, std::function<T*()> maker = [] { return new T; })
    {
        static_assert(std::is_base_of_v<I, T>, "registered class must derive from its interface");
        Creator creator{std::type_index(typeid(I)), [maker]() -> std::shared_ptr<void> {
                            return std::shared_ptr<I>(maker());
                        }};
        m_creators.insert_or_assign(StringHash(name), std::move(creator));
    }

    // Empty for a name never registered or registered for another interface.
    template <class I>
    std::shared_ptr<I> CreateClass(const std::string& name) const
    {
        auto found = m_creators.find(StringHash(name));
        if (found == m_creators.end() || found->second.type != std::type_index(typeid(I)))
            return nullptr;
        return std::static_pointer_cast<I>(found->second.make());
    }

    // For objects the engine cannot run without: stops with a message.
    template <class I>
    std::shared_ptr<I> MustCreate(const std::string& name) const
    {
        std::shared_ptr<I> object = CreateClass<I>(name);
        if (!object) {
            std::fflush(stdout);
            std::fprintf(stderr, "No class registered as \"%s\" for %s\n", name.c_str(), TypeName(typeid(I)).c_str());
            std::abort();
        }
        return object;
    }

    bool IsRegistered(const std::string& name) const { return m_creators.count(StringHash(name)) != 0; }
    size_t CreatorCount() const { return m_creators.size(); }

private:
    static std::string TypeName(const std::type_info& type);

    struct Creator
    {
        std::type_index type;
        std::function<std::shared_ptr<void>()> make;
    };
    std::unordered_map<uint32_t, Creator> m_creators;
};

extern CFactory g_factory;
