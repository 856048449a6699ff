#pragma once

#include <QString>

namespace Filesystem {

// Lets the user point to the new location of the media file that was at `path`: opens a file
// dialog for files of the same kind, in the file's folder when it still exists or else in the
// standard folder of that kind. Returns the chosen path unchanged, or an empty text when the
// user cancels or the file is of no kind that can be located (DVD files, unknown suffixes),
// in which case no dialog is shown.
QString findMissingFile(QString const& path);

} // namespace Filesystem
