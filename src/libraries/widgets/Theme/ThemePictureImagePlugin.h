#pragma once

#include <QImageIOPlugin>

// Makes the readers of the theme's SVG pictures (ThemePictureHandler) for the files that end in
// ".tsvg", the name under which the theme compiles its SVGs in. A plugin of its own, found
// in the program's plugin folder (ThemePicturePlugins).
class ThemePictureImagePlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "ThemePicture.json")

public:
    Capabilities capabilities(QIODevice* device, QByteArray const& format) const override;
    QImageIOHandler* create(QIODevice* device, QByteArray const& format) const override;
};
