#pragma once

#include <QString>

#include <optional>
#include <string>

namespace Serialize {

// XML 1.0 cannot carry NUL, the control characters other than TAB, LF and CR, lone
// surrogates, U+FFFE and U+FFFF, not even as character references. A text holding any of
// them is written with escapes and marked so (the "escaped" attribute); every other text is
// written as it is, so documents without such texts read as they always did.
//
// Escapes: "\\" is a backslash; in the text of a Types::String "\uXXXX" is one UTF-16 code
// unit, in a std::string "\xHH" is one byte, which also keeps bytes that are not UTF-8.
namespace XmlEscape {

// The text as an attribute carries it; `escaped` tells whether escapes were needed.
QString escapeText(QString const& text, bool& escaped);
// The text an escaped attribute stands for; none when its escapes are malformed.
std::optional<QString> unescapeText(QString const& escaped);

// The same for UTF-8 bytes.
QString escapeBytes(std::string const& bytes, bool& escaped);
std::optional<std::string> unescapeBytes(QString const& escaped);

} // namespace XmlEscape

} // namespace Serialize
