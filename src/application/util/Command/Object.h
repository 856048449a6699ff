#pragma once

#include "serialize/Record.h"

namespace Command {

// The target of the commands that other applications send to the main window. There is one,
// `globalCommandObject()`.
class Object : public virtual Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Object);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive&, Self&)
    {
    }
};

Object const& globalCommandObject();

} // namespace Command
