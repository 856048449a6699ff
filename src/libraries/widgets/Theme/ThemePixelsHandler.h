#pragma once

#include <QImage>
#include <QImageIOHandler>

// Reads a picture in the theme's pixel form, which the build makes of each picture it rasterises
// (cmake/theme-pixels.py): the letters "TPIX", the width, the height and the QImage format as
// 32-bit little-endian numbers, then the rows from the top, each pixel a 32-bit little-endian
// 0xAARRGGBB. The pixels are copied as they are: there is nothing to decode. A header that is not
// so, a format other than RGB32 and ARGB32_Premultiplied, a size out of bounds or fewer pixels
// than it states read nothing. Thread of its reader.
class ThemePixelsHandler : public QImageIOHandler
{
public:
    bool canRead() const override;
    bool read(QImage* image) override;
    QVariant option(ImageOption option) const override;
    bool supportsOption(ImageOption option) const override;

private:
    struct Header
    {
        QSize size;
        QImage::Format format = QImage::Format_Invalid;
    };

    // The header at the device's start, without reading past it; an invalid size when it is none.
    Header header() const;

    bool isRead = false;
};
