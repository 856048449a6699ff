/*
 * Constructing a Registrator with a name and creator registers that pair with the object factory;
 * the bool constructor registers nothing.
 */
#include "serialize/Registrator.h"

#include "serialize/ObjectFactory.h"

namespace Serialize {

Registrator::Registrator(char const* name, BaseCreator const* creator)
{
    ObjectFactory().RegisterType(name, creator);
}

Registrator::Registrator(bool)
{
}

} // namespace Serialize
