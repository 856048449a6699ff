/*
 * Keeps the number of colours to reduce to and archives it behind the common effect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Reduces the picture to a number of colours.
class Posterize : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 24;
    static std::uint32_t constexpr GROUP = 24;

    SERIALIZE_CREATABLE_RECORD(Posterize);

    Posterize();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("colorsNumber") & self.colorsNumber;
        // A record read with id 24 but group id 0 gets group id 24 back here, since one differing
        // id is enough.
        keepKindIds(archive, self, ID, GROUP);
    }

    std::int32_t colorsNumber = 5;
};

} // namespace Effect
