// The large project as a person meets it, in the program's own objects: its controllers in the
// program's order and the real main window, on a virtual display. 1000 photos of mixed sizes
// and orientations (ImageMagick) and 200 clips of 1080p30 H.264 with AAC sound (Debian's
// ffmpeg) are added through the window, laid out (photos 100 ms, clips 300 ms: 160 s) and
// saved; then the project is opened through the window's open path to a painted timeline, the
// timeline is zoomed and scrolled (beside a plain QGraphicsView of as many rectangles), 10 s are
// played from the middle, the project is saved and exported to MP4 through the export dialog,
// with the memory and threads of the process after the open and after the export; the photos are
// given the usual 4 s and 10 s are played again. Last, three rounds each export the project again
// and run libx264 alone on the export's own frames right after it (as the export bench measures
// it), for the median of the rounds' ratios and the ratio of the best times. Prints each figure
// beside its goal; asserts nothing. With --no-export the export and its peer are left out, with
// --export-only the view steps and the playback; --screenshot <png> keeps a picture of the
// window after the open.

#include "LargeMedia.h"
#include "LargeProject.h"
#include "Median.h"
#include "ViewSteps.h"
#include "X264Alone.h"

#include "DialogTestSupport.h"
#include "VirtualDisplay.h"

#include "Application.h"
#include "ExportDialog.h"
#include "ExportResultDialog.h"
#include "MainWindow.h"
#include "ProgramControllers.h"
#include "TimelineProvider.h"

#include "Composition/Marker.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Playback/Object.h"
#include "Settings/Settings.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Workspace/PlayerControlPanel.h"
#include "Zanvel/Player/VideoPlaybackOpenglWindow.h"

#include "Effects/Register.h"
#include "Import/Register.h"
#include "Title/Register.h"
#include "Transition/Register.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <ctime>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include <malloc.h>

namespace {

int constexpr kSteps = 20;
// Pairs of an export and the encoder alone.
int constexpr kRounds = 3;
int constexpr kSettleSeconds = 5;
int constexpr kRate = 30;
// Frames of the lossless export held in memory at once (about 2 GB at most).
std::size_t constexpr kPeerChunk = 600;

// Runs the event loop until the condition holds; false after `seconds`. The loop sleeps until
// an event comes, so that the harness takes no processor from the program it measures; a tick
// each millisecond looks at the condition and the time even when nothing else happens.
template <class Condition>
bool waitFor(Condition condition, int seconds)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    while (!condition())
    {
        if (clock.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The processor time of all the process's threads so far, so that a shared machine's load,
// which stretches the wall times, shows apart from the work done.
double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The resident memory in MB and the threads of the process.
std::pair<double, int> residentAndThreads()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    long residentKb = -1;
    int threads = -1;
    for (QByteArray const& line : status.readAll().split('\n'))
    {
        if (line.startsWith("VmRSS:"))
            residentKb = line.mid(6).trimmed().split(' ').first().toLong();
        if (line.startsWith("Threads:"))
            threads = line.mid(8).trimmed().toInt();
    }
    return {residentKb / 1024.0, threads};
}

// Also what stays resident once the allocator has given back the memory it keeps free, which
// tells memory in use from memory freed but kept.
void printProcess(char const* when)
{
    std::pair<double, int> const before = residentAndThreads();
    malloc_trim(0);
    std::printf("%-44s resident %6.0f MB (%.0f MB in use), %d threads\n", when, before.first,
                residentAndThreads().first, before.second);
}

// The source tree's resources, with the export presets and one preset more that keeps the
// frames exactly (lossless libx264), for the encoder alone to encode the very same pictures.
bool writeResources(QString const& folder)
{
    QDir const source(QStringLiteral(PELORIN_SOURCE_RESOURCES));
    for (QString const& entry : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry != QLatin1String("Presets-utf8-framewell.json")
            && !QFile::link(source.filePath(entry), folder + QLatin1Char('/') + entry))
            return false;
    QFile presets(source.filePath(QStringLiteral("Presets-utf8-framewell.json")));
    if (!presets.open(QIODevice::ReadOnly))
        return false;
    QJsonObject root = QJsonDocument::fromJson(presets.readAll()).object();
    QJsonArray children = root.value(QStringLiteral("children")).toArray();
    children.append(QJsonDocument::fromJson(Bench::kExactPreset).object());
    root.insert(QStringLiteral("children"), children);
    QFile written(folder + QStringLiteral("/Presets-utf8-framewell.json"));
    return written.open(QIODevice::WriteOnly) && written.write(QJsonDocument(root).toJson()) > 0;
}

// Clicks the tab of the presets tagged `group` and picks `preset` among them; false when the
// dialog does not show it.
bool choosePreset(ExportDialog& dialog, QString const& group, QString const& preset)
{
    auto* const tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    auto* const presets = dialog.findChild<QComboBox*>(QStringLiteral("preset"));
    if (tabs == nullptr || presets == nullptr)
        return false;
    for (int index = 0; index < tabs->count(); ++index)
    {
        if (tabs->widget(index)->property("tag").toString() == group)
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(index).center());
    }
    presets->setCurrentIndex(presets->findData(preset));
    return presets->currentData().toString() == preset;
}

class LargeProjectRun
{
public:
    LargeProjectRun()
    {
        Settings::setDontShowNewProjectDialog(true);
        window = std::make_unique<MainWindow>(nullptr);
        QObject::connect(window.get(), &MainWindow::windowReady, [this] { ready = true; });
        Transition::Register();
        Effect::Register();
        Overlay::Register();
        Import::Register();
        window->resize(1280, 747);
        window->show();
        waitFor([this] { return ready; }, 30);
        auto* const view = window->findChild<QWidget*>(QStringLiteral("timeline"))->findChild<QGraphicsView*>();
        viewport = view->viewport();
        paints = std::make_unique<PaintWatch>(viewport);
    }

