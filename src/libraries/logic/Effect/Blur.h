/*
 * Declares the blur effect as a record whose one field of its own, the scale, is archived after
 * the base effect's.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// A Gaussian blur of the given scale.
class Blur : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 7;
    static std::uint32_t constexpr GROUP = 7;

    SERIALIZE_CREATABLE_RECORD(Blur);

    Blur();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("scale") & self.scale;
        // Called last with this class's own constants, after the archived fields have passed.
        keepKindIds(archive, self, ID, GROUP);
    }

    double scale = 0.0;
};

} // namespace Effect
