/*
 * Reads and edits the formats of text documents and strips HTML down to text. The format of a
 * block's first character serves both as the document's default and as the format SyncFormats
 * gives the block. Edits run between beginEditBlock and endEditBlock, which join them into one
 * undo step.
 */
#include "Zanvel/Util/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace Zanvel {
namespace Util {

namespace {

// A document that loads no resource its markup names: an image or style sheet reference, even
// to a device such as /dev/zero, stays a name.
class DocumentWithoutResources : public QTextDocument
{
protected:
    QVariant loadResource(int, QUrl const&) override { return QVariant(); }
};

QTextCharFormat firstCharacterFormat(QTextBlock const& block)
{
    QTextCursor cursor(block);
    // length() counts the block separator, so an empty block has length 1. Moving past the first
    // character makes charFormat() report that character.
    if (block.length() > 1)
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return block.length() > 1 ? cursor.charFormat() : block.charFormat();
}

} // namespace

QTextCharFormat ExtractDefaultFormat(QTextDocument& document)
{
    return firstCharacterFormat(document.begin());
}

void SyncFormats(QTextDocument* document)
{
    if (!document)
        return;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextCharFormat const format = firstCharacterFormat(block);
        // Writing only where the formats differ adds no undo step for blocks already in step.
        if (block.charFormat() != format)
            QTextCursor(block).setBlockCharFormat(format);
    }
}

void EditAll(QTextDocument* document, std::function<void(QTextCursor&)> const& edit)
{
    if (!document)
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    edit(cursor);
    cursor.endEditBlock();
}

void EditSelection(QTextDocument* document, QTextCursor cursor, std::function<void(QTextCursor&)> const& edit)
{
    // A null cursor has no document, so it is turned away here too.
    if (!document || cursor.document() != document)
        return;
    if (!cursor.hasSelection()) {
        EditAll(document, edit);
        return;
    }
    cursor.beginEditBlock();
    edit(cursor);
    cursor.endEditBlock();
}

QString PlainTextFromHtml(QString const& html)
{
    DocumentWithoutResources document;
    document.setHtml(html);
    // Embedded objects such as pictures appear in the plain text as this placeholder character.
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

} // namespace Util
} // namespace Zanvel
