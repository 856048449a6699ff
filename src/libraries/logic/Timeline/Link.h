#pragma once

#include "serialize/Record.h"

namespace Timeline {

class Clip;

// A clip that follows another: it moves with its master and keeps its distance to it.
class Link : public virtual Serialize::ISerializable
{
public:
    Link() = default;
    Link(Clip const* masterClip, long long masterOffset) : master(masterClip), offset(masterOffset) {}
    Link(Link const&) = default;
    Link& operator=(Link const&) = default;

    SERIALIZE_CREATABLE_RECORD(Link);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("master") & self.master
                & Serialize::Name("offset") & self.offset;
    }

    // The same master at the same offset; the ids may differ.
    bool sameAs(Link const& other) const { return master == other.master && offset == other.offset; }

    Clip const* master = nullptr;
    // The slave's timestamp minus the master's, milliseconds.
    long long offset = 0;
};

} // namespace Timeline
