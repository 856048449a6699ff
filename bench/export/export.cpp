// Exports a 1080p30 slideshow through the transcoder: 15 photos of 3000x2000, 4 s each, with 14
// cross-dissolves of 1 s and music under them (each dissolve overlaps its two photos, so the show
// lasts 46 s, 1380 frames), by an MP4 preset of libx264 (medium, crf 23) and AAC. Beside it, in
// the same run, libx264 alone with the same settings on the very frames that export encodes
// (kept by a lossless export, decoded into memory beforehand; only the encoding is timed), and,
// where the FFmpeg command line is installed, the same slideshow by its xfade filter. Prints the
// milliseconds per frame of each and the ratio of the export to the encoder alone (the goal:
// at most 1.2; the pair is measured in three rounds, with the median ratio and that of the best
// times), and, to tell rendering from encoding, the same export with MPEG-4 video only.
// Prints, asserts nothing.

#include "Median.h"
#include "SlideshowExport.h"
#include "X264Alone.h"
#include "TestStore.h"

#include "Export/PresetProvider.h"
#include "Export/Transcoder.h"
#include "Settings/Settings.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/Core/DataOutputString.h"
#include "Zanvel/Core/PropertySerializer.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace TimelineFilesTest;
using Clock = std::chrono::steady_clock;

int constexpr kPhotos = Bench::kSlidePhotos;
int constexpr kPhotoMs = Bench::kSlidePhotoMs;
int constexpr kDissolveMs = Bench::kSlideDissolveMs;
int constexpr kRate = Bench::kSlideRate;
int constexpr kRounds = 3;
// Photo i shows from i * kPhotoStepMs for kPhotoMs; its dissolve into the next starts where the next begins.
int constexpr kPhotoStepMs = kPhotoMs - kDissolveMs;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Beside the bench's preset, one that tells rendering from encoding: MPEG-4 video only; and the
// one that keeps the export's frames exactly, for libx264 alone to encode the very same pictures.
char const* const kFastPreset = R"({"name":"","children":[
{"name":"id","value":"BenchFast"},{"name":"tags","array":true,"children":[{"name":"","value":"Bench"}]},
{"name":"Format","children":[{"name":"container","value":"avi"}]},
{"name":"streams","array":true,"children":[
 {"name":"","children":[{"name":"type","value":"video"},
  {"name":"FilterVideoCodec","children":[{"name":"codecId","value":"mpeg4"},{"name":"bitrateMode","value":"cbr"},{"name":"bitrate","value":8000000}]},
  {"name":"FilterResize","children":[{"name":"type","value":0}]},
  {"name":"FilterFrameRate","children":[{"name":"fps","children":[{"name":"num","value":30},{"name":"den","value":1}]}]}]}
]}]})";

// The export through the application's chain; its wall time in seconds, or a negative time
// when it failed.
double exportThroughTranscoder(Bench::SlideshowMedia const& show, std::string const& preset, QString const& output,
                               int& frames)
{
    Program program;
    Bench::SlideshowUser user;
    Timeline::Object const* timeline = user.addFullHdTimeline();
    if (!user.buildSlideshow(*timeline, show))
        return -1;
    pumpAWhile();
    frames = Bench::kSlideFrames;

    Settings::setLastUsedPresetGroup("Bench");
    Settings::setLastUsedPresetId(preset);
    Export::PresetProvider provider;
    QComboBox box;
    provider.setComboBox(&box);
    Export::Transcoder transcoder;
    bool stopped = false;
    QString failure;
    QObject::connect(&transcoder, &Export::Transcoder::stopped, [&stopped] { stopped = true; });
    QObject::connect(&transcoder, &Export::Transcoder::failed, [&failure](QString const& text) { failure = text; });
    Clock::time_point const start = Clock::now();
    QString error;
    if (!transcoder.initialize({timeline->composition, output, &provider}, error))
    {
        std::printf("The export did not start: %s\n", error.toStdString().c_str());
        return -1;
    }
    if (!Bench::waitLong([&stopped] { return stopped; }, 30))
        std::printf("The export did not end within 30 minutes.\n");
    double const seconds = secondsSince(start);
    if (!failure.isEmpty())
        std::printf("The export failed: %s\n", failure.toStdString().c_str());
    user.removeTimeline();
    Bench::waitLong([&] { return program.taskActivity.isIdle(); });
    return failure.isEmpty() && stopped ? seconds : -1;
}

