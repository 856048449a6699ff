/*
 * Exports a small generated project through the real dialogs and checks the file written, the
 * export's record and the stored settings, once for a full run and once for a cancel half way. The
 * dialog's loop blocks the test, so timers started beforehand answer each window as it becomes
 * modal: the export dialog, the saving window inside it, then the result. For the cancel, the
 * processing thread is stopped at a gate while the main thread goes on, which makes "half way" a
 * fixed point instead of a race.
 */
#include "BoxAnswerer.h"
#include "DialogTestSupport.h"
#include "FilesTestSupport.h"
#include "MediaProbe.h"

#include "ExportDialog.h"
#include "ExportResultDialog.h"
#include "TranscodingDialog.h"

#include "Export/Transcoder.h"
#include "Settings/Settings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <atomic>

namespace {

using namespace TimelineFilesTest;

char const* const kPreset = "MP4 H.264 AAC - Project Frame";

// A generated project, the counted video, a photo after it and music under both, exported
// through the dialog as the user does it: folder and name typed, Start clicked.
class ExportDialogEndToEndTest : public TimelineFilesFixture
{
protected:
    void SetUp() override
    {
        // The preset is stored before the dialog is made, so that it is there to be picked up; the
        // full run expects the same id in the record.
        Settings::setLastUsedPresetGroup("Video");
        Settings::setLastUsedPresetId(kPreset);
        Settings::setLastTarget("");
        user.addFile(media.holiday, -1);
        user.addFile(media.photo, -1);
        // The video and the photo make three clips, of which two lie on the video track. The music
        // is added once these are in place.
        ASSERT_TRUE(waitForClips(3));
        user.addFile(media.music, 0);
        ASSERT_TRUE(waitForClips(4));
        std::vector<Placed> const pictures = clipsOn(*timeline, Timeline::VideoTrack);
        ASSERT_EQ(pictures.size(), 2u);
        // The end of the second picture in milliseconds; the exported video is later measured
        // against it.
        end = pictures[1].timing.timestamp + pictures[1].timing.duration;
        // The composition follows the timeline with a delay; waiting until it reaches the end
        // keeps an export from starting on a shorter one.
        ASSERT_TRUE(waitUntil([this] { return timeline->composition != nullptr && timeline->composition->range->to == end; }));
        pumpAWhile();
        dialog = std::make_unique<ExportDialog>(nullptr);
        dialog->timelineObserve(timeline);
        dialog->videoObserve(timeline);
        dialog->audioObserve(timeline);
    }

    void TearDown() override
    {
        dialog.reset();
    }

    // Types the folder and the name into the shown dialog and clicks Start; `then` runs once
    // Start has returned.
    int exportAs(QString const& name, std::function<void(ExportDialog&)> then = {})
    {
        // Started before exec, which blocks. The name and `then` are captured by value because the
        // action runs later, from the timer.
        std::unique_ptr<QTimer> const look = whenModal<ExportDialog>([this, name, then](ExportDialog& shown) {
            QLineEdit* const destination = shown.findChild<QComboBox*>("destination")->lineEdit();
            // Typed keys are added to the text already there, so each field is emptied first.
            destination->clear();
            QTest::keyClicks(destination, folder.path());
            QLineEdit* const field = shown.findChild<QLineEdit*>("name");
            field->clear();
            QTest::keyClicks(field, name);
            QPushButton* const start = shown.findChild<QDialogButtonBox*>("exportButtonBox")->button(QDialogButtonBox::Ok);
            // The whole export runs inside this click, with its windows answered by the looks the
            // test has set up.
            QTest::mouseClick(start, Qt::LeftButton);
            // After a cancel the dialog is still open, and `then` has to close it or exec would
            // not return.
            if (then)
                then(shown);
        });
        return dialog->exec();
    }

