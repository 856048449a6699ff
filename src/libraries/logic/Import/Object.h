#pragma once

#include "serialize/Record.h"

#include <QString>

#include <string>

namespace Import {

// One stock media entry: a sample file (music, a clip, a background) or a link to an outside
// stock service. The registered entries live for the whole run and never change; collections
// refer to them by address. A dragged entry travels as its archive under `mimeType`.
class Object : public virtual Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Object);

    enum Type
    {
        FILE = 0,
        LINK = 1,
    };

    static QString const mimeType;

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("tag") & self.tag
                & Serialize::Name("description") & self.description
                & Serialize::Name("location") & self.location
                & Serialize::Name("type") & self.type;
    }

    // Text id of the display name.
    std::string tag;
    // Text id of the description.
    std::string description;
    // A file entry's absolute path, or a link entry's link key.
    std::string location;
    int type = FILE;
};

} // namespace Import
