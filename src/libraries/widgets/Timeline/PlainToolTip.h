#pragma once

#include <QString>
#include <QTextDocument>

// A tool tip that shows the text as it is. Qt renders a tool tip that looks like markup as rich
// text, which would load what a tag in a clip's name or title names; the text is escaped into a
// paragraph of its own instead, with its line breaks. Empty text gives no tool tip.
inline QString plainToolTip(QString const& text)
{
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}
