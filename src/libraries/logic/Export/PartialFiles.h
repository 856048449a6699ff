#pragma once

#include <QStringList>

namespace Export {

// Removes what exports killed before their end left in the export folders (the default one,
// the last one and those of the history): the hidden partial files that an export writes
// (".<name>.part-XXXXXX"), and no other file. Run at the program's start, before any export.
// Gives the paths removed.
QStringList sweepPartialFiles();

} // namespace Export
