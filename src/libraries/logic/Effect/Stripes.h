/*
 * Keeps the number and depth of the stripes and archives them behind the common effect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Dark horizontal stripes over the picture.
class Stripes : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 21;
    static std::uint32_t constexpr GROUP = 21;

    SERIALIZE_CREATABLE_RECORD(Stripes);

    Stripes();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("count") & self.count
                & Serialize::Name("deep") & self.deep;
        // Stays at the end of the list, after the base part has filled in the ids that are
        // compared with 21 and 21.
        keepKindIds(archive, self, ID, GROUP);
    }

    std::int32_t count = 32;
    double deep = 0.999;
};

} // namespace Effect
