#pragma once

#include "serialize/IContentExtractor.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace Serialize {

// Gives back the images of an archive kept in memory by a LocalContentReceiver.
class LocalContentExtractor final : public IContentExtractor
{
public:
    explicit LocalContentExtractor(QMap<QString, QByteArray> const& store);

    // A new image decoded from the stored PNG bytes; null for "Empty", for a name the store
    // does not hold and for bytes that do not decode.
    Types::Image const* GetImage(QString const& name) override;

private:
    QMap<QString, QByteArray> const& m_store;
};

} // namespace Serialize
