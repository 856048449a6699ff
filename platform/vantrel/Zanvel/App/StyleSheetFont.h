#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace Zanvel {
namespace App {

// The font a style sheet gives every widget: the font-family and font-size of its first plain
// "QWidget { ... }" rule, which the sheet writes at the start of a line. Only that rule is read,
// not the whole sheet. The font is the application's own with those two values put in as the
// sheet puts them; none when the rule is missing or names neither in a form read here (a family,
// or a list of them, and a size in points).
std::optional<QFont> styleSheetWidgetFont(QString const& sheet);

} // namespace App
} // namespace Zanvel
