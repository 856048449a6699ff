#pragma once

#include "serialize/Record.h"

#include <QPen>

#include <string>

namespace Types {

// The outline of a title or overlay item: colour, integer width and whether it is drawn.
class Pen : public Serialize::ISerializable
{
public:
    // Keeps the colour, the integer width and whether the brush draws anything; the line
    // style, cap and join are not kept.
    static Pen fromQPen(QPen const& pen);
    // A solid line with a square cap and a bevel join, brushed with the colour when enabled.
    QPen toQPen() const;

    SERIALIZE_CREATABLE_RECORD(Pen);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("color") & self.color
                & Serialize::Name("width") & self.width
                & Serialize::Name("enabled") & self.enabled;
    }

    // 0xAARRGGBB, as QColor::rgba() gives it.
    unsigned int color = 0xff000000u;
    int width = 0;
    bool enabled = false;

};

} // namespace Types
