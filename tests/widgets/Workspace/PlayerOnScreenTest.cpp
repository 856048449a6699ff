// The transport bar and the player view over the real controllers, in a window on an X display:
// a clip made by FFmpeg is added to a project, played into the OpenGL window with sound through
// SDL's dummy driver, and driven by its buttons, Space, the slider, the frame and 500 ms steps,
// the volume and full screen.
#include "DefaultTheme.h"
#include "PlayerTestSupport.h"
#include "ScreenGrab.h"
#include "SharedTestMedia.h"
#include "TestWaits.h"

#include "Workspace/PlayerControlPanel.h"
#include "Workspace/PlayerView.h"

#include "Composition/Controller.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Device/Controller.h"
#include "Device/View.h"
#include "Media/Controller.h"
#include "Media/SourceController.h"
#include "Playback/Controller.h"
#include "Task/Controller.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Timeline/View.h"
#include "Types/String.h"
#include "Widgets/ZSliderButton.h"
#include "Widgets/ZTimelineSlider.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>

namespace {

// What the timeline scene does for a project: it offers the timeline and adds files to it.
class Project : public Timeline::View
{
public:
    Project()
        : Message::Details::Agent("Project")
    {
    }

    // The fixture calls close() earlier, while the other parts still run; this call then finds a
    // null timeline and does nothing.
    ~Project() override { close(); }

    void close()
    {
        // Removes the timeline just while it is still observed, since it may already have been
        // taken away by then.
        if (timeline != nullptr && timelineIsObserved(timeline))
            ObjectViewBase::doRemove(timeline);
        timeline = nullptr;
    }

    // Must run before addFile(), whose request names this timeline as its target.
    Timeline::Object const* start(int width, int height)
    {
        auto* const made = new Timeline::Object;
        made->width = width;
        made->height = height;
        // 25 / 1 frames a second makes a frame 40 ms long, which the frame step test counts on.
        made->frameRateN = 25;
        made->frameRateD = 1;
        ObjectViewBase::doAdd(made, false);
        timeline = made;
        return timeline;
    }

    void addFile(QString const& path)
    {
        // The request carries a pointer to the path, so the string is kept here for the life of
        // the project. A deque leaves its elements in place when it grows at the end; a vector
        // could move them and leave earlier pointers dangling.
        paths.emplace_back(path);
        Timeline::FileAddRequest request;
        request.target = timeline;
        request.path = &paths.back();
        publish(request);
    }

    Timeline::Object const* timeline = nullptr;

private:
    std::deque<Types::String> paths;
};

// Hears every sound output from its arrival.
class SoundOutputs : public Device::AudioOutputView
{
public:
    SoundOutputs()
        : Message::Details::Agent("SoundOutputs")
    {
        observer.adder.subscribe(nullptr);
    }

