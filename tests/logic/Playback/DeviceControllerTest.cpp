/*
 * Tests the device controller from the widgets' side, with real windows and audio renderers.
 * PlayerWidgets announces outputs and links a video output to a frame; the controller answers by
 * linking a renderer to the output, which the tests then find through the same view. Changes to an
 * output's padding, full screen flag or volume go through its edit methods and are checked on the
 * window, the frame or the audio device. Colours are read back from the screen, so the tests need
 * a running display.
 */
#include "PlaybackTestSupport.h"

#include "Connection/Synchronizer.h"
#include "Connection/View.h"
#include "Device/Controller.h"
#include "Device/View.h"

#include "Zanvel/Ogl/DataVideoOGL.h"
#include "Zanvel/Player/IAudioRenderer.h"
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Player/VideoPlaybackOpenglWindow.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <deque>

namespace {

using PlaybackTest::pumpUntil;
using PlaybackTest::settle;

// The player view's part: owns the outputs, connects a video output to its frame and to
// itself, and flips full screen when asked to.
class PlayerWidgets
    : public QObject
    , public Device::VideoOutputView
    , public Device::AudioOutputView
    , public Connection::View<Device::VideoOutput, QFrame>
    , public Connection::View<Device::VideoOutput, QObject>
    , public Connection::View<Device::VideoOutput, Zanvel::Player::IVideoRenderer>
    , public Connection::View<Device::AudioOutput, Zanvel::Player::IAudioRenderer>
    , public Message::Publisher<Device::DisplayOverlayImageRequest>
{
    Q_OBJECT

public:
    using FrameLinks = Connection::View<Device::VideoOutput, QFrame>;
    using ReceiverLinks = Connection::View<Device::VideoOutput, QObject>;
    using VideoRenderers = Connection::View<Device::VideoOutput, Zanvel::Player::IVideoRenderer>;
    using AudioRenderers = Connection::View<Device::AudioOutput, Zanvel::Player::IAudioRenderer>;

    PlayerWidgets()
        : Message::Details::Agent("PlayerWidgets")
    {
    }

    Device::VideoOutput const* addVideo(std::uint32_t padding = 0)
    {
        videos.emplace_back();
        // Set before the output is announced, so that a window built later starts with this
        // colour.
        videos.back().paddingColor = padding;
        Device::VideoOutputView::doAdd(&videos.back(), true);
        // Listed, this view hears the renderers that the device controller links to it.
        VideoRenderers::addSource(&videos.back());
        return &videos.back();
    }

    Device::AudioOutput const* addAudio()
    {
        audios.emplace_back();
        // Listed before the announcement, because an audio renderer comes with the announcement
        // itself. A video renderer waits for a frame connection, so addVideo can list its output
        // afterwards.
        AudioRenderers::addSource(&audios.back());
        Device::AudioOutputView::doAdd(&audios.back(), true);
        return &audios.back();
    }

    // Runs the change on the record behind the chain, so several fields can be set as one change,
    // as the test without a window does with the full screen flag and the padding.
    void edit(Device::VideoOutput const* output, std::function<void(Device::VideoOutput&)> const& change)
    {
        Device::VideoOutputView::SetterChain chain(*this, output);
        change(*chain);
    }

    void setVolume(Device::AudioOutput const* output, double volume)
    {
        Device::AudioOutputView::SetterChain chain(*this, output);
        chain->volume = volume;
    }

    // Gives null unless exactly one renderer is linked and it is an OpenGL window, so a test can
    // also ask before the frame is connected. The view hands out const pointers, hence the cast.
    Zanvel::Player::VideoPlaybackOpenglWindow* windowOf(Device::VideoOutput const* output) const
    {
        auto const& targets = VideoRenderers::targetsOf(output);
        if (targets.size() != 1)
            return nullptr;
        return dynamic_cast<Zanvel::Player::VideoPlaybackOpenglWindow*>(
            const_cast<Zanvel::Player::IVideoRenderer*>(*targets.begin()));
    }

    // A null image is a valid request and takes the overlay away. The target stays null, and the
    // picture still shows in the window of the test's output.
    void overlay(QPixmap const* image)
    {
        Device::DisplayOverlayImageRequest request;
        request.target = nullptr;
        request.image = image;
        publish(request);
    }

    // The output that toggleFullScreen flips; to be set before a full screen window can be left,
    // since the slot uses it unchecked.
    Device::VideoOutput const* fullScreenOutput = nullptr;
    int toggles = 0;

public slots:
    // The view is linked to the output as a plain QObject, so the controller can reach this slot
    // only through Qt's meta-object. The count tells a single toggle from a double one, which the
    // flag alone could not.
    void toggleFullScreen()
    {
        ++toggles;
        edit(fullScreenOutput, [](Device::VideoOutput& value) { value.fullScreen = !value.fullScreen; });
    }

private:
    // Deques, because the views and the tests keep pointers to the elements while more are added.
    std::deque<Device::VideoOutput> videos;
    std::deque<Device::AudioOutput> audios;
};

class DeviceControllerTest : public testing::Test
{
protected:
    DeviceControllerTest()
    {
        // SDL's dummy driver lets audio devices open on a machine without sound hardware. It is
        // set before a test adds an audio output.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        host.setLayout(new QVBoxLayout);
        // A neighbour ahead of the frame, so that the end of the layout is index 1 and differs
        // from its start.
        host.layout()->addWidget(new QWidget);
        frame->setLayout(new QVBoxLayout);
        frame->layout()->setContentsMargins(0, 0, 0, 0);
        host.layout()->addWidget(frame);
        host.resize(240, 180);
        host.show();
    }

