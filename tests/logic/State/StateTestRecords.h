#pragma once

#include "Title/Preset.h"
#include "Types/String.h"
#include "serialize/Record.h"

namespace StateTest {

// A title preset that points to a shared string, as presets with texts will.
class LabelledPreset : public Overlay::Preset
{
public:
    SERIALIZE_CREATABLE_RECORD(LabelledPreset);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("label") & self.label;
    }

    Types::String const* label = nullptr;
};

} // namespace StateTest
