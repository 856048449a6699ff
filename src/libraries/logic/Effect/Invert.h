/*
 * Describes an effect without settings of its own.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The negative of the picture.
class Invert : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 10;
    static std::uint32_t constexpr GROUP = 10;

    SERIALIZE_CREATABLE_RECORD(Invert);

    Invert();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // With no own fields to add, only the VideoEffect part goes through the archive before the
        // kind ids are handled.
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self);
        keepKindIds(archive, self, ID, GROUP);
    }
};

} // namespace Effect
