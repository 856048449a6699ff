/*
 * Keeps two on/off artefacts and three numeric ones, and archives them behind the common effect
 * part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// Old-film artefacts: shake, dark corners, grain, scratches and a roller track.
class RetroArtefacts : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 3;
    static std::uint32_t constexpr GROUP = 3;

    SERIALIZE_CREATABLE_RECORD(RetroArtefacts);

    RetroArtefacts();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("shake") & self.shake
                & Serialize::Name("vignetting") & self.vignetting
                & Serialize::Name("grain") & self.grain
                & Serialize::Name("scratches") & self.scratches
                & Serialize::Name("rollerTrack") & self.rollerTrack;
        // The ids were read with the base part, so they can be compared only from here on; a const
        // record passes through unchanged.
        keepKindIds(archive, self, ID, GROUP);
    }

    bool shake = false;
    bool vignetting = false;
    // This and the two fields below are unsigned, so a negative number assigned to them would wrap
    // round to a very large one.
    std::uint32_t grain = 0;
    std::uint32_t scratches = 0;
    std::uint32_t rollerTrack = 0;
};

} // namespace Effect
