/*
 * Holds the data of transition kind 32 as a record: the constructor sets the id, and one archive
 * function visits the base part, then size and dir, and ends with keepKindId.
 */
#pragma once

#include "Transition/Object.h"

#include <cstdint>

namespace Transition {

// The outgoing picture breaks into pieces that fly away.
class Shatter : public Object, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 32;

    SERIALIZE_CREATABLE_RECORD(Shatter);

    Shatter() { id = ID; }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // The quoted names label the values in the archive, so renaming a member must not change
        // them.
        archive & Serialize::ISerializable::BaseSerializer<Object>(self)
                & Serialize::Name("size") & self.size
                & Serialize::Name("dir") & self.dir;
        keepKindId(archive, self, ID);
    }

    std::uint32_t size = 0;
    std::int32_t dir = 0;
};

} // namespace Transition
