#include "Title/TitleDocument.h"

#include <QUrl>

namespace Overlay {

TitleDocument::TitleDocument(QObject* parent)
    : QTextDocument(parent)
{
}

QVariant TitleDocument::loadResource(int type, QUrl const& name)
{
    bool const bounded = name.scheme() == QLatin1String("data") || name.scheme() == QLatin1String("qrc")
        || (name.scheme().isEmpty() && name.path().startsWith(QLatin1String(":/")));
    return bounded ? QTextDocument::loadResource(type, name) : QVariant();
}

} // namespace Overlay
