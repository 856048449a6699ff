#pragma once

#include "serialize/Record.h"

namespace Capture {

// The number shown over the video while a recording counts down. Never stored with content.
class CountDown : public Serialize::ISerializable
{
public:
    SERIALIZE_RECORD(CountDown);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        if constexpr (std::is_same_v<Archive, Serialize::ILogger>)
            archive & Serialize::Name("value") & self.value;
    }

    int value = 0;
};

} // namespace Capture
