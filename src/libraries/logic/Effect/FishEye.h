/*
 * Holds the four lens numbers of the effect and walks them through an archive, with the
 * VideoEffect part ahead of them.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The picture through a fish-eye lens.
class FishEye : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 36;
    static std::uint32_t constexpr GROUP = 36;

    SERIALIZE_CREATABLE_RECORD(FishEye);

    FishEye();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // Every number goes in under its own quoted name, so a field can be renamed in C++ without
        // touching the archive as long as the string stays.
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("koeff") & self.koeff
                & Serialize::Name("signdist") & self.signdist
                & Serialize::Name("dist") & self.dist
                & Serialize::Name("lensradius") & self.lensradius;
        keepKindIds(archive, self, ID, GROUP);
    }

    double koeff = 1.4;
    double signdist = 8.0;
    double dist = 8.0;
    double lensradius = 2.0;
};

} // namespace Effect
