#pragma once

// The large project's media: a few dozen photos of mixed sizes and orientations made by
// ImageMagick and short 1080p30 H.264 clips with AAC sound made by Debian's ffmpeg, each given
// many names by hard links, in the order the project holds them.

#include <QString>
#include <QStringList>

namespace Bench {

int constexpr kLargePhotos = 1000;
int constexpr kLargeClips = 200;
// Each photo shows for 3 frames and each clip is 9 frames long, so that the whole project
// (160 s, 4800 frames at 30 frames per second) exports in minutes.
long long constexpr kLargePhotoMs = 100;
long long constexpr kLargeClipMs = 300;

// Writes the media into `folder`; the files in project order (five photos, then a clip), or
// none when a tool failed (said on stdout).
QStringList writeLargeMedia(QString const& folder);

} // namespace Bench
