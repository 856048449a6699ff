/*
 * Declares the noise effect as a record that archives its type and level after the base effect's
 * fields.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Noise over the picture: type 1 colourful, 0 black and white.
class AddNoize : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 9;
    static std::uint32_t constexpr GROUP = 9;

    SERIALIZE_CREATABLE_RECORD(AddNoize);

    AddNoize();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // One template serves reading and writing, so both meet the fields in this order.
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("type") & self.type
                & Serialize::Name("level") & self.level;
        keepKindIds(archive, self, ID, GROUP);
    }

    // A new effect starts as black and white, at level zero.
    std::int32_t type = 0;
    double level = 0.0;
};

} // namespace Effect
