#pragma once

#include <QString>

// A tooltip that shows `text` as it stands, even when it looks like markup: names of files and
// other outside text must never be read as rich text. Empty for an empty text.
QString plainToolTip(QString const& text);
