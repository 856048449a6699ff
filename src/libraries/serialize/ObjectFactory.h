#pragma once

namespace Serialize {

class BaseCreator;
class ISerializable;

// A light handle on the process-wide registry that maps archive names to creators.
// The registry owns the creators registered in it and deletes them at exit.
class ObjectFactory
{
public:
    ObjectFactory();
    ~ObjectFactory() = default;

    // Takes ownership of the creator, also when the name is taken: a refused creator is
    // deleted. Throws std::domain_error when the name is already registered.
    void RegisterType(char const* name, BaseCreator const* creator);

    // A new object of the type registered under the name; the caller owns it.
    // Throws std::domain_error when the name is not registered.
    ISerializable* CreateObject(char const* name) const;

    // Removes the name; its creator is no longer owned by the registry.
    // Throws std::domain_error when the name is not registered.
    void UnregisterType(char const* name);
};

} // namespace Serialize
