#pragma once

#include <QImageIOPlugin>

// Makes the readers of the theme's pictures for the names under which the theme compiles them in:
// of its SVGs (ThemePictureHandler) for the files that end in ".tsvg", of its rasters in the
// theme's pixel form (ThemePixelsHandler) for those that end in ".tpix". A plugin of its own,
// found in the program's plugin folder (ThemePicturePlugins).
class ThemePictureImagePlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "ThemePicture.json")

public:
    Capabilities capabilities(QIODevice* device, QByteArray const& format) const override;
    QImageIOHandler* create(QIODevice* device, QByteArray const& format) const override;
};
