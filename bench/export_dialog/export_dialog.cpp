// Exports the slideshow of the export benchmarks (15 photos of 3000x2000 on a 1080p30 project, 4 s
// each, 14 dissolves of 1 s, music; 46 s, 1380 frames; libx264 medium crf 23 and AAC) through the
// export dialog, as the user does it (folder and name set, Start clicked, the "Saving" window,
// the result dialog confirmed), and through Export::Transcoder alone, on the same timeline in
// the same run: the same composition, preset, output format and encoder threads. Each side runs
// twice, in alternating order; the dialog is timed from the Start click to the result dialog,
// the transcoder from initialize to its stop. Prints each round, the frames each output holds,
// the best times, their spread and the ratio dialog / transcoder (the goal: at most 1.03x), with
// the load average before and after. Prints, asserts nothing.

#include "MediaProbe.h"
#include "SlideshowExport.h"
#include "TestStore.h"

#include "ExportDialog.h"
#include "ExportResultDialog.h"

#include "Export/PresetProvider.h"
#include "Export/Transcoder.h"
#include "Settings/Settings.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/CustomizationManager.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int constexpr kRounds = 2;

double secondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The video frames the file holds; 0 when it cannot be read.
int framesIn(QString const& path)
{
    ProbedFile const file = ProbeMediaFile(path.toStdString());
    ProbedStream const* const video = file.opened ? file.find("video") : nullptr;
    return video != nullptr ? video->packets : 0;
}

// When the result dialog shows, the export is over: notes the time and confirms the dialog.
class ResultTimer : public QObject
{
public:
    ResultTimer()
    {
        qApp->installEventFilter(this);
    }

    ~ResultTimer() override
    {
        qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* const result = qobject_cast<ExportResultDialog*>(watched);
        if (event->type() == QEvent::Show && result != nullptr)
        {
            shown = Clock::now();
            succeeded = result->windowTitle() == "Success";
            QTimer::singleShot(0, result, &ExportResultDialog::accept);
        }
        return false;
    }

    Clock::time_point shown;
    bool succeeded = false;
};

// Through the dialog: the folder and the name set, Start clicked, the Saving window run, the
// result confirmed. The seconds from the click to the result; negative when it failed.
double exportThroughDialog(ExportDialog& dialog, QString const& folder, QString const& name)
{
    ResultTimer result;
    Clock::time_point start;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != &dialog)
            return;
        look.stop();
        dialog.findChild<QComboBox*>("destination")->setEditText(folder);
        dialog.findChild<QLineEdit*>("name")->setText(name);
        start = Clock::now();
        dialog.findChild<QDialogButtonBox*>("exportButtonBox")->button(QDialogButtonBox::Ok)->click();
    });
    look.start();
    if (dialog.exec() != QDialog::Accepted || !result.succeeded)
        return -1;
    return secondsBetween(start, result.shown);
}

