/*
 * Makes numbered photos and one-second videos with ffmpeg, then writes a project that lays them
 * alternately on the video track. The media come first, since the records refer to them by file
 * names that must match the numbering given to ffmpeg. The records live together in one object
 * whose parts point at each other, and that object has to stay alive until the bundle is written.
 * A failure at any step prints its reason and yields an empty path.
 */
#include "LargeProject.h"

#include "Media/File.h"
#include "Project/Bundle.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Types/String.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <deque>
#include <memory>

namespace {

// Has to match the one-second segments that makeMedia cuts.
constexpr long long clipMs = 1000;
constexpr long long photoMs = 2000;

bool runFfmpeg(QStringList const& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments);
    // Waits up to five minutes. A program that cannot start also fails here, as does a non-zero
    // exit code.
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0)
    {
        std::printf("ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return false;
    }
    return true;
}

// `count` photos and `count` clips of one second, each a file of its own, made in two runs.
bool makeMedia(QString const& folder, int count)
{
    QString const frames = QString::number(count);
    // One frame a second gives `count` photos. The video is `count` seconds long with a keyframe
    // every 25 frames, that is each second, because the segment muxer cuts at keyframes. Segments
    // are numbered from 1 to pair with the photos, and their timestamps restart so that each
    // begins at zero.
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=size=640x480:rate=1"), QStringLiteral("-frames:v"), frames,
                      folder + QStringLiteral("/photo%04d.jpg")})
        && runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=size=320x240:rate=25"), QStringLiteral("-t"), frames,
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                      QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-f"),
                      QStringLiteral("segment"), QStringLiteral("-segment_time"), QStringLiteral("1"),
                      QStringLiteral("-reset_timestamps"), QStringLiteral("1"), QStringLiteral("-segment_start_number"),
                      QStringLiteral("1"), folder + QStringLiteral("/clip%04d.mp4")});
}

// The records of the project; the document refers to them by pointer.
struct Records
{
    void add(QString const& path, bool photo, long long start)
    {
        Types::String const* const location = &paths.emplace_back(path);
        Types::String const* const name = &names.emplace_back(QFileInfo(path).fileName());
        Media::File& file = files.emplace_back();
        file.path = location;
        // A photo has no length of its own; its time on the track comes from photoMs below.
        file.length = photo ? 0 : clipMs;
        Timeline::Clip& clip = clips.emplace_back();
        clip.timeline = &timeline;
        clip.type = Timeline::Clip::VideoClip;
        clip.name = name;
        clip.file = &file;
        clip.pathOriginal = location;
        clip.unlimitedDuration = photo;
        clip.sourceDuration = file.length;
        Timeline::ClipTiming& timing = timeline.clips[&clip];
        timing.track = Timeline::VideoTrack;
        timing.timestamp = start;
        timing.duration = photo ? photoMs : clipMs;
        timing.sourceDuration = file.length;
    }

    // Deques, because adding at the end leaves existing elements in place; a vector would move
    // them and break the pointers taken in add().
    std::deque<Types::String> paths;
    std::deque<Types::String> names;
    std::deque<Media::File> files;
    std::deque<Timeline::Clip> clips;
    Timeline::Object timeline;
};

} // namespace

QString makeLargeProject(QString const& folder, int clips)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
    {
        std::printf("needs Debian's ffmpeg to make the media of the large project\n");
        return {};
    }
    // Each step adds a photo and a clip, so an odd number is rounded down: 1001 gives 500 pairs,
    // 1000 clips.
    int const photos = clips / 2;
    if (!makeMedia(folder, photos))
        return {};
    auto records = std::make_unique<Records>();
    long long start = 0;
    for (int index = 1; index <= photos; ++index)
    {
        // Padded to four digits like ffmpeg's %04d, so 7 becomes 0007.
        QString const number = QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0'));
        records->add(folder + QStringLiteral("/photo%1.jpg").arg(number), true, start);
        // A pair takes 3000 ms without gaps: photos start at 0, 3000, 6000 and clips at 2000,
        // 5000, 8000.
        start += photoMs;
        records->add(folder + QStringLiteral("/clip%1.mp4").arg(number), false, start);
        start += clipMs;
    }
    // The customization file's project extension.
    QString const path = folder + QStringLiteral("/thousand.pelproj");
    QString error;
    if (!State::WriteBundle(path, &records->timeline, &error))
    {
        std::printf("the large project cannot be written: %s\n", qPrintable(error));
        return {};
    }
    return path;
}
