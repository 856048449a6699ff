#include "Zanvel/Util/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace Zanvel {
namespace Util {

namespace {

QTextCharFormat firstCharacterFormat(QTextBlock const& block)
{
    QTextCursor cursor(block);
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

} // namespace Util
} // namespace Zanvel
