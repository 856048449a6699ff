/*
 * Encodes images as PNG into a caller's map and remembers by address which name each one got.
 */
#include "serialize/LocalContentReceiver.h"

#include "Types/Image.h"

#include <QBuffer>
#include <QUuid>

namespace Serialize {

LocalContentReceiver::LocalContentReceiver(QMap<QString, QByteArray>& store) : m_store(store)
{
}

QString const& LocalContentReceiver::PutImage(Types::Image const* image)
{
    // Equal pixels at two addresses get two names and two entries.
    auto const known = m_names.constFind(image);
    if (known != m_names.constEnd())
        return *known;
    if (!image)
        return *m_names.insert(image, QStringLiteral("Empty"));
    QString const name = QUuid::createUuid().toString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image->save(&buffer, "PNG");
    m_store.insert(name, bytes);
    // The returned reference points into m_names and so dies with the receiver.
    return *m_names.insert(image, name);
}

} // namespace Serialize
