/*
 * Drives the stabilize handler from both sides through messages and checks what it sends, shows
 * and deletes. A test publishes a clip's switch, the handler answers with a stabilize, cancel or
 * path change request, and the fake model records it. The test then lets the model report progress
 * or an end, on which the handler updates its dialog, switches the clip to the copy or warns. A
 * run has to be reported as ended before the next clip's request is accepted. Destroying the
 * handler is a step of its own in some tests, since it deletes copies at that point.
 */
#include "BoxAnswerer.h"

#include "FileStabilizeHandler.h"
#include "Playback/Details/ObjectViewBase.h"
#include "Timeline/Object.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Stabilization::FileStabilizeNotification;

// Stands for the stabilization controller and the timeline: keeps the requests and sends the
// notifications a test asks for.
class FakeStabilizationModel
    : public Message::Subscriber<Stabilization::FileStabilizeRequest, Stabilization::FileStabilizeCancelRequest,
                                 Timeline::ClipPathChangeRequest>
    , public Message::Publisher<FileStabilizeNotification>
{
public:
    FakeStabilizationModel() : Message::Details::Agent("FakeStabilizationModel")
    {
        // No particular path or timeline is named, so requests for any of the test's clips arrive
        // here. The casts say which kind of target is meant, which a bare null pointer could not.
        subscribe(static_cast<Types::String const*>(nullptr));
        subscribe(static_cast<Timeline::Object const*>(nullptr));
    }

    void notify(Stabilization::FileStabilizeRequest const& request) override { requests.push_back(request.target); }
    void notify(Stabilization::FileStabilizeCancelRequest const& request) override { cancels.push_back(request.target); }
    void notify(Timeline::ClipPathChangeRequest const& request) override
    {
        // The text is copied because the request only points to it.
        switches.emplace_back(request.clip, QString(*request.path));
    }

    // Sends one notification as the controller would. A running report carries no output, while an
    // ended one points to a text, which is empty for a failure or a cancel. That text is a local,
    // so the pointer holds only while publish runs.
    void report(Types::String const* path, double progress, int status, QString const& output = {}, int errorCode = 0)
    {
        Types::String const text(output);
        FileStabilizeNotification notification;
        notification.target = path;
        notification.progress = progress;
        notification.status = status;
        notification.output = status == FileStabilizeNotification::StatusRunning ? nullptr : &text;
        notification.errorCode = errorCode;
        publish(notification);
    }

    // Requests are kept as pointers and compared by address, so a test checks that the handler
    // passes on the clip's own path object and not an equal text.
    std::vector<Types::String const*> requests;
    std::vector<Types::String const*> cancels;
    std::vector<std::pair<Timeline::Clip const*, QString>> switches;
};

class FileStabilizeHandlerTest : public ::testing::Test
{
protected:
    FileStabilizeHandlerTest()
    {
        Timeline::Clip* const clips[] = {&clipA, &clipB, &clipC};
        Types::String const* const paths[] = {&pathA, &pathB, &pathC};
        // Ties each clip to the timeline and to the source path with the same letter, which is the
        // path an off has to switch back to.
        for (int i = 0; i < 3; ++i)
        {
            clips[i]->timeline = &timeline;
            clips[i]->pathOriginal = paths[i];
        }
    }

    void stabilize(Timeline::Clip const& clip, bool on)
    {
        Stabilization::ClipStabilizeRequest request;
        request.target = &clip;
        request.stabilize = on;
        clipSwitch.publish(request);
    }

    // Gives null as long as the window has no progress dialog, so tests that are not sure of one
    // assert it first.
    QProgressDialog* dialog() const { return window.findChild<QProgressDialog*>(); }

    // Sends the clip tool's switch.
    class ClipSwitch : public Message::Publisher<Stabilization::ClipStabilizeRequest>
    {
    public:
        ClipSwitch() : Message::Details::Agent("ClipSwitch") {}
    };

    Types::String const pathA{QStringLiteral("/media/a.mp4")};
    Types::String const pathB{QStringLiteral("/media/b.mp4")};
    Types::String const pathC{QStringLiteral("/media/c.mp4")};
    Timeline::Object timeline;
    Timeline::Clip clipA;
    Timeline::Clip clipB;
    Timeline::Clip clipC;
    QMainWindow window;
    FakeStabilizationModel model;
    ClipSwitch clipSwitch;
    // Declared last so that it is destroyed first, while the window, the model and the clips still
    // exist. It is a pointer so that a test can end the handler early and look at the files
    // afterwards.
    std::unique_ptr<FileStabilizeHandler> handler = std::make_unique<FileStabilizeHandler>(&window);
};

