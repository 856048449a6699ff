/*
 * Generates 24 photos and 8 clips with external tools, one at a time, then spreads them over 1200
 * file names by linking instead of copying. Each generator stops at the first tool that fails and
 * returns an empty list, which the entry point turns into its own empty result. Sources and links
 * share one folder, as hard links cannot cross file systems.
 */
#include "LargeMedia.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

#include <unistd.h>

namespace Bench {

namespace {

// A tool that cannot start, crashes, runs past two minutes or exits with a non-zero code counts as
// failed. The exit status is checked before the exit code, which means nothing after a crash.
bool run(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    std::printf("%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    return false;
}

struct PhotoKind
{
    int width;
    int height;
    char const* orientation;
};

// Camera and phone sizes, landscape and portrait, with the orientations cameras write.
PhotoKind const photoKinds[] = {
    {4000, 3000, "TopLeft"}, {3000, 4000, "TopLeft"},   {4032, 3024, "RightTop"}, {1920, 1080, "TopLeft"},
    {1080, 1920, "LeftBottom"}, {2048, 1536, "BottomRight"}, {800, 600, "TopLeft"}, {6000, 4000, "TopLeft"},
};
char const* const gradients[] = {"red-blue", "orange-navy", "green-purple"};

QStringList writePhotos(QDir const& folder)
{
    QStringList photos;
    int index = 0;
    for (PhotoKind const& kind : photoKinds)
        for (char const* gradient : gradients)
        {
            QString const path = folder.filePath(QStringLiteral("source-photo-%1.jpg").arg(index++));
            QString const size = QStringLiteral("%1x%2").arg(kind.width).arg(kind.height);
            if (!run("convert", {"-size", size, QStringLiteral("gradient:%1").arg(gradient), "-fill", "white",
                                 "-pointsize", QString::number(kind.height / 8), "-gravity", "center", "-annotate",
                                 "0", QString::number(index), "-orient", kind.orientation, "-quality", "85", path}))
                return {};
            photos << path;
        }
    return photos;
}

QStringList writeClips(QDir const& folder)
{
    QStringList clips;
    for (int index = 0; index < 8; ++index)
    {
        QString const path = folder.filePath(QStringLiteral("source-clip-%1.mp4").arg(index));
        // Clip 3 is generated 3.3 s long and -ss drops its first 3 s, which leaves 0.3 s, or 9
        // frames, of a later stretch of the test picture with a 450 Hz tone.
        double const seconds = kLargeClipMs / 1000.0;
        if (!run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                            QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=%1").arg(seconds + index),
                            "-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=%2").arg(300 + 50 * index).arg(seconds + index),
                            "-ss", QString::number(index), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                            "-c:a", "aac", "-b:a", "128k", "-ar", "48000", "-ac", "2", "-shortest", path}))
            return {};
        clips << path;
    }
    return clips;
}

} // namespace

QStringList writeLargeMedia(QString const& folder)
{
    QDir const dir(folder);
    QStringList const photos = writePhotos(dir);
    QStringList const clips = writeClips(dir);
    if (photos.isEmpty() || clips.isEmpty())
        return {};
    QStringList files;
    int photo = 0;
    for (int clip = 0; clip < kLargeClips; ++clip)
    {
        // 1000 / 200 puts five photos before each clip; the photo number runs on across clips, so
        // the second clip follows photo-0009.jpg.
        for (int next = 0; next < kLargePhotos / kLargeClips; ++next, ++photo)
            files << dir.filePath(QStringLiteral("photo-%1.jpg").arg(photo, 4, 10, QLatin1Char('0')));
        files << dir.filePath(QStringLiteral("clip-%1.mp4").arg(clip, 3, 10, QLatin1Char('0')));
    }
    int made = 0;
    for (QString const& file : files)
    {
        bool const isClip = file.endsWith(QLatin1String(".mp4"));
        QStringList const& sources = isClip ? clips : photos;
        // One counter runs over photos and clips alike and wraps at the size of the list in use:
        // the first clip is the sixth file and takes source 5 % 8 = 5.
        QString const source = sources.at(made++ % sources.size());
        // Linking fails when the name already exists, so the folder must not hold the files of an
        // earlier run.
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(file).constData()) != 0)
        {
            std::perror("link");
            return {};
        }
    }
    return files;
}

} // namespace Bench
