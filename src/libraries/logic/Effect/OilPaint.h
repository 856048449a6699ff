/*
 * Stores a brush radius behind the common effect part, with one field list serving both a mutable
 * and a const record.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The picture painted in oil with a brush of `radius`.
class OilPaint : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 26;
    static std::uint32_t constexpr GROUP = 26;

    SERIALIZE_CREATABLE_RECORD(OilPaint);

    OilPaint();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("radius") & self.radius;
        // Has to come last: the base part above may have read other ids into self. A const self is
        // left untouched.
        keepKindIds(archive, self, ID, GROUP);
    }

    std::int32_t radius = 5;
};

} // namespace Effect