    QTemporaryDir folder;
    long long end = 0;
    std::unique_ptr<ExportDialog> dialog;
};

TEST_F(ExportDialogEndToEndTest, TheExportedFileHoldsTheProjectAndIsRevealed)
{
    RevealCatcher reveals;
    Settings::setOpenOutputAfterExport(true);
    QString savingTitle;
    QString shownResult;
    // The looks run side by side; each passes over a modal window of another type, so the order in
    // which they are started does not matter.
    std::unique_ptr<QTimer> const savingLook
        = whenModal<TranscodingDialog>([&savingTitle](TranscodingDialog& saving) { savingTitle = saving.windowTitle(); });
    std::unique_ptr<QTimer> const outcomeLook = whenModal<ExportResultDialog>([&shownResult](ExportResultDialog& result) {
        // The label holds HTML; the detour through a document leaves the plain text for the
        // comparison.
        QTextDocument document;
        document.setHtml(result.findChild<QLabel*>("description")->text());
        shownResult = document.toPlainText();
        // Closes the result, without which the export dialog would stay blocked behind it.
        QTest::keyClick(&result, Qt::Key_Return);
    });

    EXPECT_EQ(exportAs("trip"), QDialog::Accepted);
    EXPECT_EQ(savingTitle, "Saving");
    EXPECT_EQ(shownResult, "Your file 'trip.mp4' has been saved successfully.");
    ASSERT_EQ(reveals.opened.size(), 1);
    // Compared as directories, so that a different spelling of the same path does not fail the
    // test.
    EXPECT_EQ(QDir(reveals.opened[0].toLocalFile()), QDir(folder.path()));

    QString const path = folder.filePath("trip.mp4");
    // Exactly one name: no working file may be left beside the result.
    EXPECT_EQ(FilesIn(folder.path().toStdString()), std::vector<std::string>{"trip.mp4"});
    ProbedFile const file = ProbeMediaFile(path.toStdString());
    ASSERT_TRUE(file.opened);
    ProbedStream const* video = file.find("video");
    ProbedStream const* audio = file.find("audio");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    // The end is in milliseconds and the stream in seconds; one frame of difference is allowed.
    EXPECT_NEAR(video->seconds, end / 1000.0, 1.0 / kFrameRate);
    EXPECT_EQ(video->width, kFrameWidth) << "the preset keeps the project's frame";
    EXPECT_EQ(video->height, kFrameHeight);
    EXPECT_EQ(audio->sampleRate, kSampleRate);

    State::ExportState<Timeline::Object> const& record = dialog->exportRecord();
    EXPECT_EQ(record.target, timeline);
    EXPECT_TRUE(record.isStarted);
    EXPECT_TRUE(record.isFinished);
    EXPECT_FALSE(record.isAborted);
    EXPECT_FALSE(record.isFailed);
    EXPECT_DOUBLE_EQ(record.progress, 1.0);
    EXPECT_EQ(record.presetId, kPreset);
    EXPECT_EQ(record.formatId, "mp4");
    EXPECT_EQ(record.videoCodecId, "h264");
    EXPECT_EQ(record.audioCodecId, "aac");
    EXPECT_EQ(record.width, kFrameWidth);
    EXPECT_EQ(record.height, kFrameHeight);

    EXPECT_EQ(Settings::lastUsedPresetGroup(), "Video");
    EXPECT_EQ(Settings::lastUsedPresetId(), kPreset);
    EXPECT_EQ(QDir(Settings::lastTarget()), QDir(folder.path()));
    // Settings outlive the test, so opening the folder is turned off again for those that follow.
    Settings::setOpenOutputAfterExport(false);
}

// Holds the export's processing thread at its first report of half done, until the test lets
// it go: the transcoder's progress is connected directly as soon as the "Saving" window shows,
// before the processing can start.
class HalfwayHold : public QObject
{
public:
    HalfwayHold()
    {
        // The saving window is created deep inside the export, out of the test's reach; a filter
        // on the application sees it when it shows.
        qApp->installEventFilter(this);
    }

