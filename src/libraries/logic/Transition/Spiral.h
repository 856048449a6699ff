/*
 * Holds the data of transition kind 24 as a record, made of the Object part and a mode.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture swirls away into the incoming one.
class Spiral : public Object, public virtual Serialize::ISerializable
{
public:
    // Must stay in step with convertToSettings, which throws std::bad_cast when id and class
    // disagree.
    static std::uint32_t constexpr ID = 24;

    SERIALIZE_CREATABLE_RECORD(Spiral);

    Spiral() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("mode") & self.mode;
        keepKindId(archive, self, ID);
    }

    std::int32_t mode = 0;
};

} // namespace Transition
