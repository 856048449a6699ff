#pragma once

#include <QString>

namespace Overlay {

// The horizontal alignment of a title paragraph; any other value is written as centred. The
// type is int-based, so that any stored number is one of its values.
enum TextAlignTypes : int { TextAlignLeft = 0, TextAlignCenter = 1, TextAlignRight = 2, TextAlignJustify = 3 };

// The look of one title text, written into the "%align%" and "%style%" places of a markup
// template. The caller fills every field.
struct TextStyleContext
{
    QString fontFamily;
    // In points.
    int fontSize;
    // 0xAARRGGBB.
    unsigned int color;
    unsigned int backgroundColor;
    TextAlignTypes align;

    // Replaces every "%align%" and then every "%style%" of `markup` in place.
    QString& apply(QString& markup) const;
    // align="center" and the like.
    QString alignAttribute() const;
    // style=" font-family:'...'; font-size:..pt; color:#aarrggbb; background-color:#aarrggbb; "
    QString styleAttribute() const;
};

} // namespace Overlay
