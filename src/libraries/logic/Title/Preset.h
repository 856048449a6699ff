#pragma once

#include "Title/Item.h"
#include "serialize/Record.h"

#include <QString>

#include <deque>
#include <string>

namespace Overlay {

// One title: its elements and the script that places and animates them. Clip engines connect
// their composition ranges to it; the title provider builds the title's items from it.
class Preset : public Serialize::ISerializable
{
public:
    // The type under which a preset travels in drag and drop, as its serialized archive.
    static QString const& mimeType;

    SERIALIZE_CREATABLE_RECORD(Preset);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("scriptId") & self.scriptId
                & Serialize::Name("scriptSpeed") & self.scriptSpeed
                & Serialize::Name("items") & self.items
                & Serialize::Name("tag") & self.tag
                & Serialize::Name("description") & self.description;
    }

    // An id outside the script catalogue plays as "Empty".
    std::string scriptId;
    // Divides the delays and lengths of the script and the roles; SVG pictures play at it too.
    double scriptSpeed = 1.0;
    // In drawing and script order.
    std::deque<Item> items;
    // The name id and description id; they take no part in equality.
    std::string tag;
    std::string description;
};

// The items in order, the script id and (by fuzzyEqual) the speed.
bool operator==(Preset const& a, Preset const& b);
bool operator!=(Preset const& a, Preset const& b);

} // namespace Overlay
