/*
 * Drives the main window through clicks, keys and menu actions, and checks the timeline, the saved
 * project, the exported movie and the dialogs that open. Much of the work finishes on the event
 * loop, so a step waits for its effect on the timeline or the provider before the next one builds
 * on it. Modal dialogs hold up the call that opens them, so timers prepared beforehand answer
 * them. Two tests take their user choice and expected outcome from table rows, and the last one
 * swaps Qt's message handler while it builds a second window.
 */
#include "MainWindowEndToEndFixture.h"

#include "MediaProbe.h"

#include "NewProjectDialog.h"
#include "TimelineEditHelper.h"

#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Message/Publisher.h"
#include "Title/Preset.h"
#include "Playback/Object.h"
#include "Timeline/ClipTiming.h"
#include "Timeline/TitleAddRequest.h"
#include "Timeline/TimelineWidget.h"
#include "Timeline/TrackType.h"
#include "Workspace/PlayerControlPanel.h"
#include "Workspace/PlayerEditWidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <algorithm>
#include <vector>

namespace {

TEST_F(MainWindowEndToEndTest, SplitUndoRedoSaveAndReopen)
{
    addMedia();
    auto const before = trackLayout(timeline(), Timeline::VideoTrack);
    // All clips selected on the timeline, the player inside the second photo: the Edit menu
    // splits there.
    auto* const timelineWidget = window->findChild<TimelineWidget*>("timeline");
    // A graphics view receives mouse and keyboard input through its viewport, so the focus and the
    // key go there.
    QWidget* const view = timelineWidget->findChild<QGraphicsView*>()->viewport();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // At least three, because selecting everything may also take the music clip.
    ASSERT_TRUE(waitUntil([&] { return provider()->selectedClips().size() >= 3; }));
    auto* const player = window->findChild<PlayerControlPanel*>("playerControlPanel");
    // The layout is sorted by start, so index 1 is the second clip. With a start of 5000 and a
    // duration of 4000 the player goes to 7000, well away from both edges, and the split turns
    // three video clips into four.
    player->seekTo(before[1].first + before[1].second / 2);
    trigger("actionSplit");
    ASSERT_TRUE(waitUntil([&] { return videoClips() == 4; }));
    trigger("actionUndo");
    ASSERT_TRUE(waitUntil([&] { return videoClips() == 3; }));
    EXPECT_EQ(trackLayout(timeline(), Timeline::VideoTrack), before);
    trigger("actionRedo");
    ASSERT_TRUE(waitUntil([&] { return videoClips() == 4; }));
    // Both layouts are taken after the redo, so the reopened project is compared with the split
    // state, whatever the split did to the music.
    auto const edited = trackLayout(timeline(), Timeline::VideoTrack);
    auto const music = trackLayout(timeline(), Timeline::MusicTrack);

    QString const project = path(QStringLiteral("holiday.") + projectExtension);
    {
        ScriptedDialogs dialogs({{project}});
        trigger("actionSaveProject");
    }
    ASSERT_TRUE(waitUntil([&] { return provider()->isSaved(); }));
    trigger("actionNewProject");
    // The old clips must be gone before the project is opened again, otherwise the wait for the
    // clip count below would be met by them at once.
    ASSERT_TRUE(waitUntil([&] { return timeline().clips.empty(); }));
    window->openProject(project);
    ASSERT_TRUE(waitUntil([&] { return videoClips() == edited.size(); }));
    EXPECT_EQ(trackLayout(timeline(), Timeline::VideoTrack), edited);
    EXPECT_EQ(trackLayout(timeline(), Timeline::MusicTrack), music);
    EXPECT_TRUE(provider()->isSaved());

}

TEST_F(MainWindowEndToEndTest, ExportsTheProjectThroughTheExportDialog)
{
    addMedia();
    // A second into the red-to-blue photo.
    exportAndCheck(QStringLiteral("holiday"), 1);
}

TEST_F(MainWindowEndToEndTest, TheScaleSliderAndTheTimelineZoomFollowEachOther)
{
    auto* const slider = window->findChild<QSlider*>("scaleSlider");
    auto* const timelineWidget = window->findChild<TimelineWidget*>("timeline");
    EXPECT_EQ(slider->maximum(), timelineWidget->scalesCount() - 1);
    EXPECT_EQ(slider->value(), timelineWidget->defaultScale());
    QPair<long long, double> const start = timelineWidget->currentScale();
    // Left lowers the slider by one step and the zoom button must raise it again: from a default
    // of 5 to 4 and back to 5. This needs a default above the slider's minimum.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_NE(timelineWidget->currentScale(), start);
    QTest::mouseClick(window->findChild<QToolButton*>("zoomIn"), Qt::LeftButton);
    EXPECT_EQ(slider->value(), timelineWidget->defaultScale());
    EXPECT_EQ(timelineWidget->currentScale(), start);
    EXPECT_FALSE(slider->toolTip().isEmpty());
}

// What the user picks in the start dialog of a new project.
struct StartRow
{
    char const* name;
    // The object name of the button to press in the start dialog.
    char const* button;
    bool wizardRuns;
};

class StartDialogTest
    : public MainWindowEndToEndTest
    , public ::testing::WithParamInterface<StartRow>
{
};

TEST_P(StartDialogTest, LeadsToTheChosenMode)
{
    // The fixture turns the start dialog off for the other tests, so it is turned on again before
    // the new project.
    Settings::setDontShowNewProjectDialog(false);
    bool wizardShown = false;
    std::unique_ptr<QTimer> const choose = whenModal<NewProjectDialog>([](NewProjectDialog& shown) {
        QTest::mouseClick(shown.findChild<QAbstractButton*>(QString::fromLatin1(GetParam().button)), Qt::LeftButton);
    });
    // The wizard opens inside the newProject call, so a repeating timer looks for it by class
    // name, notes it and closes it; left open, it would keep that call from returning.
    QTimer wizardLook;
    QObject::connect(&wizardLook, &QTimer::timeout, [&] {
        QWidget* const modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->inherits("SlideshowMaster"))
        {
            wizardShown = true;
            modal->close();
        }
    });
    wizardLook.start(5);
    window->newProject();
    EXPECT_EQ(wizardShown, GetParam().wizardRuns);
    EXPECT_TRUE(timeline().clips.empty());
    EXPECT_TRUE(provider()->isSaved());
    EXPECT_TRUE(window->findChild<QWidget*>("timeline")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, StartDialogTest,
    ::testing::Values(StartRow{"FullMode", "fullMode", false}, StartRow{"EasyMode", "easyMode", true}),
    [](auto const& info) { return std::string(info.param.name); });

} // namespace

