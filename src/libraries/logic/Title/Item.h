#pragma once

#include "Types/Pen.h"
#include "Types/Transform.h"
#include "serialize/Record.h"

#include <string>

namespace Overlay {

// One element of a title: a rich-text block or an SVG picture. Its geometry lives in the
// 1280 x 720 title reference frame; `transform` maps the element's own coordinates into it.
class Item : public Serialize::ISerializable
{
public:
    // The kinds of element that become graphics items; any other value makes none.
    enum Type { TextType = 1, SvgType = 2 };

    SERIALIZE_CREATABLE_RECORD(Item);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("type") & self.type
                & Serialize::Name("text") & self.text
                & Serialize::Name("transform") & self.transform
                & Serialize::Name("scriptRole") & self.scriptRole
                & Serialize::Name("editTime") & self.editTime
                & Serialize::Name("outline") & self.outline
                & Serialize::Name("textWidth") & self.textWidth
                & Serialize::Name("arcRadius") & self.arcRadius;
    }

    int type = 0;
    // Rich-text HTML for a text block, the whole SVG document for a picture; UTF-8.
    std::string text;
    Types::Transform transform;
    // A role animation or a script role; empty or unknown names animate nothing.
    std::string scriptRole;
    // Carried along for the editors; nothing here reads it.
    double editTime = 0.0;
    // The glyph outline of a text block; the stroke and fill of a picture's adjustable elements.
    Types::Pen outline;
    double textWidth = 0.0;
    double arcRadius = 0.0;
};

// Field by field; the object ids never take part. Widths and radii compare by fuzzyEqual.
bool operator==(Item const& a, Item const& b);
bool operator!=(Item const& a, Item const& b);

// Equal when both are at most 1e-12 in size, or else when they differ by at most a 1e12th of the smaller.
bool fuzzyEqual(double a, double b);

} // namespace Overlay
