#pragma once

#include "serialize/Record.h"

#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Connection {

// A table of links from objects of one type to objects of another, by address only: the
// table never owns, dereferences or watches the objects it names. A source is listed while
// it is a key of src2tgt, also with no targets. Links are run-time state: an archive keeps
// the table's identity but none of its links.
class RawObject : public virtual Serialize::ISerializable
{
public:
    using Targets = std::set<void const*>;
    using Links = std::map<void const*, Targets>;

    SERIALIZE_CREATABLE_RECORD(RawObject);

    // Only the log shows the links; archives carry the bare body.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
            archive & Serialize::Name("src2tgt") & self.src2tgt;
    }

    // Lists the source; its connections stay.
    void addSource(void const* source);
    void addConnection(void const* source, void const* target);
    // The source stays listed, and becomes listed when it was not.
    void removeConnection(void const* source, void const* target);
    void removeConnections(void const* source);
    // Drops the source with its connections.
    void removeSource(void const* source);

    std::type_info const* sourceType = nullptr;
    std::type_info const* targetType = nullptr;
    Links src2tgt;
};

} // namespace Connection
