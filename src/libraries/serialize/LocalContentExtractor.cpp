/*
 * Turns PNG bytes held in a caller's map back into images; a failed lookup or decoding yields
 * null.
 */
#include "serialize/LocalContentExtractor.h"

#include "Types/Image.h"

#include <QPixmap>

namespace Serialize {

// Only a reference is kept, so the map must outlive the extractor.
LocalContentExtractor::LocalContentExtractor(QMap<QString, QByteArray> const& store) : m_store(store)
{
}

Types::Image const* LocalContentExtractor::GetImage(QString const& name)
{
    if (name == QStringLiteral("Empty"))
        return nullptr;
    auto const stored = m_store.constFind(name);
    if (stored == m_store.constEnd())
        return nullptr;
    QPixmap pixels;
    if (!pixels.loadFromData(*stored, "PNG"))
        return nullptr;
    return new Types::Image(pixels);
}

} // namespace Serialize
