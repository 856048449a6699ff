/*
 * Parses a title's markup, then walks its fragments and registers a blank image under the name of
 * each picture that is neither a data URI nor a Qt resource; loadResource refuses such names as
 * well.
 */
#include "Title/TitleDocument.h"

#include <QImage>
#include <QTextBlock>
#include <QUrl>

namespace Overlay {

namespace {

bool isBoundedResource(QUrl const& name)
{
    return name.scheme() == QLatin1String("data") || name.scheme() == QLatin1String("qrc")
        || (name.scheme().isEmpty() && name.path().startsWith(QLatin1String(":/")));
}

} // namespace

TitleDocument::TitleDocument(QObject* parent)
    : QTextDocument(parent)
{
}

void TitleDocument::setTitleHtml(QString const& html)
{
    setHtml(html);
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            QTextCharFormat const format = fragment.fragment().charFormat();
            QUrl const name(format.toImageFormat().name());
            // The document looks up added resources before it asks loadResource, so this name now
            // resolves to the blank pixel.
            if (format.isImageFormat() && !isBoundedResource(name))
                addResource(QTextDocument::ImageResource, name, blank);
        }
    }
}

QVariant TitleDocument::loadResource(int type, QUrl const& name)
{
    return isBoundedResource(name) ? QTextDocument::loadResource(type, name) : QVariant();
}

} // namespace Overlay
