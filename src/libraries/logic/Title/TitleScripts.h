#pragma once

#include "Title/TitleOverlayProvider.h"

#include <map>

// The title scripts by id, each calling back into `provider` to place items.
std::map<QString, TitleOverlayProvider::ScriptDescription> titleScripts(TitleOverlayProvider const& provider);

// Drives an animation by the scene time within [from, to], made relative to `from`.
void driveWithinWindow(QGraphicsObject* graphics, QAbstractAnimation* animation, QTimeLine const* timeLine,
                       int from, int to);
// Shows the item exactly while the scene time lies within [from, to].
void showWithinWindow(QGraphicsObject* graphics, QTimeLine const* timeLine, int from, int to);
