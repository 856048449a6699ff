/*
 * Keeps a start value and a speed for the turning and another such pair for the twirling, archived
 * behind the common effect part.
 */
#pragma once

#include "Effect/VideoEffect.h"

#include <cstdint>

namespace Effect {

// The picture turns and twirls about its centre over time.
class Twirl : public VideoEffect, public virtual Serialize::ISerializable
{
public:
    static std::uint32_t constexpr ID = 18;
    static std::uint32_t constexpr GROUP = 18;

    SERIALIZE_CREATABLE_RECORD(Twirl);

    Twirl();

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<VideoEffect>(self)
                & Serialize::Name("startRotate") & self.startRotate
                & Serialize::Name("speedRotate") & self.speedRotate
                & Serialize::Name("startTwirl") & self.startTwirl
                & Serialize::Name("speedTwirl") & self.speedTwirl;
        // Ids read as 18 and 5 end as 18 and 18: both are assigned whenever one is wrong, and
        // nothing is logged when both match.
        keepKindIds(archive, self, ID, GROUP);
    }

    double startRotate = 0.0;
    double speedRotate = 0.1;
    double startTwirl = 0.0;
    double speedTwirl = 0.2;
};

} // namespace Effect
