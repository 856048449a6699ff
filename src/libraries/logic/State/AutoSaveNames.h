#pragma once

#include <QString>

namespace State {

// Where the autosave copy of a project lies. With ext the project extension, a project
// P.ext autosaves to P.autosave.ext, a project file without that exact extension to
// P.autosave, and a document never saved to autosave.ext in the projects folder. The copy's
// name is never the project's own, and savePathOf(autoSavePathOf(P)) gives P back.
QString autoSavePathOf(QString const& savePath, QString const& projectFolder, QString const& extension);

// The project an autosave copy belongs to: empty for the copy of a document never saved, and
// the path itself for a path that names no autosave copy.
QString savePathOf(QString const& autoSavePath, QString const& extension);

} // namespace State