TEST_F(FileStabilizeHandlerTest, OneRunAtATimeAndAnOffForAnotherClipSwitchesItBackAtOnce)
{
    stabilize(clipA, true);
    stabilize(clipA, true);
    stabilize(clipB, true);
    // Three switches give one request: the second on for clip a repeats the running one, and clip
    // b is not taken while clip a runs.
    ASSERT_EQ(model.requests, std::vector<Types::String const*>{&pathA});
    stabilize(clipB, false);
    // Clip b has no run to stop, so its off only sends its original path and leaves clip a's run
    // and dialog alone.
    ASSERT_EQ(model.switches.size(), 1u);
    EXPECT_EQ(model.switches[0].first, &clipB);
    EXPECT_EQ(model.switches[0].second, pathB);
    EXPECT_TRUE(model.cancels.empty());
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->isVisible()) << "clip a is still being stabilized";
}

TEST_F(FileStabilizeHandlerTest, TheDialogShowsTheWholePercentageAndGoesAtHundred)
{
    stabilize(clipA, true);
    // 0.424 is 42.4 percent and is shown as 42.
    model.report(&pathA, 0.424, FileStabilizeNotification::StatusRunning);
    QProgressDialog* const shown = dialog();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isModal());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Stabilizing file"));
    EXPECT_EQ(shown->findChild<QLabel*>()->text(), QStringLiteral("Stabilizing. Completed 42 %. Please Wait."));
    EXPECT_EQ(shown->findChild<QPushButton*>()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(shown->windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(shown->windowFlags().testFlag(Qt::WindowCloseButtonHint)) << "no close button";
    EXPECT_EQ(shown->minimumSize(), shown->maximumSize()) << "fixed size";

    // 99.5 percent rounds to 100, and that alone hides the dialog, although the status still says
    // running. The clip is switched only by the created report that follows.
    model.report(&pathA, 0.995, FileStabilizeNotification::StatusRunning);
    EXPECT_FALSE(shown->isVisible()) << "0.995 is 100 %";
    model.report(&pathA, 1.0, FileStabilizeNotification::StatusCreated, QStringLiteral("/copies/A.mp4"));
    ASSERT_EQ(model.switches.size(), 1u);
    EXPECT_EQ(model.switches[0].first, &clipA);
    EXPECT_EQ(model.switches[0].second, QStringLiteral("/copies/A.mp4"));
    stabilize(clipB, true);
    EXPECT_EQ(model.requests.size(), 2u) << "idle again";
}

TEST_F(FileStabilizeHandlerTest, CancelAsksOnceAndTheDialogStaysUntilTheRunHasEnded)
{
    stabilize(clipA, true);
    // The same button is looked at again during the second run, so this test relies on the dialog
    // being hidden and shown again, not rebuilt.
    QPushButton* const cancel = dialog()->findChild<QPushButton*>();
    cancel->click();
    EXPECT_EQ(model.cancels, std::vector<Types::String const*>{&pathA});
    // The disabled button keeps a second click from sending another cancel while the first is
    // still under way.
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(dialog()->isVisible());
    model.report(&pathA, 0.3, FileStabilizeNotification::StatusCancelled);
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_TRUE(model.switches.empty());
    stabilize(clipB, true);
    EXPECT_TRUE(cancel->isEnabled()) << "the next run can be cancelled";
}

TEST_F(FileStabilizeHandlerTest, AFailureWarnsWithTheErrorTextAndKeepsTheClip)
{
    stabilize(clipA, true);
    // The answerer must be in place before the report, because the warning box opens and is
    // answered inside that call.
    BoxAnswerer answerer(BoxAnswerer::click(QMessageBox::Ok));
    model.report(&pathA, 1.0, FileStabilizeNotification::StatusFailed, QString(), 27);
    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.title, QStringLiteral("Stabilization failed"));
    // The text belongs to error code 27 from the report above.
    EXPECT_TRUE(answerer.text.contains(QStringLiteral("Can not create output file"))) << answerer.text.toStdString();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_TRUE(model.switches.empty());
    stabilize(clipB, true);
    EXPECT_EQ(model.requests.size(), 2u) << "idle again";
}

TEST_F(FileStabilizeHandlerTest, AnOffForTheClipBeingStabilizedCancelsItsRunForGood)
{
    QTemporaryDir copies;
    QString const copy = copies.filePath(QStringLiteral("A.mp4"));
    // An empty file is enough, since only its deletion is tested. The temporary QFile closes it
    // again at the end of the statement.
    ASSERT_TRUE(QFile(copy).open(QIODevice::WriteOnly));
    stabilize(clipA, true);
    stabilize(clipA, false);
    // The off does two things at once: it sends the clip back to its source and asks for the run
    // to be cancelled.
    ASSERT_EQ(model.switches.size(), 1u);
    EXPECT_EQ(model.switches[0].second, pathA);
    EXPECT_EQ(model.cancels, std::vector<Types::String const*>{&pathA});
    // The run had completed before the cancel reached it.
    model.report(&pathA, 1.0, FileStabilizeNotification::StatusCreated, copy);
    EXPECT_EQ(model.switches.size(), 1u) << "the clip stays on its source";
    // The handler's end deletes the late copy: it was made during this session and no project was
    // saved with it.
    handler.reset();
    EXPECT_FALSE(QFile::exists(copy)) << "the copy made counts as created";
}

