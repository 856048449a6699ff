#pragma once

#include <QImageIOHandler>
#include <QSize>

// Reads one of the theme's SVG pictures (ThemePictures) by its file's name, as Qt's own SVG reader
// reads an SVG, at its own size or at the size asked for: from the picture parsed once for the
// program, so that learning the size or drawing again parses nothing. A device that is no named
// file reads nothing. Thread of its reader.
class ThemePictureHandler : public QImageIOHandler
{
public:
    bool canRead() const override;
    bool read(QImage* image) override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, QVariant const& value) override;
    bool supportsOption(ImageOption option) const override;

private:
    QString file() const;

    QSize scaledSize;
    bool isRead = false;
};
