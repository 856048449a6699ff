/*
 * Keeps one document per path behind one lock, which is held through the rendering too, as a
 * renderer is shared by all who draw its file.
 */
#include "Theme/ThemePictures.h"

#include "Theme/SvgRootTag.h"

#include <QIODevice>
#include <QMutexLocker>
#include <QSvgRenderer>

namespace {

// How many of a file's first bytes are looked at for the root element's size.
constexpr qint64 headLength = 1024;

} // namespace

ThemePictures& ThemePictures::shared()
{
    static ThemePictures pictures;
    return pictures;
}

QSize ThemePictures::size(QString const& path, QIODevice& file)
{
    QMutexLocker const locked(&lock);
    // Once a document is parsed, its own size replaces the stated one.
    if (!documents.contains(path))
    {
        auto stated = statedSizes.find(path);
        // An invalid size is stored too, so the head is examined once per path; peek leaves the
        // device's position alone.
        if (stated == statedSizes.end())
            stated = statedSizes.insert(path, SvgRootTag(file.peek(headLength)).statedSize());
        if (stated->isValid())
            return *stated;
    }
    QSvgRenderer const& picture = document(path);
    return picture.isValid() ? picture.defaultSize() : QSize();
}

bool ThemePictures::isPicture(QString const& path)
{
    QMutexLocker const locked(&lock);
    return document(path).isValid();
}

void ThemePictures::draw(QString const& path, QPainter& painter)
{
    QMutexLocker const locked(&lock);
    QSvgRenderer& picture = document(path);
    if (picture.isValid())
        picture.render(&painter);
}

// The caller holds the lock, which is not recursive: this must not take it again.
QSvgRenderer& ThemePictures::document(QString const& path)
{
    std::shared_ptr<QSvgRenderer>& picture = documents[path];
    if (!picture)
        picture = std::make_shared<QSvgRenderer>(path);
    return *picture;
}
