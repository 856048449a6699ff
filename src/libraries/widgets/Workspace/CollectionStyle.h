#pragma once

#include <QColor>
#include <QPixmap>

// The integer style values of a collection browser, one row each: getter, the getter's name with
// a capital (the setter is "set" + the name), the value a view has before a style sheet sets one,
// and the range a set value is held to. Sizes are view pixels. The top and bottom margins are
// there for style sheets that name them; the grid does not read them.
#define PELORIN_COLLECTION_STYLE_METRICS(X)                                                                  \
    X(previewWidth, PreviewWidth, 160, 1, 1024)                                                              \
    X(previewHeight, PreviewHeight, 90, 1, 1024)                                                             \
    X(textStrings, TextStrings, 2, 1, 16)                                                                    \
    X(textSpacing, TextSpacing, 4, 0, 256)                                                                   \
    X(verticalSpacing, VerticalSpacing, 8, 0, 256)                                                           \
    X(horisontalSpacing, HorisontalSpacing, 8, 0, 256)                                                       \
    X(cMarginLeft, CMarginLeft, 8, 0, 256)                                                                   \
    X(cMarginTop, CMarginTop, 8, 0, 256)                                                                     \
    X(cMarginRight, CMarginRight, 8, 0, 256)                                                                 \
    X(cMarginBottom, CMarginBottom, 8, 0, 256)

// The colours and pictures of a collection browser: type, getter, the getter's name with a
// capital. The colours are those of an item's caption and frame (plain, hovered, selected); the
// pictures lie over the thumbnail of an entry still downloading and of one whose download failed.
#define PELORIN_COLLECTION_STYLE_LOOKS(X)                                                                    \
    X(QColor, textNormalColor, TextNormalColor)                                                              \
    X(QColor, textHoverColor, TextHoverColor)                                                                \
    X(QColor, textPressedColor, TextPressedColor)                                                            \
    X(QPixmap, inAccessiblePixmap, InAccessiblePixmap)                                                       \
    X(QPixmap, erroredPixmap, ErroredPixmap)

// What a collection scene and its items read their sizes, colours and pictures from, at every
// arrangement and paint. The collection view is the one implementation; the application's style
// sheet sets its values.
class CollectionStyle
{
public:
#define PELORIN_COLLECTION_METRIC_GETTER(getter, Name, initial, least, most) virtual int getter() const = 0;
    PELORIN_COLLECTION_STYLE_METRICS(PELORIN_COLLECTION_METRIC_GETTER)
#undef PELORIN_COLLECTION_METRIC_GETTER
#define PELORIN_COLLECTION_LOOK_GETTER(Type, getter, Name) virtual Type getter() const = 0;
    PELORIN_COLLECTION_STYLE_LOOKS(PELORIN_COLLECTION_LOOK_GETTER)
#undef PELORIN_COLLECTION_LOOK_GETTER

protected:
    // Readers hold the style by pointer and never delete it through this class.
    ~CollectionStyle() = default;
};