// The transcoder alone on the same composition and preset; the seconds from initialize to its
// stop, negative when it failed.
double exportThroughTranscoder(Timeline::Object const& timeline, QString const& path)
{
    Export::PresetProvider provider;
    QComboBox box;
    provider.setComboBox(&box);
    Export::Transcoder transcoder;
    QEventLoop loop;
    QString failure;
    QObject::connect(&transcoder, &Export::Transcoder::failed, [&failure](QString const& text) { failure = text; });
    QObject::connect(&transcoder, &Export::Transcoder::stopped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    Clock::time_point const start = Clock::now();
    QString error;
    if (!transcoder.initialize({timeline.composition, path, &provider}, error))
    {
        std::printf("The transcoder did not start: %s\n", error.toStdString().c_str());
        return -1;
    }
    loop.exec();
    double const seconds = secondsBetween(start, Clock::now());
    if (!failure.isEmpty())
        std::printf("The transcoder failed: %s\n", failure.toStdString().c_str());
    return failure.isEmpty() ? seconds : -1;
}

struct Side
{
    char const* name;
    std::vector<double> seconds;
    int frames = 0;

    double best() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double worst() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

void printSide(Side const& side)
{
    std::printf("%-22s %d frames, best %.2f s (%.2f ms per frame), spread %.1f %%\n", side.name, side.frames, side.best(),
                1000 * side.best() / std::max(1, side.frames), 100 * (side.worst() - side.best()) / side.best());
}


// Both sides in alternating order on one timeline of the slideshow; 0 when every export ran.
int runRounds(QTemporaryDir const& work, Timeline::Object const& timeline)
{
    ExportDialog dialog(nullptr);
    dialog.timelineObserve(&timeline);
    dialog.videoObserve(&timeline);
    dialog.audioObserve(&timeline);
    Side throughDialog{"export dialog:", {}};
    Side alone{"Export::Transcoder:", {}};
    for (int round = 0; round < kRounds; ++round)
    {
        QString const name = QString("dialog%1").arg(round);
        QString const dialogPath = work.filePath(name + ".mp4");
        QString const alonePath = work.filePath(QString("alone%1.mp4").arg(round));
        auto const runDialog = [&] { throughDialog.seconds.push_back(exportThroughDialog(dialog, work.path(), name)); };
        auto const runAlone = [&] { alone.seconds.push_back(exportThroughTranscoder(timeline, alonePath)); };
        // Alternating order, so that a drift of the machine's load falls on both sides.
        if (round % 2 == 0)
        {
            runDialog();
            runAlone();
        }
        else
        {
            runAlone();
            runDialog();
        }
        throughDialog.frames = framesIn(dialogPath);
        alone.frames = framesIn(alonePath);
        std::printf("round %d: dialog %.2f s, %d frames; transcoder %.2f s, %d frames; ratio %.3fx\n", round + 1,
                    throughDialog.seconds.back(), throughDialog.frames, alone.seconds.back(), alone.frames,
                    throughDialog.seconds.back() / alone.seconds.back());
        QFile::remove(dialogPath);
        QFile::remove(alonePath);
        if (throughDialog.seconds.back() < 0 || alone.seconds.back() < 0)
            return 1;
    }
    printSide(throughDialog);
    printSide(alone);
    std::printf("ratio dialog / transcoder alone (best of %d each): %.3fx (goal: at most 1.03x)\n", kRounds,
                throughDialog.best() / alone.best());
    return 0;
}

// Builds the slideshow's timeline with the controllers and runs the rounds on it.
int runBench(QTemporaryDir const& work, Bench::SlideshowMedia const& media)
{
    TimelineFilesTest::Program program;
    Bench::SlideshowUser user;
    Timeline::Object const* const timeline = user.addFullHdTimeline();
    int result = 1;
    if (user.buildSlideshow(*timeline, media))
    {
        pumpAWhile();
        std::printf("slideshow: %lld ms, %d frames at %d per second\n", timeline->composition->range->to,
                    Bench::kSlideFrames, Bench::kSlideRate);
        result = runRounds(work, *timeline);
    }
    user.removeTimeline();
    Bench::waitLong([&program] { return program.taskActivity.isIdle(); });
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", (work.path() + "/config").toUtf8());
    QFile customization(work.filePath("FramewellCustom.ini"));
    // The result dialog names the support address of the customization.
    if (!Bench::writeSlidePresetFile(work.path()) || !customization.open(QIODevice::WriteOnly)
        || customization.write("[Support]\nMailLink=mailto:help@example.org\n") <= 0)
        return 1;
    customization.close();
    qputenv("PELORIN_RESOURCES", work.path().toUtf8());
    Zanvel::App::Application application(argc, argv);
    TestStore store;
    application.SetSettingsManager(store.manager);
    application.SetSharedSettingsManager(store.manager);
    application.SetCustomizationManager(boost::make_shared<Zanvel::App::CustomizationManager>("FramewellCustom.ini"));
    Settings::setLastUsedPresetGroup(Bench::kSlidePreset);
    Settings::setLastUsedPresetId(Bench::kSlidePreset);
    Settings::setOpenOutputAfterExport(false);
    std::printf("load average before: %s\n", loadAverage().c_str());

    std::printf("Writing %d photos of 3000x2000 and %lld s of music...\n", Bench::kSlidePhotos, Bench::kSlideShowMs / 1000);
    Bench::SlideshowMedia const media = Bench::writeSlideshowMedia(work.path().toStdString());
    int const result = runBench(work, media);
    std::printf("load average after: %s\n", loadAverage().c_str());
    application.SetCustomizationManager(nullptr);
    application.SetSharedSettingsManager(nullptr);
    application.SetSettingsManager(nullptr);
    return result;
}