namespace {

// What the timeline scene sends when a title is dropped.
class TitleDrop : public Message::Publisher<Timeline::TitleAddRequest>
{
public:
    // Agent is a virtual base, so the most derived class has to construct it.
    TitleDrop()
        : Message::Details::Agent("TitleDrop")
    {
    }
};

// A title edited from the timeline while the player plays: the editor opens after the player's
// grace time, unless the title left the project meanwhile.
struct PlayingEditRow
{
    char const* name;
    // Whether the undo that removes the title runs during the grace time.
    bool undoneMeanwhile;
    int editorsOpened;
};

class PlayingEditTest
    : public MainWindowEndToEndTest
    , public ::testing::WithParamInterface<PlayingEditRow>
{
};

TEST_P(PlayingEditTest, OpensTheTitleEditorOnlyWhileTheTitleIsThere)
{
    window->addFile(media("photo_magick_800x600.jpg"));
    ASSERT_TRUE(waitUntil([&] { return videoClips() == 1; }));
    TitleDrop drop;
    Timeline::TitleAddRequest request;
    request.target = provider()->timeline;
    request.preset = new Overlay::Preset;
    request.position = 0;
    drop.publish(request);
    Timeline::Clip const* title = nullptr;
    // The title is recognised as the clip that has an overlay, which the photo lacks.
    ASSERT_TRUE(waitUntil([&] {
        for (auto const& entry : timeline().clips)
            if (entry.first->overlay != nullptr)
                title = entry.first;
        return title != nullptr && timeline().composition != nullptr;
    }));
    auto* const player = window->findChild<PlayerControlPanel*>("playerControlPanel");
    auto* const editors = window->findChild<PlayerEditWidget*>("playerEditWidget");
    QSignalSpy const opened(editors, &PlayerEditWidget::editStarted);
    player->start();
    // The grace time applies only to a player that is playing, so the edit is requested once that
    // state is reached.
    ASSERT_TRUE(waitUntil([&] { return player->playback()->state == Playback::Object::Play; }));
    // Fires after a fifth of the grace time, for example 100 ms of 500, so the undo lands while
    // the edit request below is still waiting.
    if (GetParam().undoneMeanwhile)
        QTimer::singleShot(MainWindow::TimelineEditHelper::playingGraceMs / 5, action("actionUndo"), &QAction::trigger);
    emit window->findChild<TimelineWidget*>("timeline")->clipEditRequested(title);
    // After the undo the title may no longer exist, so the pointer serves only as a key to look up
    // and is not followed.
    EXPECT_EQ(timeline().clips.count(title) == 0, GetParam().undoneMeanwhile);
    EXPECT_EQ(opened.count(), GetParam().editorsOpened);
    // The player has left the playing state in both cases, even when no editor opens.
    EXPECT_NE(player->playback()->state, Playback::Object::Play);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, PlayingEditTest,
    ::testing::Values(PlayingEditRow{"TitleStays", false, 1}, PlayingEditRow{"TitleUndone", true, 0}),
    [](auto const& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Kept outside the test because Qt takes a plain function as message handler, which cannot capture
// a local list.
QStringList connectionWarnings;

// Messages other than failed connections are dropped while this handler is installed.
void keepConnectionWarnings(QtMsgType, QMessageLogContext const&, QString const& message)
{
    if (message.contains(QStringLiteral("No such slot")) || message.contains(QStringLiteral("No such signal")))
        connectionWarnings << message;
}

// The form joins its panels by the names of their signals and slots: a name that a panel
// lacks is only reported at run time.
TEST_F(MainWindowEndToEndTest, EveryConnectionOfTheFormFindsItsSignalAndSlot)
{
    connectionWarnings.clear();
    QtMessageHandler const previous = qInstallMessageHandler(keepConnectionWarnings);
    // The fixture's window was built before the handler was in place, so a second one is needed
    // for its connections to be heard. It is also destroyed before the previous handler returns.
    auto second = std::make_unique<MainWindow>();
    QTest::qWait(20);
    second.reset();
    qInstallMessageHandler(previous);
    EXPECT_EQ(connectionWarnings, QStringList());
}

} // namespace
