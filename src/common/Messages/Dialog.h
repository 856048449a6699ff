#pragma once

#include <QString>

namespace Media {
class File;
} // namespace Media

// The application's standard questions and notices. Each box runs modally over the active
// window and is gone when its function returns.
namespace Dialog {

// Asks whether to save the modified project first. Returns false when the user cancels the
// operation; `save` tells whether to save before going on.
bool alertModifiedProject(bool& save);

// Asks whether the existing file `fileName` may be replaced.
bool alertOverwrite(QString const& fileName);

// Asks whether to restore the session that ended unexpectedly.
bool alertRestoreSession();

// The answers of alertMissingFile.
enum MissingFileAnswer
{
    MissingFileAbort = 0,
    MissingFileSkip = 1,
    MissingFileBrowse = 2,
};

// Tells that `fileName` is not in `folder` any more; returns a MissingFileAnswer.
int alertMissingFile(QString const& fileName, QString const& folder);

// Tells that some files could not be opened; with `offerChoice` the user may remove them.
// Returns true when the user chose to remove them.
bool showHasFailedFiles(bool offerChoice);

// Shows what is known about a media file (not null): its format and its first video and audio
// track.
void showFileInfo(Media::File const* file);

// Shows a warning; `text` is rich text, so callers escape any names they put into it.
void showWarning(QString const& title, QString const& text);

} // namespace Dialog