    // -1 stands for no output: no real volume has this value, so a comparison fails cleanly.
    double volume() const { return records.empty() ? -1 : records.begin()->first->volume; }
};

// Whether the image is a picture: mostly lit, in several clearly different colours.
::testing::AssertionResult isAPicture(QImage const& image)
{
    if (image.isNull())
        return ::testing::AssertionFailure() << "nothing grabbed";
    int lit = 0;
    int sampled = 0;
    QSet<int> hues;
    // Looks at one pixel in sixteen, every fourth one in both directions, which is enough to judge
    // a picture.
    for (int y = 0; y < image.height(); y += 4)
    {
        for (int x = 0; x < image.width(); x += 4)
        {
            QColor const colour = image.pixelColor(x, y);
            ++sampled;
            if (colour.value() > 40)
                ++lit;
            // Sorts the colours into twelve groups of 30 degrees, so hues of 0 and 29 count as one
            // and 30 starts the next. Greys have no hue (Qt gives -1) and are kept out by the
            // saturation test, as are very dark pixels.
            if (colour.saturation() > 80 && colour.value() > 60)
                hues.insert(colour.hue() / 30);
        }
    }
    // At least half the samples must be lit, in four or more hue groups. A plain background,
    // however bright, gives one group at most and fails.
    if (lit * 2 < sampled || hues.size() < 4)
        return ::testing::AssertionFailure() << lit << " of " << sampled << " samples lit, " << hues.size() << " hues";
    return ::testing::AssertionSuccess();
}

// Saves the whole screen for a person to look at. It does nothing unless the environment variable
// names a folder, so ordinary runs leave no files.
void saveScreenshot(char const* name)
{
    QByteArray const folder = qgetenv("PELORIN_SCREENSHOTS");
    if (!folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(folder) + "/" + name);
}

class PlayerOnScreen : public testing::Test
{
protected:
    PlayerOnScreen()
    {
        // Set before the window is shown, so that the widgets get their first layout with the
        // theme's sizes.
        qApp->setStyleSheet(defaultTheme());
        auto* const layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Adding the two widgets makes them children of the window; the stretch of 1 gives the
        // spare height to the view.
        layout->addWidget(view, 1);
        layout->addWidget(panel);
        window.resize(720, 480);
        window.show();
    }

    ~PlayerOnScreen() override
    {
        // The widgets go while the controllers they work with are alive. A deleted child leaves
        // its parent, so the window does not delete it a second time.
        delete panel;
        delete view;
        project.close();
        // Waits for the playback and task controllers to come to rest before the members are torn
        // down, so that they are not destroyed in the middle of work.
        waitUntil([this] { return !busy && taskActivity == 0; });
        qApp->setStyleSheet(QString());
    }

    // This part is in SetUp() and not in the constructor because the ASSERT macros return from the
    // function, which a constructor does not allow.
    void SetUp() override
    {
        QObject::connect(&playbacks, &Playback::Controller::isBusy, [this] { busy = true; });
        QObject::connect(&playbacks, &Playback::Controller::isIdle, [this] { busy = false; });
        // Counts up on busy and down on idle, so 0 means that the reports balance. The playback
        // controller has a plain flag instead.
        QObject::connect(&tasks, &Task::Controller::isBusy, [this] { ++taskActivity; });
        QObject::connect(&tasks, &Task::Controller::isIdle, [this] { --taskActivity; });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Space is an application shortcut: it needs an active window.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        Timeline::Object const* const timeline = project.start(640, 360);
        project.addFile(QString::fromStdString(SharedTestMedia("player_clip.mp4")));
        // The file is added in the background: the composition, its range and the range's end
        // appear one after another, hence the null checks. An end of 3900 ms or more shows that
        // the clip has arrived.
        ASSERT_TRUE(waitUntil([timeline] {
            return timeline->composition != nullptr && timeline->composition->range != nullptr
                && timeline->composition->range->to >= 3900;
        }));
        length = timeline->composition->range->to;
        // The panel gets its composition first, then the view gets the panel's playback, and last
        // the panel gets the view's output for full screen.
        panel->setComposition(timeline->composition);
        view->setPlayback(panel->playback());
        panel->setVideoDevice(view->videoOutput());
        // On failure the message names the page and which part was still busy or waiting.
        ASSERT_TRUE(waitUntil([this] { return view->currentPage() == PlayerView::VideoPage && settled(); }))
            << "page " << view->currentPage() << (playback()->isBusy ? ", busy" : "")
            << (playback()->isWaiting ? ", waiting" : "") << (busy ? ", controller busy" : "");
    }

    // Searches from the window, so it finds the widgets of the panel and of the view alike.
    template <class T>
    T* child(char const* name) const
    {
        return window.findChild<T*>(QString::fromLatin1(name));
    }

    Playback::Object const* playback() const { return panel->playback(); }

    // Reads the flags in the playback record; busy, in contrast, follows the controller's signals.
    bool settled() const { return !playback()->isBusy && !playback()->isWaiting; }

