#pragma once

#include "serialize/IContentReceiver.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace Serialize {

// Keeps the images of an archive written into memory as PNG bytes under braced UUID names,
// in a store the caller owns. A null image is named "Empty" and stored nowhere.
class LocalContentReceiver final : public IContentReceiver
{
public:
    explicit LocalContentReceiver(QMap<QString, QByteArray>& store);

    // An image met again during this receiver's life keeps its name and is stored once.
    QString const& PutImage(Types::Image const* image) override;

private:
    QMap<QString, QByteArray>& m_store;
    QMap<Types::Image const*, QString> m_names;
};

} // namespace Serialize
