#include "Theme/ThemePictureImagePlugin.h"

#include "Theme/ThemePictureHandler.h"

namespace {

QByteArray const format = QByteArrayLiteral("tsvg");

} // namespace

QImageIOPlugin::Capabilities ThemePictureImagePlugin::capabilities(QIODevice*, QByteArray const& named) const
{
    return named == format ? CanRead : Capabilities();
}

QImageIOHandler* ThemePictureImagePlugin::create(QIODevice* device, QByteArray const&) const
{
    auto* const handler = new ThemePictureHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
}
