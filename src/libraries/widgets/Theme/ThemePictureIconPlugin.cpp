/*
 * Gives every icon a new engine, which the caller owns, starting with the Normal, Off picture if a
 * file is named.
 */
#include "Theme/ThemePictureIconPlugin.h"

#include "Theme/ThemePictureEngine.h"

QIconEngine* ThemePictureIconPlugin::create(QString const& fileName)
{
    auto* const engine = new ThemePictureEngine;
    if (!fileName.isEmpty())
        engine->addFile(fileName, QSize(), QIcon::Normal, QIcon::Off);
    return engine;
}