    // The colour at the middle of the output's window as the X server shows it.
    QColor middleOf(Device::VideoOutput const* output)
    {
        // An invalid colour stands for a missing or unexposed window. It equals none of the
        // expected colours, so the comparison fails instead of the test crashing.
        Zanvel::Player::VideoPlaybackOpenglWindow* const window = widgets.windowOf(output);
        if (window == nullptr || !pumpUntil([&] { return window->isExposed(); }))
            return QColor();
        // Draws at once and lets the events run before the grab; otherwise the screen could still
        // show the picture from before the last change.
        window->renderNow();
        settle();
        QImage const shown = window->screen()->grabWindow(window->winId()).toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }

    Connection::Synchronizer synchronizer;
    QWidget host;
    // The host's layout makes the frame a child of the host, which then deletes it. The controller
    // and the widgets are declared later and so go first, while the frame still exists.
    QPointer<QFrame> frame = new QFrame;
    PlayerWidgets widgets;
    Device::Controller controller;
};

TEST_F(DeviceControllerTest, AWindowAndOneRendererComeOnlyWithTheFrameConnection)
{
    Device::VideoOutput const* const output = widgets.addVideo();
    EXPECT_TRUE(widgets.VideoRenderers::targetsOf(output).empty());

    widgets.FrameLinks::addConnection(output, frame.data());
    EXPECT_EQ(widgets.VideoRenderers::targetsOf(output).size(), 1u);
    EXPECT_EQ(frame->layout()->count(), 1);

    widgets.FrameLinks::removeConnection(output, frame.data());
    EXPECT_TRUE(widgets.VideoRenderers::targetsOf(output).empty());
    EXPECT_EQ(frame->layout()->count(), 1) << "the window container stays in the frame";
}

TEST_F(DeviceControllerTest, PaddingShowsRedGreenBlueWhateverTheAlpha)
{
    // The bytes 10, 20 and 30 are 16, 32 and 48 in decimal. The top byte is ff here and 00 in the
    // last edit, and both give the same colour.
    Device::VideoOutput const* const output = widgets.addVideo(0xff102030);
    widgets.FrameLinks::addConnection(output, frame.data());
    EXPECT_EQ(middleOf(output), QColor(16, 32, 48)) << "set before the window was built";

    widgets.edit(output, [](Device::VideoOutput& value) { value.paddingColor = 0x00000000; });
    EXPECT_EQ(middleOf(output), QColor(0, 0, 0));
    widgets.edit(output, [](Device::VideoOutput& value) { value.paddingColor = 0x00102030; });
    EXPECT_EQ(middleOf(output), QColor(16, 32, 48));
}

TEST_F(DeviceControllerTest, AnOverlayShowsCentredAndANullOrEmptyPictureRemovesIt)
{
    QPixmap red(40, 30);
    red.fill(Qt::red);
    QPixmap const empty;
    widgets.overlay(&red);
    widgets.overlay(&empty);
    // Without a window nothing is shown and nothing fails.
    Device::VideoOutput const* const output = widgets.addVideo(0xff000000);
    widgets.overlay(&red);
    widgets.FrameLinks::addConnection(output, frame.data());
    // The window is up and drawing (and the OpenGL manager running) before the first overlay;
    // an overlay lies on a picture.
    EXPECT_EQ(middleOf(output), QColor(0, 0, 0));
    auto const black = Zanvel::Proc::DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 64, 48, 1, 1);
    black->Fill(0, 0, 0, 0, 0, 0, 0, 255);
    widgets.windowOf(output)->DisplayImage(Zanvel::Ogl::DataVideoOGL::Create(black));

    // The red picture is 40 by 30 and centred, so it covers the pixel that middleOf reads. Black
    // again after the removal shows the frame underneath.
    widgets.overlay(&red);
    EXPECT_EQ(middleOf(output), QColor(255, 0, 0));
    widgets.overlay(nullptr);
    EXPECT_EQ(middleOf(output), QColor(0, 0, 0));
    // The overlay is put back first; after the null request there would be nothing left for the
    // empty picture to remove.
    widgets.overlay(&red);
    widgets.overlay(&empty);
    EXPECT_EQ(middleOf(output), QColor(0, 0, 0)) << "a 0x0 picture removes the overlay";
}