    ~HalfwayHold() override
    {
        qApp->removeEventFilter(this);
        // Frees a processing thread that still waits when a test ends early. After a normal run
        // the gate is already open and is opened once more.
        release.open();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* const saving = qobject_cast<TranscodingDialog*>(watched);
        // The result is false on each path: the filter only looks on, and the window still gets
        // its event.
        if (event->type() != QEvent::Show || saving == nullptr)
            return false;
        Export::Transcoder* const transcoder = saving->findChild<Export::Transcoder*>();
        // Connected without a receiver object, so the function runs in the thread that emits and
        // the wait stops the processing, not the windows.
        if (transcoder != nullptr)
            QObject::connect(transcoder, &Export::Transcoder::progressChanged, [this](int percent, int) {
                // Reports under 50 do not touch the flag. The first from 50 on, say 52, finds it
                // false, sets it and waits; a later 53 finds it true and passes.
                if (percent >= 50 && !held.exchange(true))
                    release.wait();
            });
        return false;
    }

    // Written by the processing thread and read by the test's timer, hence atomic. It is set
    // before the wait, so true means the half has been reached.
    std::atomic<bool> held{false};
    Gate release;
};

// Cancelled half way over an existing file: the file stays as it was, no other file is left
// and no result is shown; the dialog stays open.
TEST_F(ExportDialogEndToEndTest, ACancelHalfWayKeepsTheExistingFile)
{
    QString const existing = folder.filePath("trip.mp4");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    // Says yes to the question about the existing file; it has to be in place before Start is
    // clicked.
    BoxAnswerer yes(BoxAnswerer::click(QMessageBox::Yes));
    HalfwayHold hold;
    QString shownPercent;
    QTimer cancelAtHalf;
    cancelAtHalf.setInterval(5);
    QObject::connect(&cancelAtHalf, &QTimer::timeout, [&] {
        auto* const saving = qobject_cast<TranscodingDialog*>(QApplication::activeModalWidget());
        if (saving == nullptr || !hold.held)
            return;
        // The queued report of the held progress shows at the next refresh.
        shownPercent = saving->findChild<QLabel*>("progress")->text();
        // Without its last character "50%" reads as 50. A text that is no number gives 0, and the
        // next tick looks again.
        if (shownPercent.chopped(1).toInt() < 50)
            return;
        cancelAtHalf.stop();
        // The gate opens before Escape: a cancel that waits for the processing thread would
        // otherwise wait for a thread held here.
        hold.release.open();
        QTest::keyClick(saving, Qt::Key_Escape);
    });
    cancelAtHalf.start();
    bool resultShown = false;
    // No result is expected; should one appear, it is noted and closed, so that the test fails
    // instead of hanging.
    std::unique_ptr<QTimer> const outcomeLook = whenModal<ExportResultDialog>([&resultShown](ExportResultDialog& result) {
        resultShown = true;
        result.reject();
    });

    int const result = exportAs("trip", [](ExportDialog& shown) {
        EXPECT_TRUE(shown.isVisible()) << "the dialog stays after a cancel";
        shown.reject();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(yes.answered);
    EXPECT_TRUE(hold.held);
    EXPECT_FALSE(resultShown);
    EXPECT_GE(shownPercent.chopped(1).toInt(), 50);
    State::ExportState<Timeline::Object> const& record = dialog->exportRecord();
    // A cancelled export counts as finished as well as aborted, and its progress stays at the half
    // or beyond.
    EXPECT_TRUE(record.isFinished);
    EXPECT_TRUE(record.isAborted);
    EXPECT_GE(record.progress, 0.5);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old content and the single name together show that the cancelled export neither replaced
    // the file nor left a partial one.
    EXPECT_EQ(file.readAll(), "old");
    EXPECT_EQ(FilesIn(folder.path().toStdString()), std::vector<std::string>{"trip.mp4"});
}

} // namespace
