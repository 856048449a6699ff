/*
 * Stores which film strip variant to show and sends that number through an archive after the base
 * part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The picture on a film strip, variant 0, 1 or 2.
class FilmStrip : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 38;
    static std::uint32_t constexpr GROUP = 38;

    SERIALIZE_CREATABLE_RECORD(FilmStrip);

    FilmStrip();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("type") & self.type;
        keepKindIds(archive, self, ID, GROUP);
    }

    // The archive name is "type" as well; the variant is a plain number, with 0 used until another
    // is chosen.
    std::int32_t type = 0;
};

} // namespace Effect
