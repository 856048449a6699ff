#pragma once

#include <QImage>
#include <QString>

// The pictures of the flying-objects presets, drawn in code: transparent 64 x 64 pictures of
// a leaf, a balloon, a bunny and the others, by the preset number 0 .. 15.
QImage drawFlyingObjectPicture(int preset);
