#pragma once

#include "Composition/Child.h"

#include "serialize/Record.h"

namespace Composition {

// A position on a composition, such as the play position of the player that shows it.
class Marker
    : public Child
    , public Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Marker);

    // The parent is not archived: a marker read back has none until its owner sets it.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("position") & self.position
                & Serialize::Name("user") & self.user;
    }

    // A marker moves with every frame of playback, so its changes are logged one level
    // quieter than those of the other records.
    static bool isSignificantChange(Marker const* old, Marker const* now);

    // Milliseconds on the composition.
    long long position = 0;
    // Whether a user action (a seek, a click on the ruler) set the position last.
    bool user = false;
};

} // namespace Composition
