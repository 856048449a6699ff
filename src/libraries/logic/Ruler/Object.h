#pragma once

#include "serialize/Record.h"

#include <map>
#include <type_traits>

namespace Ruler {

// The beat marks of the time ruler. The marks are worked out again from the clips' rhythms
// whenever the timeline changes, so they never go into an archive; only the log shows them.
class Object : public virtual Serialize::ISerializable
{
public:
    Object() = default;
    Object(Object const&) = default;
    // Without a move form on purpose: with a virtual base, moving copies.
    Object& operator=(Object const&) = default;

    SERIALIZE_CREATABLE_RECORD(Object);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
            archive & Serialize::Name("beats") & self.beats;
    }

    // Timeline milliseconds to whether the mark belongs to a selected clip.
    std::map<long long, bool> beats;
};

} // namespace Ruler
