#pragma once

#include "Title/TextStyleContext.h"
#include "Types/Transform.h"

#include <QString>
#include <QStringList>

#include <string>

// The markup of the stock titles: rich-text documents and paragraphs for text elements, the
// SVG texts of graphic elements and the placement of an element in the title frame.
namespace Overlay {

// A whole rich-text document of one paragraph, UTF-8; the style stands on the body and the span.
std::string createTitleText(QString const& text, QString fontFamily, int fontSize, unsigned int color,
                            unsigned int backgroundColor, TextAlignTypes align);
std::string createTitleText(QString const& text, TextStyleContext const& context);

// One paragraph; markup in `text` stays markup.
QString createTitleLine(QString const& text, QString fontFamily, int fontSize, unsigned int color,
                        unsigned int backgroundColor, TextAlignTypes align);
QString createTitleLine(QString const& text, TextStyleContext const& context);

// The paragraphs one after the other, without a document head, UTF-8.
std::string createTitleMultilineText(QStringList const& lines);

// The text of a file of the stock titles' SVG folder up to its first NUL, UTF-8; empty when
// the file cannot be read.
std::string createSvgText(QString const& fileName);

QString defaultFont();

// Rotates by `angle` degrees about the element's origin, then scales, then moves by (x, y).
Types::Transform createItemTransform(double x, double y, double scaleX, double scaleY, double angle);

} // namespace Overlay
