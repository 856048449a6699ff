#include "Theme/ThemePictures.h"

#include <QMutexLocker>
#include <QSvgRenderer>

ThemePictures& ThemePictures::shared()
{
    static ThemePictures pictures;
    return pictures;
}

QSize ThemePictures::size(QString const& path)
{
    QMutexLocker const locked(&lock);
    QSvgRenderer const& picture = document(path);
    return picture.isValid() ? picture.defaultSize() : QSize();
}

bool ThemePictures::isPicture(QString const& path)
{
    QMutexLocker const locked(&lock);
    return document(path).isValid();
}

void ThemePictures::draw(QString const& path, QPainter& painter, QRectF const& bounds)
{
    QMutexLocker const locked(&lock);
    QSvgRenderer& picture = document(path);
    if (picture.isValid())
        picture.render(&painter, bounds);
}

QSvgRenderer& ThemePictures::document(QString const& path)
{
    std::shared_ptr<QSvgRenderer>& picture = documents[path];
    if (!picture)
        picture = std::make_shared<QSvgRenderer>(path);
    return *picture;
}