TEST_F(DeviceControllerTest, FullScreenCoversTheFirstScreenAndAWindowManagerExitTogglesOnce)
{
    struct Exit
    {
        char const* name;
        std::function<void(QWidget&)> leave;
    };
    std::vector<Exit> const exits = {
        {"close", [](QWidget& widget) { widget.close(); }},
        {"window state", [](QWidget& widget) { widget.setWindowState(Qt::WindowNoState); }},
    };
    Device::VideoOutput const* const output = widgets.addVideo();
    widgets.fullScreenOutput = output;
    widgets.FrameLinks::addConnection(output, frame.data());
    // Without this link the controller has nobody to tell that the window was left, and the flag
    // would stay set.
    widgets.ReceiverLinks::addConnection(output, &widgets);
    for (Exit const& exit : exits)
    {
        SCOPED_TRACE(exit.name);
        widgets.toggles = 0;
        widgets.edit(output, [](Device::VideoOutput& value) { value.fullScreen = true; });
        // The frame has moved into another top-level window. A guarded pointer holds it, since
        // that window may be deleted once full screen ends.
        QPointer<QWidget> const fullScreen = frame->window();
        ASSERT_NE(fullScreen.data(), &host);
        EXPECT_EQ(fullScreen->geometry(), QGuiApplication::screens().first()->availableGeometry());
        // Lets the window's opening events run, to show that they are not taken for an exit.
        settle();
        ASSERT_FALSE(fullScreen.isNull()) << widgets.toggles;
        ASSERT_TRUE(output->fullScreen);

        // Left twice before events are pumped. A second toggle would turn the flag from false back
        // to true, so the two must count as one; the window also has to outlive the first call.
        exit.leave(*fullScreen);
        exit.leave(*fullScreen);
        ASSERT_TRUE(pumpUntil([&] { return !output->fullScreen; }));
        // Gives a late second toggle time to arrive before the count is read.
        settle();
        EXPECT_EQ(widgets.toggles, 1);
        EXPECT_EQ(frame->window(), &host);
        EXPECT_EQ(host.layout()->indexOf(frame), host.layout()->count() - 1) << "back at the end of the layout";
    }
}

TEST_F(DeviceControllerTest, FullScreenOfAnOutputWithoutWindowChangesNothing)
{
    Device::VideoOutput const* const output = widgets.addVideo();
    // No frame is connected, so there is no window to move or paint, and the frame has to stay in
    // the host.
    widgets.edit(output, [](Device::VideoOutput& value) {
        value.fullScreen = true;
        value.paddingColor = 0xff204060;
    });
    widgets.edit(output, [](Device::VideoOutput& value) { value.fullScreen = false; });
    EXPECT_EQ(frame->window(), &host);
}

TEST_F(DeviceControllerTest, AudioOutputsGetADeviceWhoseVolumeFollowsTheRecord)
{
    Device::AudioOutput const* const output = widgets.addAudio();
    Device::AudioOutput const* const other = widgets.addAudio();
    auto const& targets = widgets.AudioRenderers::targetsOf(output);
    ASSERT_EQ(targets.size(), 1u);
    // The volume belongs to another interface than the one the link carries, so the renderer has
    // to offer both.
    auto const* const control = dynamic_cast<Zanvel::Player::IAudioRendererControl const*>(*targets.begin());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetVolume(), 0);

    struct Case
    {
        double volume;
        int percent;
    };
    // The percentage is cut off, not rounded: 0.755 is 75.5 percent and gives 75, and 0.009 is 0.9
    // percent and gives 0.
    for (Case const test : {Case{1.0, 100}, Case{0.755, 75}, Case{0.009, 0}, Case{0.5, 50}, Case{0.501, 50}})
    {
        widgets.setVolume(output, test.volume);
        EXPECT_EQ(control->GetVolume(), test.percent) << test.volume;
    }
    auto const& otherTargets = widgets.AudioRenderers::targetsOf(other);
    ASSERT_EQ(otherTargets.size(), 1u);
    EXPECT_NE(*otherTargets.begin(), *targets.begin()) << "a device of its own";

    // The view is named because several base classes have a doRemove. Taking one output away must
    // leave the other's device linked.
    widgets.Device::AudioOutputView::doRemove(output);
    EXPECT_TRUE(widgets.AudioRenderers::targetsOf(output).empty());
    EXPECT_EQ(widgets.AudioRenderers::targetsOf(other).size(), 1u);
}

} // namespace

#include "DeviceControllerTest.moc"
