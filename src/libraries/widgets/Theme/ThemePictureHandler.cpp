/*
 * Renders a theme SVG into a premultiplied image through the shared ThemePictures; the device
 * gives the file's name and, when the size is asked for, its first bytes. A scaled size counts
 * only if set before the read, and a handler gives one image at most.
 */
#include "Theme/ThemePictureHandler.h"

#include "Theme/ThemePictures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QVariant>

bool ThemePictureHandler::canRead() const
{
    return !isRead && !file().isEmpty();
}

bool ThemePictureHandler::read(QImage* image)
{
    if (!canRead() || !ThemePictures::shared().isPicture(file()))
        return false;
    // Set before the image is made, so a failed allocation is not tried again.
    isRead = true;
    QSize const size = scaledSize.isValid() ? scaledSize : ThemePictures::shared().size(file(), *device());
    // A scaled size of 0 by 0 is valid but empty: the read succeeds with a null image.
    if (size.isEmpty())
    {
        *image = QImage();
        return true;
    }
    *image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (image->isNull())
        return false;
    // A new QImage's pixels are uninitialised, and the picture is blended over them.
    image->fill(Qt::transparent);
    QPainter painter(image);
    ThemePictures::shared().draw(file(), painter);
    return true;
}

QVariant ThemePictureHandler::option(ImageOption option) const
{
    switch (option)
    {
    case Size:
        return file().isEmpty() ? QSize() : ThemePictures::shared().size(file(), *device());
    case ScaledSize:
        return scaledSize;
    case ImageFormat:
        return QImage::Format_ARGB32_Premultiplied;
    default:
        return QVariant();
    }
}

void ThemePictureHandler::setOption(ImageOption option, QVariant const& value)
{
    if (option == ScaledSize)
        scaledSize = value.toSize();
}

bool ThemePictureHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ScaledSize || option == ImageFormat;
}

QString ThemePictureHandler::file() const
{
    auto const* const named = qobject_cast<QFile*>(device());
    return named != nullptr ? named->fileName() : QString();
}
