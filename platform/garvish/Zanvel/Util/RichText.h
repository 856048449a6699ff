#pragma once

#include <QString>
#include <QTextCharFormat>

#include <functional>

class QTextCursor;
class QTextDocument;

namespace Zanvel {
namespace Util {

// The character format of the document's text as a whole: that of its first character, or of
// its first block when it holds no text.
QTextCharFormat ExtractDefaultFormat(QTextDocument& document);

// Gives every block the character format of its first character, so that text typed into an
// empty block looks like the text around it. Changes nothing that is in step already.
void SyncFormats(QTextDocument* document);

// Calls `edit` with a cursor that selects the whole document, as one undo step.
void EditAll(QTextDocument* document, std::function<void(QTextCursor&)> const& edit);

// Calls `edit` with `cursor` when it selects text of the document, as one undo step; a cursor
// that selects nothing stands for the whole document (EditAll). A cursor of another document
// changes nothing.
void EditSelection(QTextDocument* document, QTextCursor cursor, std::function<void(QTextCursor&)> const& edit);

// The text of an HTML fragment without its markup, pictures and other embedded objects. Nothing
// that the markup names is loaded: no picture, no linked or imported style sheet, no file.
QString PlainTextFromHtml(QString const& html);

} // namespace Util
} // namespace Zanvel
