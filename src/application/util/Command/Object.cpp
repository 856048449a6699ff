/*
 * Registers the command target's record and builds the shared instance on first use.
 */
#include "Command/Object.h"

namespace Command {

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Command::Object")

Object const& globalCommandObject()
{
    static Object const object;
    return object;
}

} // namespace Command