// The slideshow by the FFmpeg command line's xfade; its wall time, or negative without ffmpeg.
double ffmpegXfade(Bench::SlideshowMedia const& show, QString const& output)
{
    QString const ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        return -1;
    QStringList arguments{"-v", "error", "-y", "-nostdin"};
    // As on the timeline: each photo 4 s, its first second mixed into the one before.
    for (int index = 0; index < kPhotos; ++index)
        arguments << "-loop" << "1" << "-framerate" << QString::number(kRate) << "-t" << QString::number(kPhotoMs / 1000.0)
                  << "-i" << show.photos[static_cast<std::size_t>(index)];
    arguments << "-i" << show.music;
    QString graph;
    for (int index = 0; index < kPhotos; ++index)
        graph += QString("[%1:v]scale=1920:1080:force_original_aspect_ratio=decrease,pad=1920:1080:(ow-iw)/2:(oh-ih)/2,setsar=1,format=yuv420p[p%1];").arg(index);
    QString last = "p0";
    for (int index = 1; index < kPhotos; ++index)
    {
        double const offset = index * kPhotoStepMs / 1000.0;
        QString const next = QString("x%1").arg(index);
        graph += QString("[%1][p%2]xfade=transition=fade:duration=1:offset=%3[%4];").arg(last).arg(index).arg(offset).arg(next);
        last = next;
    }
    graph.chop(1);
    arguments << "-filter_complex" << graph << "-map" << QString("[%1]").arg(last) << "-map" << QString("%1:a").arg(kPhotos)
              << "-c:v" << "libx264" << "-preset" << "medium" << "-crf" << "23" << "-c:a" << "aac" << "-b:a" << "192k"
              << "-shortest" << output;
    Clock::time_point const start = Clock::now();
    QProcess process;
    process.start(ffmpeg, arguments);
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitCode() != 0)
        return -1;
    return secondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", (work.path() + "/config").toUtf8());
    if (!Bench::writeSlidePresetFile(work.path(), (std::string(kFastPreset) + "," + Bench::kExactPreset).c_str()))
    {
        std::printf("The preset file could not be written.\n");
        return 1;
    }
    qputenv("PELORIN_RESOURCES", work.path().toUtf8());
    Zanvel::App::Application application(argc, argv);
    TestStore store;
    application.SetSettingsManager(store.manager);
    application.SetSharedSettingsManager(store.manager);

    std::printf("Writing 15 photos of 3000x2000 and 46 s of music...\n");
    Bench::SlideshowMedia const show = Bench::writeSlideshowMedia(work.path().toStdString());
    QString const exported = work.filePath("export.mp4");
    int frames = 0;
    double const ours = exportThroughTranscoder(show, "Bench", exported, frames);
    if (ours < 0)
    {
        std::printf("The export failed.\n");
        return 1;
    }
    int exactFrames = 0;
    std::vector<AVFrame*> pictures;
    if (exportThroughTranscoder(show, "BenchExact", work.filePath("exact.mp4"), exactFrames) > 0)
        pictures = Bench::decodeIntoMemory(work.filePath("exact.mp4").toStdString());
    if (pictures.empty())
    {
        std::printf("The lossless export of the frames failed.\n");
        return 1;
    }
    // The goal's pair, measured side by side in each round: the load of a shared machine drifts
    // less between the two than over the whole run.
    std::vector<double> exports;
    std::vector<double> encoders;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round)
    {
        int roundFrames = frames;
        double const exportSeconds = round == 0 ? ours : exportThroughTranscoder(show, "Bench", exported, roundFrames);
        if (exportSeconds < 0)
            return 1;
        double const alone = Bench::encodeFromMemory(pictures, kRate);
        std::printf("round %d: export %.2f ms per frame (%d frames), libx264 alone on the export's own frames held in "
                    "memory %.2f ms per frame (%zu frames), ratio %.2fx\n",
                    round + 1, 1000 * exportSeconds / frames, frames, 1000 * alone / pictures.size(), pictures.size(),
                    exportSeconds / alone);
        exports.push_back(exportSeconds);
        encoders.push_back(alone);
        ratios.push_back(exportSeconds / alone);
    }
    Bench::freeFrames(pictures);
    double const alone = *std::min_element(encoders.begin(), encoders.end());
    std::printf("ratio export / encoder alone: median of the rounds %.2fx, of the best times %.2fx (goal: at most 1.20x)\n",
                Bench::median(ratios), *std::min_element(exports.begin(), exports.end()) / alone);
    int fastFrames = 0;
    double const fast = exportThroughTranscoder(show, "BenchFast", work.filePath("fast.avi"), fastFrames);
    if (fast > 0)
        std::printf("the same export with MPEG-4 video only (rendering nearly alone):  %d frames, %.2f ms per frame\n",
                    fastFrames, 1000 * fast / fastFrames);
    double const xfade = ffmpegXfade(show, work.filePath("xfade.mp4"));
    if (xfade < 0)
        std::printf("ffmpeg with xfade: not installed or failed\n");
    else
        std::printf("ffmpeg with xfade (same slideshow):                      %d frames, %.2f ms per frame, ratio to "
                    "the encoder alone %.2fx\n",
                    frames, 1000 * xfade / frames, xfade / alone);
    application.SetSharedSettingsManager(nullptr);
    application.SetSettingsManager(nullptr);
    return 0;
}
