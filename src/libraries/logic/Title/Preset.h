#pragma once

#include "serialize/Record.h"

namespace Overlay {

// The title preset of a title clip. Clip engines connect their composition ranges to it; the
// composition only keeps its address and hands it to the title provider, which builds the
// title's items from it. The title's contents arrive with the title subsystem; until then a
// preset is an archived record without fields of its own.
class Preset : public Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Preset);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive&, Self&)
    {
    }
};

} // namespace Overlay
