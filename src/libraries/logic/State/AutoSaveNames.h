#pragma once

#include <QString>

namespace State {

// Where the autosave copy of a project lies: a hidden file beside the project, named after the
// project's whole file name, so that trip.pelproj autosaves to .trip.pelproj.autosave, and
// .autosave in the projects folder for a document never saved. No copy ends with the project
// extension, so neither the open nor the save dialog offers one, and no copy's name is the
// project's own; savePathOf(autoSavePathOf(P)) gives P back.
QString autoSavePathOf(QString const& savePath, QString const& projectFolder);

// The project an autosave copy belongs to: empty for the copy of a document never saved, and
// the path itself for a path that names no autosave copy.
QString savePathOf(QString const& autoSavePath);

} // namespace State