TEST_F(FileStabilizeHandlerTest, AtTheEndOnlyCopiesMadeNowThatNoSavedProjectListsAreDeleted)
{
    QTemporaryDir copies;
    QString const made = copies.filePath(QStringLiteral("A.mp4"));
    QString const reused = copies.filePath(QStringLiteral("B.mp4"));
    QString const kept = copies.filePath(QStringLiteral("C.mp4"));
    for (QString const& path : {made, reused, kept})
        ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    // One finished run: the clip, its source, how the run ended and the copy it gave. Only the
    // status tells a copy made now from one that was there before.
    struct Run
    {
        Timeline::Clip const* clip;
        Types::String const* path;
        int status;
        QString output;
    } const runs[] = {
        {&clipA, &pathA, FileStabilizeNotification::StatusCreated, made},
        {&clipB, &pathB, FileStabilizeNotification::StatusReused, reused},
        {&clipC, &pathC, FileStabilizeNotification::StatusCreated, kept},
    };
    for (Run const& run : runs)
    {
        stabilize(*run.clip, true);
        // Each run is ended before the next switch, as the handler would not start a second one
        // beside it.
        model.report(run.path, 1.0, run.status, run.output);
    }
    ASSERT_EQ(model.switches.size(), 3u);
    // The second call for the same project replaces its list instead of adding to it, so the first
    // file is no longer kept by anyone. The third file is listed by another project and stays. The
    // reused file is in no list and stays as well, because it was not made in this session.
    handler->keepFiles({made}, QStringLiteral("/projects/one.pvp"));
    handler->keepFiles({}, QStringLiteral("/projects/one.pvp"));
    handler->keepFiles({kept}, QStringLiteral("/projects/two.pvp"));
    handler.reset();
    EXPECT_FALSE(QFile::exists(made)) << "its project's last save no longer lists it";
    EXPECT_TRUE(QFile::exists(reused)) << "older than this run";
    EXPECT_TRUE(QFile::exists(kept));
}

// Stands for the playback controller: owns one playback record and keeps the states asked of it.
class FakePlaybackOwner : public Playback::Details::ObjectViewBase
{
public:
    FakePlaybackOwner() : Message::Details::Agent("FakePlaybackOwner") {}

    void own(Playback::Object* record) { doAdd(record, true); }

    std::vector<std::int32_t> requestedStates;

protected:
    void changeRequested(Playback::Object* record, Playback::Object* value) override
    {
        // The asked state is noted first, then the base class gets the request and applies it,
        // which is why the playing record reads as stopped later in the test.
        requestedStates.push_back(value->state);
        ObjectViewBase::changeRequested(record, value);
    }
};

// A stabilization stops the chosen playback when it plays, and only then; a playback no longer
// chosen is left alone.
TEST_F(FileStabilizeHandlerTest, AStabilizationStopsThePlaybackThatPlays)
{
    FakePlaybackOwner owner;
    Playback::Object playing;
    playing.state = Playback::Object::Play;
    Playback::Object paused;
    paused.state = Playback::Object::Stop;
    owner.own(&playing);
    owner.own(&paused);

    handler->setPlayback(&paused);
    stabilize(clipA, true);
    EXPECT_TRUE(owner.requestedStates.empty()) << "a stopped playback gets no request";
    // Ends clip a's run, without which the switch for clip b would not start anything and the
    // playback would not be stopped.
    model.report(&pathA, 1.0, FileStabilizeNotification::StatusReused, QStringLiteral("/media/a.stable.mp4"));

    handler->setPlayback(&playing);
    stabilize(clipB, true);
    EXPECT_EQ(owner.requestedStates, std::vector<std::int32_t>{Playback::Object::Stop});
    EXPECT_EQ(playing.state, Playback::Object::Stop);
    model.report(&pathB, 1.0, FileStabilizeNotification::StatusReused, QStringLiteral("/media/b.stable.mp4"));

    // The record is set to playing again by hand, so a handler that still held it would send a
    // second stop and the count would be 2.
    playing.state = Playback::Object::Play;
    handler->setPlayback(nullptr);
    stabilize(clipC, true);
    EXPECT_EQ(owner.requestedStates.size(), 1u) << "no playback is chosen any more";
}

} // namespace
