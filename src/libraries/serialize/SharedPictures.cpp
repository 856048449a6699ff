#include "serialize/SharedPictures.h"

namespace Serialize {

SharedPictureReceiver::SharedPictureReceiver(Pictures& store) : m_store(store)
{
}

// Names count up from the store's size: stores only grow until they are cleared whole, so a
// name is never given twice.
QString const& SharedPictureReceiver::PutImage(Types::Image const* image)
{
    auto const known = m_names.constFind(image);
    if (known != m_names.constEnd())
        return *known;
    if (image == nullptr)
        return *m_names.insert(image, QStringLiteral("Empty"));
    QString const name = QStringLiteral("#%1").arg(m_store.size() + 1);
    m_store.insert(name, *image);
    return *m_names.insert(image, name);
}

SharedPictureExtractor::SharedPictureExtractor(Pictures const& store) : m_store(store)
{
}

Types::Image const* SharedPictureExtractor::GetImage(QString const& name)
{
    auto const stored = m_store.constFind(name);
    if (stored == m_store.constEnd())
        return nullptr;
    return new Types::Image(*stored);
}

} // namespace Serialize
