#pragma once

#include <QIconEnginePlugin>

// Makes the icons of the theme's SVG pictures (ThemePictureEngine) for the files that end in
// ".tsvg", the name under which the theme compiles its SVGs in. A plugin of its own, found
// in the program's plugin folder (ThemePicturePlugins).
class ThemePictureIconPlugin : public QIconEnginePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QIconEngineFactoryInterface_iid FILE "ThemePicture.json")

public:
    QIconEngine* create(QString const& fileName) override;
};
