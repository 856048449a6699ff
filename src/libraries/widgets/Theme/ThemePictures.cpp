#include "Theme/ThemePictures.h"

#include <QFile>
#include <QMutexLocker>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace {

// A length in whole pixels, as "16" or "16px"; 0 for any other.
int pixels(QStringRef length)
{
    if (length.endsWith(QLatin1String("px")))
        length.chop(2);
    bool isNumber = false;
    int const value = length.toInt(&isNumber);
    bool const isPlain = isNumber && !length.isEmpty() && length.at(0).isDigit();
    return isPlain && value > 0 ? value : 0;
}

} // namespace

ThemePictures& ThemePictures::shared()
{
    static ThemePictures pictures;
    return pictures;
}

QSize ThemePictures::size(QString const& path)
{
    QMutexLocker const locked(&lock);
    if (!documents.contains(path))
    {
        auto stated = statedSizes.find(path);
        if (stated == statedSizes.end())
            stated = statedSizes.insert(path, statedSize(path));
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

QSvgRenderer& ThemePictures::document(QString const& path)
{
    std::shared_ptr<QSvgRenderer>& picture = documents[path];
    if (!picture)
        picture = std::make_shared<QSvgRenderer>(path);
    return *picture;
}

QSize ThemePictures::statedSize(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QSize();
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("svg"))
        return QSize();
    QXmlStreamAttributes const attributes = xml.attributes();
    QSize const size(pixels(attributes.value(QLatin1String("width"))),
                     pixels(attributes.value(QLatin1String("height"))));
    return size.isEmpty() ? QSize() : size;
}