    bool playing() const { return playback()->state == Playback::Object::Play; }

    // The player is at rest where the marker stands.
    bool restsAt(long long position)
    {
        // The three conditions must hold at the same moment. The position alone is not enough, as
        // the panel can move its marker before the player has followed.
        return waitUntil([&] { return settled() && !playing() && panel->currentPosition() == position; });
    }

    // Sound goes to SDL's dummy driver; set before any output device opens.
    struct DummySound
    {
        // The 1 overwrites a driver already set in the environment. As a member declared ahead of
        // the controllers, this runs before they are built.
        DummySound() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    } dummySound;
    // The controllers in the order of the program's start, torn down in reverse.
    Connection::Synchronizer synchronizer;
    // Media and playback both take their executors from here, so it has to be built before them
    // and outlive them.
    Core::ExecutorFactory executors;
    Task::Controller tasks;
    Device::Controller devices;
    Media::Controller media{&executors, &executors, &executors};
    Playback::Controller playbacks{&executors, &executors, &executors};
    Composition::Controller compositions;
    Media::SourceController sources;
    Timeline::Controller timelines;
    SoundOutputs sounds;
    Project project;
    QWidget window;
    // Built after the controllers and the project. The fixture's destructor deletes both by hand.
    PlayerView* view = new PlayerView;
    PlayerControlPanel* panel = new PlayerControlPanel;
    long long length = 0;
    bool busy = false;
    int taskActivity = 0;
};

TEST_F(PlayerOnScreen, PlaysARealClipWithTheTransportBar)
{
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_EQ(child<ZTimelineSlider>("progressSlider")->endTime(), length);
    EXPECT_TRUE(PlayerTest::ledShows(*panel, 0));

    // Play by the button: the LED follows the play head in "hh:mm:ss.zzz".
    QTest::mouseClick(child<QToolButton>("playButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return playing() && panel->currentPosition() > 1500; }));
    EXPECT_EQ(child<QToolButton>("playButton")->property("action").toString(), "stop");
    // Gives the clip a moment more to be drawn before the picture is grabbed; the marker may run
    // ahead of the screen.
    QTest::qWait(200);
    EXPECT_TRUE(isAPicture(shownIn(child<QFrame>("playerContainer")))) << "the clip shows while it plays";
    saveScreenshot("player-playing.png");

    // Stop by Space: the LED reads where the player stopped.
    QTest::keyClick(&window, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return !playing() && settled(); }));
    // Read once the player has settled, so that the position no longer changes while the LED is
    // compared with it.
    long long const stopped = panel->currentPosition();
    EXPECT_GT(stopped, 1500);
    EXPECT_TRUE(PlayerTest::ledShows(*panel, stopped)) << stopped;
    EXPECT_EQ(child<QToolButton>("playButton")->property("action").toString(), "play");

    // Play by Space, stop by the button.
    QTest::keyClick(&window, Qt::Key_Space);
    // Goes 200 ms past the stop to show that playing went on from there and did not merely change
    // its state.
    ASSERT_TRUE(waitUntil([&] { return playing() && panel->currentPosition() > stopped + 200; }))
        << "state " << playback()->state << " at " << panel->currentPosition();
    QTest::mouseClick(child<QToolButton>("playButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !playing() && settled(); }));

    // A drag of the slider seeks the player.
    PlayerTest::dragAcross(child<ZTimelineSlider>("progressSlider"), 8);
    long long const dragged = panel->currentPosition();
    // The drag ends at about three quarters of the slider. For a clip of 4000 ms that is 3000,
    // give or take 400.
    EXPECT_NEAR(dragged, length * 3 / 4, length / 10);
    EXPECT_TRUE(restsAt(dragged));
    EXPECT_TRUE(PlayerTest::ledShows(*panel, dragged));
}

TEST_F(PlayerOnScreen, StepsFramesAndHalfSecondsFromTheButtons)
{
    panel->seekTo(2000);
    ASSERT_TRUE(restsAt(2000));
    QTest::mouseClick(child<QToolButton>("nextButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return settled() && panel->currentPosition() != 2000; }));
    long long const next = panel->currentPosition();
    // One frame from 2000 is 2040. The tolerance of 41 admits a frame more or less, and the wait
    // above has already ruled out 2000 itself.
    EXPECT_NEAR(next, 2040, 41) << "one frame at 25 fps";
    QTest::mouseClick(child<QToolButton>("prevButton"), Qt::LeftButton);
    // Waits for a smaller position, not just for rest, as the player may still be at rest from the
    // step before.
    ASSERT_TRUE(waitUntil([&] { return settled() && panel->currentPosition() < next; }));
    EXPECT_NEAR(panel->currentPosition(), next - 40, 41);

    panel->seekTo(300);
    ASSERT_TRUE(restsAt(300));
    panel->stepBackward();
    // The marker is at 0 at once, held there because 300 - 500 is below the start; the next line
    // waits for the player to follow.
    EXPECT_EQ(panel->currentPosition(), 0);
    EXPECT_TRUE(restsAt(0));
    panel->stepForward();
    EXPECT_TRUE(restsAt(500));
}

TEST_F(PlayerOnScreen, SetsThePreviewVolumeAndGoesFullScreenAndBack)
{
    auto* const volume = child<ZSliderButton>("volumeButton");
    auto* const slider = volume->findChild<QSlider*>();
    QTest::mouseClick(volume->findChild<QStackedWidget*>()->currentWidget(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(slider->window()));
    // Five page steps of 10 bring the volume from 100 to 50.
    for (int step = 0; step < 5; ++step)
        QTest::keyClick(slider, Qt::Key_PageDown);
    EXPECT_EQ(sounds.volume(), 0.5);
    EXPECT_EQ(slider->toolTip(), "50%");
    slider->window()->hide();

    // Starts playing first, so that new frames arrive for the full-screen window to draw.
    QTest::mouseClick(child<QToolButton>("playButton"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>("fullScreenButton"), Qt::LeftButton);
    EXPECT_TRUE(view->videoOutput()->fullScreen);
    EXPECT_TRUE(child<QToolButton>("fullScreenButton")->isChecked());
    QWidget* screen = nullptr;
    // The full-screen window is not reachable by a name here, so it is picked out by its state
    // among the visible top-level windows.
    for (QWidget* top : QApplication::topLevelWidgets())
    {
        if (top->isVisible() && top->isFullScreen())
            screen = top;
    }
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    // The full-screen window draws the clip from its next frame on, later on a busy machine.
    waitUntil([screen] { return bool(isAPicture(shownIn(screen))); });
    // Judges a fresh grab after the wait, so a failure reports how many samples were lit and how
    // many hues were found.
    EXPECT_TRUE(isAPicture(shownIn(screen))) << "the clip plays full screen";
    saveScreenshot("player-full-screen.png");

    // Escape goes to the full-screen window, which has the picture at this point, and must also
    // clear the button in the other window.
    QTest::keyClick(screen, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !view->videoOutput()->fullScreen; }));
    EXPECT_FALSE(child<QToolButton>("fullScreenButton")->isChecked());
    EXPECT_EQ(child<QFrame>("playerContainer")->window(), &window) << "the picture is back in the window";
    // The view has to be back on its video page before the container is worth grabbing.
    ASSERT_TRUE(waitUntil([this] { return view->currentPage() == PlayerView::VideoPage; }));
    waitUntil([this] { return bool(isAPicture(shownIn(child<QFrame>("playerContainer")))); });
    EXPECT_TRUE(isAPicture(shownIn(child<QFrame>("playerContainer"))));
    saveScreenshot("player-back-from-full-screen.png");
}

} // namespace
