#pragma once

#include "serialize/Record.h"

#include <string>

namespace Types {

// A rectangle given by its four edges, not by a position and a size. The crop and zoom
// editors keep edges relative to the frame, so the whole frame is (0, 0, 1, 1).
class Rect : public Serialize::ISerializable
{
public:
    Rect() = default;
    Rect(double left, double top, double right, double bottom);

    SERIALIZE_CREATABLE_RECORD(Rect);

    // The archive lists the edges in another order than the fields: top, left, bottom, right.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("top") & self.top
                & Serialize::Name("left") & self.left
                & Serialize::Name("bottom") & self.bottom
                & Serialize::Name("right") & self.right;
    }

    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

};

// Tolerant equality: edges are equal when both are within 1e-12 of zero or when they differ
// by at most 1e-12 of the smaller magnitude. NaN edges make different rectangles unequal.
bool operator==(Rect const& a, Rect const& b);

} // namespace Types
