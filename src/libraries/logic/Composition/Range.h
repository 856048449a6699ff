#pragma once

#include "Composition/Child.h"

#include "serialize/Record.h"

namespace Composition {

// One piece of a stream placed on a level of a composition for a span of time. The stream
// itself is connected to the range elsewhere; the range only says where it plays.
class Range
    : public Child
    , public Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Range);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("parent") & self.parent
                & Serialize::Name("from") & self.from
                & Serialize::Name("to") & self.to
                & Serialize::Name("level") & self.level
                & Serialize::Name("zValue") & self.zValue;
    }

    // Milliseconds on the composition.
    long long from = 0;
    long long to = 0;
    // The layer of the composition the range lies on.
    int level = 0;
    // The stacking order of the range's stream among the streams of its level.
    int zValue = 0;
};

} // namespace Composition
