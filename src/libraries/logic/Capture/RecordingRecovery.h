#pragma once

#include <QString>
#include <QStringList>

namespace Capture {

// Makes whole the recordings of a voice-over folder that a kill or a crash cut short, and gives
// their paths, by name. A "Rec-" WAV file whose header sizes lag behind what it holds gets sizes
// that cover it; a hidden partial recording of an earlier version (".Rec-....wav.part-XXXXXX")
// gets them too and its visible name, unless that is taken; one with no sound is removed. No
// other file is touched, nor the files of recordings still running (`busy`).
QStringList recoverRecordings(QString const& folder, QStringList const& busy);

} // namespace Capture
