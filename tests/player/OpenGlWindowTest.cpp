/*
 * Tests VideoPlaybackOpenglWindow and the OglManager tasks beneath it by drawing into real windows
 * and reading the pixels back from the screen. Frames are made in main memory by solid(), turned
 * into GPU frames by upload() and handed to the window from the GUI thread or another one. The
 * window's signals feed counters, and tests pump Qt events until a counter or condition changes.
 * Tests of the task queue first block the manager's thread, so that the order of waiting tasks is
 * known.
 */
#include "PlayerFakes.h"

#include "Zanvel/Ogl/DataVideoOGL.h"
#include "Zanvel/Ogl/OglManager.h"
#include "Zanvel/Ogl/StreamFrameUploader.h"
#include "Zanvel/Player/DrawTask.h"
#include "Zanvel/Player/VideoPlaybackOpenglWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace Zanvel;
using namespace Zanvel::Player;

namespace {

// A frame of one colour in BGRA.
boost::intrusive_ptr<Proc::IDataVideo> solid(unsigned width, unsigned height, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    auto frame = Proc::DataVideoFF::Create(PIX_FMT_BGRA, width, height, 1, 1);
    frame->Fill(0, 0, 0, 0, red, green, blue, 255);
    return frame;
}

struct Rgb
{
    int red;
    int green;
    int blue;
    bool operator==(Rgb const& other) const { return red == other.red && green == other.green && blue == other.blue; }
};

// Lets a failed comparison print the colours as numbers.
std::ostream& operator<<(std::ostream& out, Rgb const& colour)
{
    return out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

// Owns the window and counts its signals. The expected rectangles and pixel positions follow from
// the size of 400 x 300 set here, so changing it means recomputing them.
class OpenGlWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        QObject::connect(&window, &VideoPlaybackOpenglWindow::imageDrawBegin, [this] { ++begun; });
        QObject::connect(&window, &VideoPlaybackOpenglWindow::imageDrawEnd, [this] { ++ended; });
        QObject::connect(&window, &VideoPlaybackOpenglWindow::imageSizeChange, [this](QRect) { ++sizeChanges; });
    }

