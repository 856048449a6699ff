#pragma once

#include "Timeline/ClipSet.h"

#include <QMetaType>

// The clips one editor works on, ordered by address; the first clip of a set is the one with
// the lowest address, and an editor that shows one clip shows that one.
using ClipSet = Timeline::ClipSet;

Q_DECLARE_METATYPE(ClipSet)
