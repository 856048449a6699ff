#pragma once

#include "serialize/IContentExtractor.h"
#include "serialize/IContentReceiver.h"

#include "Types/Image.h"

#include <QMap>
#include <QString>

namespace Serialize {

// The pictures of archives kept in memory for the same run: shared copies under names of the
// store's own, neither encoded nor decoded. GUI thread only, as pictures are.
using Pictures = QMap<QString, Types::Image>;

// Puts the pictures of an archive into a store the caller owns. A null image is named
// "Empty" and stored nowhere; one met again during the receiver's life keeps its name.
class SharedPictureReceiver final : public IContentReceiver
{
public:
    explicit SharedPictureReceiver(Pictures& store);

    QString const& PutImage(Types::Image const* image) override;

private:
    Pictures& m_store;
    QMap<Types::Image const*, QString> m_names;
};

// Gives a new image sharing the stored picture of the name; null for "Empty" and for a name
// the store does not hold.
class SharedPictureExtractor final : public IContentExtractor
{
public:
    explicit SharedPictureExtractor(Pictures const& store);

    Types::Image const* GetImage(QString const& name) override;

private:
    Pictures const& m_store;
};

} // namespace Serialize