    ~LargeProjectRun()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waitFor([] { return false; }, 1);
    }

    Timeline::Object const& timeline() const { return *window->timelineProvider()->timeline; }
    MainWindow::TimelineProvider& provider() const { return *window->timelineProvider(); }

    // Adds the files through the window, lays them out and saves the project to `path`.
    bool build(QStringList const& files, QString const& path);
    bool open(QString const& path);
    void layOut(long long photoMs);
    void zoomAndScroll();
    // Plays 10 s from the middle of the project.
    void play();
    void save(QString const& path);
    // The export through the dialog; its seconds, or negative when it failed. The processor
    // time the process spent meanwhile goes to `processor`.
    double exportTo(QString const& folder, QString const& name, char const* group, char const* preset,
                    double& processor);

    ProgramControllers controllers;
    std::unique_ptr<MainWindow> window;
    bool ready = false;

private:
    // Counts the paints of the timeline's viewport.
    struct PaintWatch : QObject
    {
        explicit PaintWatch(QWidget* watched) { watched->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
        int count = 0;
    };

    std::size_t expectedClips = 0;
    QWidget* viewport = nullptr;
    std::unique_ptr<PaintWatch> paints;
};

bool LargeProjectRun::build(QStringList const& files, QString const& path)
{
    QElapsedTimer clock;
    clock.start();
    for (QString const& file : files)
        window->addFile(file);
    std::size_t const pictures = files.size();
    bool const added = waitFor([&] {
        return Bench::clipsOnTrack(timeline(), Timeline::VideoTrack) == pictures
               && Bench::clipsOnTrack(timeline(), Timeline::VideoSoundTrack) == std::size_t(Bench::kLargeClips);
    }, 600);
    std::printf("%-44s %.1f s (%zu pictures, %zu sounds)\n", "adding the files through the window:", clock.elapsed() / 1000.0,
                Bench::clipsOnTrack(timeline(), Timeline::VideoTrack),
                Bench::clipsOnTrack(timeline(), Timeline::VideoSoundTrack));
    if (!added)
        return false;
    layOut(Bench::kLargePhotoMs);
    expectedClips = timeline().clips.size();
    return provider().save(path);
}

void LargeProjectRun::layOut(long long photoMs)
{
    Bench::LargeProjectLayout layout;
    long long const length = layout.layOut(&timeline(), photoMs);
    waitFor([&] { return timeline().composition != nullptr && timeline().composition->range->to == length; }, 60);
    std::printf("%-44s %.1f s, %zu clips, photos of %lld ms\n", "laid out:", length / 1000.0, timeline().clips.size(),
                photoMs);
}

bool LargeProjectRun::open(QString const& path)
{
    window->newProject();
    waitFor([&] { return timeline().clips.empty(); }, 60);
    waitFor([] { return false; }, 1);
    QElapsedTimer clock;
    clock.start();
    window->openProject(path);
    double const loaded = clock.elapsed();
    int const paintsBefore = paints->count;
    double allClips = -1;
    bool const painted = waitFor([&] {
        if (allClips < 0 && timeline().clips.size() == expectedClips)
            allClips = clock.elapsed();
        return allClips >= 0 && paints->count > paintsBefore;
    }, 60);

    std::printf("%-44s %.0f ms (loaded after %.0f ms, all clips after %.0f ms)   (goal: under 3000 ms)\n",
                "open to a painted timeline:", static_cast<double>(clock.elapsed()), loaded, allClips);
    return painted;
}

void LargeProjectRun::zoomAndScroll()
{
    Bench::StepTimes const timeline = Bench::timeTimelineSteps(*window, kSteps);
    Bench::StepTimes const plain = Bench::timePlainViewSteps(static_cast<int>(expectedClips), *viewport, kSteps);
    Bench::printPercentiles("timeline zoom step, repainted:", timeline.zoomMs, "under 50 ms");
    Bench::printPercentiles("  plain QGraphicsView zoom step:", plain.zoomMs, "peer");
    Bench::printPercentiles("timeline scroll step, repainted:", timeline.scrollMs, "under 50 ms");
    Bench::printPercentiles("  plain QGraphicsView scroll step:", plain.scrollMs, "peer");
}

void LargeProjectRun::play()
{
    Zanvel::Player::VideoPlaybackOpenglWindow* picture = nullptr;
    for (QWindow* shown : QGuiApplication::allWindows())
        if (auto* found = qobject_cast<Zanvel::Player::VideoPlaybackOpenglWindow*>(shown))
            picture = found;
    auto* const player = window->findChild<PlayerControlPanel*>(QStringLiteral("playerControlPanel"));
    if (picture == nullptr || player == nullptr)
    {
        std::printf("playback: the player's picture was not found\n");
        return;
    }
    long long const middle = timeline().composition->range->to / 2;
    player->seekTo(middle);
    waitFor([] { return false; }, 1);
    // The player's frames are drawn, and their draws timed, on the OpenGL manager's thread.
    std::mutex drawsLock;
    std::vector<qint64> draws;
    QElapsedTimer clock;
    QMetaObject::Connection const drawn =
        QObject::connect(picture, &Zanvel::Player::VideoPlaybackOpenglWindow::imageDrawEnd, [&] {
            std::lock_guard<std::mutex> const lock(drawsLock);
            draws.push_back(clock.nsecsElapsed());
        });
    {
        std::lock_guard<std::mutex> const lock(drawsLock);
        clock.start();
        draws.clear();
    }
    player->start();
    bool const started = waitFor([&] { return player->playback()->state == Playback::Object::Play; }, 10);
    long long const from = player->playback()->position != nullptr ? player->playback()->position->position : -1;
    auto const firstDraw = [&]() -> qint64 {
        std::lock_guard<std::mutex> const lock(drawsLock);
        return draws.empty() ? -1 : draws.front();
    };
    waitFor([&] { return firstDraw() >= 0; }, 5);
    // The frames due are those of the 10 s from the play's first frame on: the time the play
    // takes to show its first frame is a figure of its own, not a frame left out.
    qint64 const first = firstDraw();
    double constexpr playNs = 10e9;
    waitFor([&] { return first >= 0 && clock.nsecsElapsed() >= first + qint64(playNs); }, 11);
    QObject::disconnect(drawn);
    std::vector<qint64> const shown = [&] {
        std::lock_guard<std::mutex> const lock(drawsLock);
        std::vector<qint64> inPlay;
        for (qint64 const at : draws)
            if (at < first + qint64(playNs))
                inPlay.push_back(at);
        return inPlay;
    }();
    long long const to = player->playback()->position != nullptr ? player->playback()->position->position : -1;
    player->stop();
    // A frame lasts 33.3 ms: a gap of n frame times between two draws left n - 1 frames unshown,
    // and every frame of the 300 due that was never drawn is unshown too.
    // Those of the first 0.5 s are told apart: the player seeks again, starts its sound and its
    // clock and uploads the frames it reads ahead then.
    double const frameNs = 1e9 / kRate;
    double constexpr startNs = 0.5e9;
    long dropped = 0;
    long droppedAtStart = 0;
    double longest = 0;
    for (std::size_t index = 1; index < shown.size(); ++index)
    {
        double const gap = static_cast<double>(shown[index] - shown[index - 1]);
        longest = std::max(longest, gap);
        long const unshown = std::max(0L, std::lround(gap / frameNs) - 1);
        dropped += unshown;
        droppedAtStart += static_cast<double>(shown[index] - first) <= startNs ? unshown : 0;
    }
    std::printf("%-44s %s, first frame %.0f ms after Play, the play head moved %.1f s, %zu draws (300 frames due), "
                "%ld frames unshown between draws (%ld in the first 0.5 s), longest gap %.1f ms   (goal: none dropped)\n",
                "playback of 10 s from the middle:", started ? "started" : "did not start", first / 1e6,
                (to - from) / 1000.0, shown.size(), std::max(dropped, 300L - static_cast<long>(shown.size())),
                droppedAtStart, longest / 1e6);
    printProcess("after the playback:");
}

void LargeProjectRun::save(QString const& path)
{
    QElapsedTimer clock;
    clock.start();
    bool const saved = provider().save(path);
    std::printf("%-44s %.0f ms%s, %.1f MB\n", "save:", static_cast<double>(clock.elapsed()), saved ? "" : " (FAILED)",
                QFileInfo(path).size() / 1e6);
}

double LargeProjectRun::exportTo(QString const& folder, QString const& name, char const* group, char const* preset,
                                 double& processor)
{
    QElapsedTimer clock;
    double seconds = -1;
    bool chosen = false;
    std::unique_ptr<QTimer> const fill = whenModal<ExportDialog>([&](ExportDialog& shown) {
        // The window keeps one export dialog, which remembers the last choice: the preset is
        // chosen in it, as a person would.
        chosen = choosePreset(shown, QString::fromUtf8(group), QString::fromUtf8(preset));
        if (!chosen)
        {
            std::printf("The export dialog offers no preset %s under %s.\n", preset, group);
            shown.reject();
            return;
        }
        QLineEdit* const destination = shown.findChild<QComboBox*>("destination")->lineEdit();
        destination->clear();
        QTest::keyClicks(destination, folder);
        QLineEdit* const field = shown.findChild<QLineEdit*>("name");
        field->clear();
        QTest::keyClicks(field, name);
        clock.start();
        processor = -processorSeconds();
        QTest::mouseClick(shown.findChild<QDialogButtonBox*>("exportButtonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    std::unique_ptr<QTimer> const close = whenModal<ExportResultDialog>([&](ExportResultDialog& result) {
        seconds = clock.elapsed() / 1000.0;
        processor += processorSeconds();
        QTest::keyClick(&result, Qt::Key_Return);
    });
    QTest::mouseClick(window->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
    QString const file = folder + QLatin1Char('/') + name + QStringLiteral(".mp4");
    return chosen && QFileInfo(file).size() > 0 ? seconds : -1;
}

// An export through the dialog, and libx264 alone on the lossless export's frames right after
// it: a shared machine's speed drifts over minutes, and a pair timed together sees the same.
struct Round
{
    double ours = -1;
    double oursProcessor = 0;
    double alone = -1;
    double aloneProcessor = 0;
    int frames = 0;
};

void printRound(int round, Round const& timed)
{
    std::printf("round %d: export %.1f s (%.2f ms per frame), libx264 alone %.1f s (%.2f ms per frame, %d frames), "
                "ratio %.2fx; processor time export %.1f s, alone %.1f s, ratio %.2fx\n",
                round, timed.ours, 1000 * timed.ours / timed.frames, timed.alone, 1000 * timed.alone / timed.frames,
                timed.frames, timed.ours / timed.alone, timed.oursProcessor, timed.aloneProcessor,
                timed.oursProcessor / timed.aloneProcessor);
}

// The median of the rounds' ratios and the ratio of their best times, beside the goal.
void printRatios(double first, std::vector<Round> const& rounds)
{
    std::vector<double> ratios;
    double bestOurs = first;
    double bestAlone = 1e9;
    for (Round const& timed : rounds)
    {
        ratios.push_back(timed.ours / timed.alone);
        bestOurs = std::min(bestOurs, timed.ours);
        bestAlone = std::min(bestAlone, timed.alone);
    }
    std::printf("%-44s %.1f s\n", "first export through the export dialog:", first);
    std::printf("%-44s median %.2fx over %zu rounds, of the best times %.2fx   (goal: at most 1.20x)\n",
                "ratio export / encoder alone:", Bench::median(ratios), ratios.size(), bestOurs / bestAlone);
}

// libx264 alone on the frames of the lossless export, in parts held in memory; the processor
// time of the encoding goes to `processor`.
double encoderAlone(QString const& exact, int& frames, double& processor)
{
    processor = 0;
    Bench::LosslessFrames reader(exact.toStdString());
    std::unique_ptr<Bench::X264Alone> encoder;
    frames = 0;
    for (std::vector<AVFrame*> part = reader.next(kPeerChunk); !part.empty(); part = reader.next(kPeerChunk))
    {
        if (!encoder)
            encoder = std::make_unique<Bench::X264Alone>(part.front()->width, part.front()->height, kRate);
        double const before = processorSeconds();
        encoder->encode(part);
        processor += processorSeconds() - before;
        frames += static_cast<int>(part.size());
        Bench::freeFrames(part);
    }
    if (!encoder)
        return -1;
    double const before = processorSeconds();
    double const seconds = encoder->finish();
    processor += processorSeconds() - before;
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (needsVirtualDisplay())
        return runInsideVirtualDisplay(argc, argv);
    useSoftwareOpenGl();
    QTemporaryDir work;
    QDir(work.path()).mkpath(QStringLiteral("resources"));
    QDir(work.path()).mkpath(QStringLiteral("media"));
    QDir(work.path()).mkpath(QStringLiteral("movies"));
    for (char const* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, (work.path() + QLatin1Char('/') + QString::fromLatin1(variable)).toUtf8());
    qputenv("SDL_AUDIODRIVER", "dummy");
    if (!writeResources(work.filePath(QStringLiteral("resources"))))
    {
        std::printf("The resources could not be set up.\n");
        return 1;
    }
    qputenv("PELORIN_RESOURCES", work.filePath(QStringLiteral("resources")).toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    Application application(argc, argv);
    if (!application.startError().isEmpty())
    {
        std::printf("The application did not start: %s\n", qPrintable(application.startError()));
        return 1;
    }
    std::printf("Writing the media...\n");
    QStringList const files = Bench::writeLargeMedia(work.filePath(QStringLiteral("media")));
    if (files.isEmpty())
        return 1;
    auto bench = std::make_unique<LargeProjectRun>();
    QString const project = work.filePath(QStringLiteral("large.") + QString::fromStdString(
        application.GetCustomizationManager()->GetProjectExtension()));
    if (!bench->build(files, project) || !bench->open(project))
    {
        std::printf("The project was not built or not opened.\n");
        return 1;
    }
    printProcess("after the open:");
    int const shot = application.arguments().indexOf(QStringLiteral("--screenshot"));
    if (shot > 0 && shot + 1 < application.arguments().size())
        bench->window->grab().save(application.arguments().at(shot + 1));
    bool const exporting = !application.arguments().contains(QStringLiteral("--no-export"));
    bool const viewing = !application.arguments().contains(QStringLiteral("--export-only"));
    if (viewing)
    {
        bench->zoomAndScroll();
        bench->play();
    }
    bench->save(work.filePath(QStringLiteral("again.") + QFileInfo(project).suffix()));
    QString const movies = work.filePath(QStringLiteral("movies"));
    double oursProcessor = 0;
    double const ours
        = exporting ? bench->exportTo(movies, QStringLiteral("large"), "Video", "MP4 H.264 AAC - Project Frame", oursProcessor)
                    : -1;
    if (exporting)
        printProcess("after the export:");
    // The same project with photos of the usual 4 s, played again.
    if (viewing)
    {
        bench->layOut(4000);
        bench->play();
    }
    if (!exporting)
        return 0;
    if (viewing)
        bench->layOut(Bench::kLargePhotoMs);
    double exactProcessor = 0;
    double const exact = bench->exportTo(movies, QStringLiteral("exact"), "Bench", "BenchExact", exactProcessor);
    printProcess("after a second export (lossless):");
    if (ours < 0 || exact < 0)
    {
        std::printf("The export failed (ours %.1f s, lossless %.1f s).\n", ours, exact);
        return 1;
    }
    std::vector<Round> rounds;
    for (int round = 1; round <= kRounds; ++round)
    {
        Round timed;
        timed.ours = bench->exportTo(movies, QStringLiteral("large-%1").arg(round), "Video", "MP4 H.264 AAC - Project Frame",
                                     timed.oursProcessor);
        // The thumbnails and previews the export held come meanwhile, not beside the encoder.
        waitFor([] { return false; }, kSettleSeconds);
        timed.alone = encoderAlone(movies + QStringLiteral("/exact.mp4"), timed.frames, timed.aloneProcessor);
        if (timed.ours < 0 || timed.alone < 0)
        {
            std::printf("Round %d failed (ours %.1f s, alone %.1f s).\n", round, timed.ours, timed.alone);
            return 1;
        }
        printRound(round, timed);
        rounds.push_back(timed);
    }
    printRatios(ours, rounds);
    return 0;
}