    // Waits for a finished first draw as well as the exposure, so tests start with a window that
    // has already drawn.
    void showWindow()
    {
        window.show();
        ASSERT_TRUE(pumpUntil([this] { return window.isExposed() && ended > 0; }));
    }
    // Gives up after 20 seconds, so a draw that never comes fails the test instead of hanging it.
    template <class Condition>
    bool pumpUntil(Condition condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition())
        {
            if (clock.elapsed() > 20000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    // Lets every posted redraw run.
    void settle()
    {
        // Handling one event can post another, so a single pass might leave a redraw waiting.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    boost::intrusive_ptr<Proc::IDataVideo> upload(boost::intrusive_ptr<Proc::IDataVideo> frame)
    {
        return Ogl::DataVideoOGL::Create(frame);
    }
    // The pixel at (x, y) in OpenGL window coordinates (from the bottom left) of what the X
    // server shows.
    Rgb pixelAt(int x, int y)
    {
        QImage const shown = window.screen()->grabWindow(window.winId()).toImage();
        // Images count rows from the top, so y is turned round: in a window 300 high, y = 10 is
        // row 289.
        QColor const colour = shown.pixelColor(x, shown.height() - 1 - y);
        return {colour.red(), colour.green(), colour.blue()};
    }

    VideoPlaybackOpenglWindow window;
    int begun = 0;
    int ended = 0;
    int sizeChanges = 0;
};

TEST_F(OpenGlWindow, AHiddenWindowDrawsNothing)
{
    // A redraw is asked for, but the window was never shown, so not even the begin signal may
    // come.
    window.renderLater();
    settle();
    EXPECT_EQ(begun, 0);
    EXPECT_EQ(ended, 0);
}

TEST_F(OpenGlWindow, DrawsTheFrameInItsRectangleOverTheBackground)
{
    window.SetBackgroundColor(0, 0, 255);
    showWindow();
    window.DisplayImage(upload(solid(64, 32, 255, 0, 0)));
    settle();
    ASSERT_TRUE(pumpUntil([this] { return sizeChanges == 1; }));
    // 64x32 fitted into 400x300: 400x200, 50 above and below.
    EXPECT_EQ(window.ImageRect(), QRect(QPoint(0, 50), QPoint(399, 249)));
    EXPECT_EQ(pixelAt(200, 150), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixelAt(200, 10), (Rgb{0, 0, 255}));
    window.DisplayImage(upload(solid(64, 32, 0, 255, 0)));
    // Read before events are pumped again, so the wait ends with a draw made after this point.
    int const drawn = ended;
    ASSERT_TRUE(pumpUntil([&] { return ended > drawn; }));
    // The second frame has the same size, so its rectangle is the same and is not announced again.
    EXPECT_EQ(sizeChanges, 1);
    EXPECT_EQ(pixelAt(200, 150), (Rgb{0, 255, 0}));
}

// The player's thread hands frames over while the GUI thread does other work (here: waits for
// the player): each reaches the screen all the same, and a frame of another size waits for the
// GUI thread, which tells of its rectangle.
TEST_F(OpenGlWindow, FramesFromAnotherThreadAreDrawnWhileTheGuiThreadIsBusy)
{
    showWindow();
    window.DisplayImage(upload(solid(64, 32, 255, 0, 0)));
    ASSERT_TRUE(pumpUntil([this] { return sizeChanges == 1; }));
    settle();
    std::atomic<int> drawn{0};
    // Without a receiver the count runs on whichever thread draws.
    QObject::connect(&window, &VideoPlaybackOpenglWindow::imageDrawEnd, [&drawn] { ++drawn; });
    // Polls with short sleeps and no Qt events, because it runs on the player's thread; it gives
    // each frame two seconds.
    auto const shownWithin = [&drawn](int count) {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (drawn < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return drawn >= count;
    };
    // Needs no atomic: the player's thread alone changes it, and it is read after the join.
    int shownAtOnce = 0;
    std::thread player([&] {
        for (int frame = 1; frame <= 5; ++frame)
        {
            // Each frame has its own green, from 50 to 250, so the pixel read later shows that the
            // last one arrived.
            window.DisplayImage(upload(solid(64, 32, 0, static_cast<std::uint8_t>(50 * frame), 0)));
            shownAtOnce += shownWithin(frame) ? 1 : 0;
        }
        window.DisplayImage(upload(solid(32, 32, 0, 0, 0)));
    });
    // The join keeps the GUI thread from handling events, so the five draws counted cannot have
    // come from its event loop.
    player.join();
    EXPECT_EQ(shownAtOnce, 5);
    // The 32 x 32 frame has been handed over by now, but its new rectangle waits for the GUI
    // thread, so the count and the picture are still those of the fifth frame.
    EXPECT_EQ(sizeChanges, 1);
    EXPECT_EQ(pixelAt(200, 150), (Rgb{0, 250, 0}));
    ASSERT_TRUE(pumpUntil([this] { return sizeChanges == 2; }));
    // A square frame fits 400 x 300 as 300 x 300, with 50 left and right; QRect's second corner is
    // inclusive, hence 349 and 299.
    EXPECT_EQ(window.ImageRect(), QRect(QPoint(50, 0), QPoint(349, 299)));
}

TEST_F(OpenGlWindow, ANullFrameLeavesOnlyTheBackgroundAndTheRectangle)
{
    window.SetBackgroundColor(0, 0, 255);
    showWindow();
    window.DisplayImage(upload(solid(64, 32, 255, 0, 0)));
    ASSERT_TRUE(pumpUntil([this] { return sizeChanges == 1; }));
    QRect const rectangle = window.ImageRect();
    // Null takes the picture away but has no size of its own, so the last rectangle stays and no
    // size change is signalled.
    window.DisplayImage(nullptr);
    int const drawn = ended;
    ASSERT_TRUE(pumpUntil([&] { return ended > drawn; }));
    EXPECT_EQ(pixelAt(200, 150), (Rgb{0, 0, 255}));
    EXPECT_EQ(window.ImageRect(), rectangle);
    EXPECT_EQ(sizeChanges, 1);
}

TEST_F(OpenGlWindow, AFrameInMainMemoryIsRefusedAndThePictureStays)
{
    showWindow();
    window.DisplayImage(upload(solid(64, 32, 255, 0, 0)));
    ASSERT_TRUE(pumpUntil([this] { return sizeChanges == 1; }));
    try
    {
        window.DisplayImage(solid(64, 32, 0, 255, 0));
        FAIL() << "no exception";
    }
    catch (std::logic_error const& error)
    {
        // rfind from position 0 tests whether the message starts with this text; whatever follows
        // it is free to change.
        EXPECT_EQ(std::string(error.what()).rfind("Add upload stream before player\n", 0), 0u);
    }
    settle();
    EXPECT_EQ(pixelAt(200, 150), (Rgb{255, 0, 0}));
}

TEST_F(OpenGlWindow, ACentredOverlayLiesInTheMiddleOfTheView)
{
    // Centred means half the space left over: (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250. The
    // third case uses the full space, 600 and 500.
    EXPECT_EQ(DrawTask::OverlayPosition(36, QSize(800, 600), QSize(200, 100)), QPoint(300, 250));
    EXPECT_EQ(DrawTask::OverlayPosition(17, QSize(800, 600), QSize(200, 100)), QPoint(0, 0));
    EXPECT_EQ(DrawTask::OverlayPosition(2 | 8, QSize(800, 600), QSize(200, 100)), QPoint(600, 500));
    EXPECT_EQ(DrawTask::OverlayPosition(8 | 16, QSize(800, 600), QSize(200, 100)), QPoint(0, 0));

    window.resize(800, 600);
    showWindow();
    // 80 x 60 has the shape of the view and fills it, so any pixel outside the overlay must be
    // red.
    window.DisplayImage(upload(solid(80, 60, 255, 0, 0)));
    window.DisplayOverlayImage(upload(solid(200, 100, 0, 255, 0)),
                               static_cast<IVideoRenderer::AlignmentFlag>(IVideoRenderer::AlignHCenter | IVideoRenderer::AlignVCenter));
    ASSERT_TRUE(pumpUntil([this] { return sizeChanges == 1; }));
    settle();
    EXPECT_EQ(pixelAt(400, 300), (Rgb{0, 255, 0}));
    // The overlay covers x from 300 to 499 and y from 250 to 349: this point is just inside its
    // corner, the next one 10 pixels outside its edge.
    EXPECT_EQ(pixelAt(301, 251), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixelAt(290, 300), (Rgb{255, 0, 0}));
}

TEST_F(OpenGlWindow, AnUnknownAspectIsRefusedAndRedrawsGoOn)
{
    showWindow();
    // ComputeImageRect throws for this same value, so if the window kept it, the draws that follow
    // could not compute a rectangle.
    window.SetAspectRatio(static_cast<AspectRatioMode>(5));
    window.DisplayImage(upload(solid(64, 32, 255, 0, 0)));
    ASSERT_TRUE(pumpUntil([this] { return sizeChanges == 1; }));
    EXPECT_EQ(pixelAt(200, 150), (Rgb{255, 0, 0}));
}

TEST_F(OpenGlWindow, AGpuFrameKeepsItsPixelsInMemory)
{
    showWindow();
    auto const frame = upload(solid(8, 4, 10, 20, 30));
    // Red is byte 2 in BGRA. The pixels stay readable in main memory after the upload, which the
    // end-to-end test uses to log colours.
    EXPECT_EQ(frame->GetPlanes().data[0][2], 10);
    EXPECT_EQ(frame->GetFrameInfo().width, 8u);
}

// The counter's frames as mid-grey limited-range YUV 4:2:0, as decoders give them.
class GreyYuvFrames : public PlayerTest::FrameCounterStream
{
public:
    GreyYuvFrames() : FrameCounterStream(2, 40000, 25, 1) {}
    boost::intrusive_ptr<Proc::IDataVideo> Read() override
    {
        auto const counted = FrameCounterStream::Read();
        if (!counted)
            return nullptr;
        auto frame = Proc::DataVideoFF::Allocate(AV_PIX_FMT_YUV420P, 16, 8, AVRational{1, 1},
                                                 Proc::FrameColour::Default(AV_PIX_FMT_YUV420P, 8));
        AVFrame& pixels = frame->GetAVFrame();
        // A row can be longer than the picture is wide, so the fill uses linesize times rows.
        // Limited-range 126 becomes (126 - 16) x 255 / 219, about 128, and chroma of 128 adds no
        // colour. In 4:2:0 the chroma planes have half the rows, 4 instead of 8.
        std::memset(pixels.data[0], 126, static_cast<std::size_t>(pixels.linesize[0]) * 8);
        std::memset(pixels.data[1], 128, static_cast<std::size_t>(pixels.linesize[1]) * 4);
        std::memset(pixels.data[2], 128, static_cast<std::size_t>(pixels.linesize[2]) * 4);
        frame->SetTime(counted->GetTime());
        frame->SetDuration(counted->GetDuration());
        return frame;
    }
};

// Holds the manager's thread until released, so that uploads queue behind it.
class BlockingTask : public Ogl::IOglTask
{
public:
    BlockingTask() : IOglTask(Ogl::kOglClearOnly, nullptr) {}
    // A promise hands out its future once, so each task can run a single time. A release that
    // comes before Run is kept, and Run then returns without waiting.
    void Run(Ogl::OglCapability, Ogl::ShaderStorage const&) override { m_release.get_future().wait(); }
    void release() { m_release.set_value(); }

private:
    std::promise<void> m_release;
};

TEST_F(OpenGlWindow, TheUploaderTurnsYuvFramesIntoBgraKeepingTheirTimes)
{
    showWindow();
    boost::intrusive_ptr<Proc::IStreamVideo> uploader(new Ogl::StreamFrameUploader(new GreyYuvFrames()));
    // The first frame is skipped because a time of 0 would not show whether times are carried
    // over; the second has 40000.
    uploader->Read();
    auto const frame = uploader->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetPixFmt(), PIX_FMT_BGRA);
    EXPECT_EQ(frame->GetTime(), 40000);
    EXPECT_EQ(frame->GetDuration(), 40000);
    // The tolerance of 2 leaves room for rounding in the colour conversion.
    for (int component = 0; component < 3; ++component)
        EXPECT_NEAR(frame->GetPlanes().data[0][component], 128, 2) << component;
    EXPECT_EQ(frame->GetPlanes().data[0][3], 255);
}

TEST_F(OpenGlWindow, AFrameDroppedBeforeItsUploadDoesNotWaitForIt)
{
    showWindow();
    boost::intrusive_ptr<BlockingTask> blocker(new BlockingTask());
    Ogl::OglManager::GetInstance().DoBackgroundTask(blocker);
    auto frame = upload(solid(8, 4, 10, 20, 30));
    // The blocker still holds the manager's thread here. If dropping the frame waited for its
    // upload, the release below would never be reached and the test would hang.
    frame.reset();
    blocker->release();
    auto const next = upload(solid(8, 4, 40, 50, 60));
    ASSERT_NO_THROW(static_cast<Ogl::DataVideoOGL&>(*next).Execute());
    // OpenGL never gives 0 as the name of a texture, so another value means the later upload was
    // done.
    EXPECT_NE(static_cast<Ogl::DataVideoOGL&>(*next).FrameData().Texture(), 0u);
}

// Records the order in which the manager's thread runs the tasks.
class OrderedTask : public Ogl::IOglTask
{
public:
    // The order and its mutex belong to the test, which waits for both tasks before they go out of
    // scope.
    OrderedTask(std::vector<int>& order, std::mutex& mutex, int name)
        : IOglTask(Ogl::kOglClearOnly, nullptr), m_order(order), m_mutex(mutex), m_name(name)
    {
    }
    void Run(Ogl::OglCapability, Ogl::ShaderStorage const&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_order.push_back(m_name);
    }

private:
    std::vector<int>& m_order;
    std::mutex& m_mutex;
    int const m_name;
};

TEST_F(OpenGlWindow, ATaskAheadRunsBeforeTheTasksWaiting)
{
    showWindow();
    std::vector<int> order;
    std::mutex mutex;
    boost::intrusive_ptr<BlockingTask> blocker(new BlockingTask());
    Ogl::OglManager& manager = Ogl::OglManager::GetInstance();
    manager.DoBackgroundTask(blocker);
    boost::intrusive_ptr<Ogl::IOglTask> const waiting(new OrderedTask(order, mutex, 1));
    boost::intrusive_ptr<Ogl::IOglTask> const ahead(new OrderedTask(order, mutex, 2));
    manager.DoBackgroundTask(waiting);
    // Both tasks wait behind the blocker, so the later one can come first only by passing the one
    // queued before it.
    manager.DoTaskAhead(ahead);
    blocker->release();
    waiting->WaitForComplete();
    ahead->WaitForComplete();
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

// Waits until the manager's thread has run every task handed to it so far.
void waitForTheManager()
{
    boost::intrusive_ptr<BlockingTask> const last(new BlockingTask());
    // Released before it is queued, so this task holds nobody up; it marks a place in the queue,
    // and its end means the tasks before it are done.
    last->release();
    Ogl::OglManager::GetInstance().DoBackgroundTask(last);
    last->WaitForComplete();
}

// What the player does after it handed a frame over ahead.
enum class Then
{
    ShowsIt,
    ShowsAnotherFrame,
    SetsAnOverlayAndShowsIt,
    AnotherWindowDrawsThenItShows,
};

// One row of the table: the step after drawing ahead, and the colours then expected in the middle
// of the frame and in the overlay's corner.
struct AheadCase
{
    Then then;
    Rgb middle;
    Rgb topLeft;
};

std::ostream& operator<<(std::ostream& out, AheadCase const& c)
{
    return out << "case " << static_cast<int>(c.then);
}

// The fixture is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class DrawAhead : public OpenGlWindow, public ::testing::WithParamInterface<AheadCase>
{
protected:
    // As the player's thread calls.
    template <class Call>
    static void fromAnotherThread(Call call)
    {
        // Joins at once, so the GUI thread stands still during the call, and a call that needed it
        // to handle events would hang.
        std::thread(call).join();
    }
};

// A frame handed over ahead is drawn at once and not shown before DisplayImage comes with it;
// then the screen shows it as a draw would: in its rectangle, the right way up, under the
// overlay of the moment. Another frame shown instead (a seek) shows as itself, and so does the
// frame when another window drew in between, which takes the context away from this one.
TEST_P(DrawAhead, AFrameShowsOnlyWhenDisplayedAndAsDrawn)
{
    AheadCase const c = GetParam();
    auto const topLeft = static_cast<IVideoRenderer::AlignmentFlag>(IVideoRenderer::AlignLeft | IVideoRenderer::AlignTop);
    window.SetBackgroundColor(0, 0, 255);
    showWindow();
    window.DisplayOverlayImage(upload(solid(40, 20, 255, 255, 0)), topLeft);
    window.DisplayImage(upload(solid(64, 32, 255, 0, 0)));
    ASSERT_TRUE(pumpUntil([this] { return sizeChanges == 1; }));
    settle();
    // Draws still under way must end before the new counter is connected, or they would be taken
    // for the frame drawn ahead.
    waitForTheManager();
    std::atomic<int> shown{0};
    QObject::connect(&window, &VideoPlaybackOpenglWindow::imageDrawEnd, [&shown] { ++shown; });
    auto const green = upload(solid(64, 32, 0, 255, 0));
    fromAnotherThread([&] { window.DrawImageAhead(green); });
    // Gives the draw ahead time to finish, so the zero below means it was held back and not merely
    // late.
    waitForTheManager();
    settle();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(pixelAt(200, 150), (Rgb{255, 0, 0}));
    if (c.then == Then::SetsAnOverlayAndShowsIt)
    {
        // The overlay changes after the frame was drawn ahead, so what was prepared is out of
        // date. The red frame is redrawn with the new overlay, which is the one draw awaited here.
        window.DisplayOverlayImage(upload(solid(40, 20, 255, 0, 255)), topLeft);
        ASSERT_TRUE(pumpUntil([&] { return shown == 1; }));
    }
    // The other window draws again whenever it is exposed: what it counts outlives it.
    std::atomic<int> otherShown{0};
    VideoPlaybackOpenglWindow other;
    if (c.then == Then::AnotherWindowDrawsThenItShows)
    {
        QObject::connect(&other, &VideoPlaybackOpenglWindow::imageDrawEnd, [&otherShown] { ++otherShown; });
        // Placed away from the origin, because pixels are read from the screen, where a window
        // lying on top could show up in them.
        other.setGeometry(600, 600, 100, 100);
        other.show();
        other.DisplayImage(upload(solid(8, 8, 0, 0, 0)));
        ASSERT_TRUE(pumpUntil([&] { return other.isExposed() && otherShown > 0; }));
        waitForTheManager();
    }
    // Taken only now, because the overlay case has already counted one draw.
    int const before = shown;
    // The very same frame object is handed over again, except in the case that replaces it with a
    // new white one.
    auto const next = c.then == Then::ShowsAnotherFrame ? upload(solid(64, 32, 255, 255, 255)) : green;
    fromAnotherThread([&] { window.DisplayImage(next); });
    ASSERT_TRUE(pumpUntil([&] { return shown > before; }));
    waitForTheManager();
    EXPECT_EQ(pixelAt(200, 150), c.middle);
    // This point lies 4 rows below the top, inside the 40 x 20 overlay. The next lies in the strip
    // of 50 below the picture and must be background, so an upside-down picture would fail both.
    EXPECT_EQ(pixelAt(5, 295), c.topLeft);
    EXPECT_EQ(pixelAt(5, 5), (Rgb{0, 0, 255}));
    EXPECT_EQ(sizeChanges, 1);
}

// The middle changes only where another frame is shown, and the corner only where the overlay was
// replaced; the other two cases must look alike, whether or not a second window drew in between.
INSTANTIATE_TEST_SUITE_P(Table, DrawAhead,
                         ::testing::Values(AheadCase{Then::ShowsIt, Rgb{0, 255, 0}, Rgb{255, 255, 0}},
                                           AheadCase{Then::ShowsAnotherFrame, Rgb{255, 255, 255}, Rgb{255, 255, 0}},
                                           AheadCase{Then::SetsAnOverlayAndShowsIt, Rgb{0, 255, 0}, Rgb{255, 0, 255}},
                                           AheadCase{Then::AnotherWindowDrawsThenItShows, Rgb{0, 255, 0}, Rgb{255, 255, 0}}));

} // namespace
