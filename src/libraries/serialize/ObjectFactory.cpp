/*
 * Creates objects by archive name through one map of creators shared by every ObjectFactory in the
 * process. The factory holds no state: each method forwards to the registry, which throws on an
 * unknown or doubly registered name. There is no locking around the map.
 */
#include "serialize/ObjectFactory.h"

#include "serialize/BaseCreator.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace Serialize {

namespace {

std::string const g_alreadyRegistered = "Some class already registered with name ";
std::string const g_unregistered = "Unregistred object type detected: ";

// Archive names to creators; owns the creators still registered.
class Registry
{
public:
    ~Registry()
    {
        for (auto const& entry : m_creators)
            delete entry.second;
    }

    void add(char const* name, BaseCreator const* creator)
    {
        auto const found = m_creators.find(name);
        if (found != m_creators.end()) {
            // The same creator offered again under its name is still held by the map, so deleting
            // it here would leave a dangling entry.
            if (found->second != creator)
                delete creator;
            throw std::domain_error(g_alreadyRegistered + name);
        }
        m_creators.emplace(name, creator);
    }

    BaseCreator const& find(char const* name) const
    {
        auto const found = m_creators.find(name);
        if (found == m_creators.end())
            throw std::domain_error(g_unregistered + name);
        return *found->second;
    }

    void remove(char const* name)
    {
        // Erasing drops the pointer without deleting the creator.
        if (m_creators.erase(name) == 0)
            throw std::domain_error(g_unregistered + name);
    }

private:
    std::map<std::string, BaseCreator const*> m_creators;
};

// Created on first use, which happens during static initialisation.
Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

ObjectFactory::ObjectFactory()
{
    // Building the registry here makes it older than any static object whose constructor makes a
    // factory, so that object is destroyed first and can still unregister in its destructor.
    registry();
}

void ObjectFactory::RegisterType(char const* name, BaseCreator const* creator)
{
    registry().add(name, creator);
}

ISerializable* ObjectFactory::CreateObject(char const* name) const
{
    return registry().find(name).CreateObject();
}

void ObjectFactory::UnregisterType(char const* name)
{
    registry().remove(name);
}

} // namespace Serialize
