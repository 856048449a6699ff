#pragma once

#include <QString>

// A project of `clips` clips on the video track, half of them photos and half short silent
// clips, each clip its own file, made by Debian's ffmpeg under `folder`. The files are named
// only by their paths, as after a move, so that the program parses each of them as it opens
// the project. Returns the project's path, or an empty string (with the reason printed) when
// the media cannot be made or the project cannot be written.
QString makeLargeProject(QString const& folder, int clips);
