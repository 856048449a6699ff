/*
 * Keeps a path and loads its pixmap on first request, at most once per path, even when loading
 * fails.
 */
#include "Timeline/StylePicture.h"

QString StylePicture::path() const
{
    return source;
}

void StylePicture::setPath(QString const& path)
{
    if (path == source)
        return;
    source = path;
    read = QPixmap();
    isRead = false;
}

QPixmap StylePicture::picture() const
{
    if (!isRead && !source.isEmpty())
        read = QPixmap(source);
    isRead = true;
    return read;
}
