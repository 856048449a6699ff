/*
 * Builds an OpenGL window inside the frame connected to a video output and publishes it as that
 * output's renderer. The maps, keyed by record address, are filled when a frame is connected and
 * tell the other methods whether the output has a window. Full screen moves the whole host frame
 * into a temporary top-level widget and later back to its former parent, so the window and its
 * renderer stay the same throughout. Event receivers are connected separately and follow the
 * picture between the two places.
 */
#include "Device/ControllerVideoImpl.h"

#include "Device/FullScreenExitFilter.h"

#include "Zanvel/Player/VideoPlaybackOpenglWindow.h"

#include <QColor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <glog/logging.h>

#include <exception>

namespace Device {

namespace {

using FrameLinks = Connection::View<Output<Media::Video>, QFrame>;
using ReceiverLinks = Connection::View<Output<Media::Video>, QObject>;
using RendererLinks = Connection::View<Output<Media::Video>, Zanvel::Player::IVideoRenderer>;

// An empty rectangle when no screen is connected.
QRect firstScreenArea()
{
    QList<QScreen*> const screens = QGuiApplication::screens();
    return screens.isEmpty() ? QRect() : screens.first()->availableGeometry();
}

} // namespace

Controller::VideoImpl::VideoImpl(Controller& owner)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(owner))
    , controller(owner)
{
}

Controller::VideoImpl::~VideoImpl() = default;

void Controller::VideoImpl::outputAdded(Record const* output)
{
    // Frames come before receivers, because a receiver's handler installs its filter only on a
    // window that is already in the map.
    FrameLinks::addSource(output);
    ReceiverLinks::addSource(output);
}

void Controller::VideoImpl::outputRemoved(Record const* output)
{
    // The reverse of adding: the receiver's filter is taken off while the window is still in the
    // map.
    ReceiverLinks::removeSource(output);
    FrameLinks::removeSource(output);
}

void Controller::VideoImpl::connectionAdded(Record const* output, QFrame const* constFrame)
{
    auto* const frame = const_cast<QFrame*>(constFrame);
    if (frame->layout() == nullptr)
    {
        LOG(ERROR) << "A video output's frame has no layout; no window is built in it";
        return;
    }
    // Remembered now, because full screen gives the frame another parent and leaving it has to
    // find this one again.
    QWidget* const formerParent = frame->parentWidget();
    boost::intrusive_ptr<Zanvel::Player::VideoPlaybackOpenglWindow> const window(
        new Zanvel::Player::VideoPlaybackOpenglWindow(frame));
    window->SetResizeMode(Zanvel::Player::ResizeFit);
    // The picture takes no keyboard focus: keys stay with the window's widgets, its menus and its
    // shortcuts, even when the picture is the first widget to get focus back after a dialog.
    window->setFlag(Qt::WindowDoesNotAcceptFocus);
    QWidget* const container = QWidget::createWindowContainer(window.get(), frame, Qt::WindowFlags());
    container->setFocusPolicy(Qt::NoFocus);
    frame->layout()->addWidget(container);
    hostFrames.insert(output, qMakePair(formerParent, frame));
    windows.insert(output, window);
    // The same window under its renderer interface; both maps hold a reference to it.
    boost::intrusive_ptr<Zanvel::Player::IVideoRenderer> const renderer(window.get());
    videoRenderers.insert(output, renderer);
    RendererLinks::addConnection(output, renderer.get());
    // Looks the window up in the map, so it can only follow the insertion above.
    changePaddingColor(output);
}

void Controller::VideoImpl::connectionRemoved(Record const* output, QFrame const*)
{
    // This copy keeps the renderer alive while its connection is withdrawn, before the maps drop
    // their references.
    boost::intrusive_ptr<Zanvel::Player::IVideoRenderer> const renderer = videoRenderers.value(output);
    if (renderer)
        RendererLinks::removeConnection(output, renderer.get());
    videoRenderers.remove(output);
    windows.remove(output);
    hostFrames.remove(output);
}

void Controller::VideoImpl::connectionAdded(Record const* output, QObject const* constReceiver)
{
    auto* const receiver = const_cast<QObject*>(constReceiver);
    eventReceivers.insert(output, receiver);
    if (auto const window = windows.value(output))
        window->installEventFilter(receiver);
}

void Controller::VideoImpl::connectionRemoved(Record const* output, QObject const*)
{
    // The receiver is forgotten even when the output has no window to take the filter from.
    QObject* const receiver = eventReceivers.take(output);
    auto const window = windows.value(output);
    if (receiver != nullptr && window)
        window->removeEventFilter(receiver);
}

void Controller::VideoImpl::changePaddingColor(Record const* output)
{
    auto const window = windows.value(output);
    if (!window)
        return;
    // A padding colour of 0x204060 reaches the window as 32, 64 and 96.
    QColor const colour = QColor::fromRgb(output->paddingColor);
    window->SetBackgroundColor(static_cast<unsigned char>(colour.red()), static_cast<unsigned char>(colour.green()),
                               static_cast<unsigned char>(colour.blue()));
}

boost::intrusive_ptr<Zanvel::Player::IVideoRenderer> Controller::VideoImpl::overlayTarget() const
{
    // The controller's own records decide which output is first. If that one has no window the
    // result is null, even when a later output has one.
    auto const& observed = controller.VideoOutputView::records;
    if (observed.empty())
        return nullptr;
    return videoRenderers.value(observed.begin()->first);
}

bool Controller::VideoImpl::hasOverlayTarget() const
{
    return overlayTarget() != nullptr;
}

void Controller::VideoImpl::setOverlayImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame,
                                            Zanvel::Player::IVideoRenderer::AlignmentFlag alignment)
{
    if (boost::intrusive_ptr<Zanvel::Player::IVideoRenderer> const renderer = overlayTarget())
        renderer->DisplayOverlayImage(std::move(frame), alignment);
}

void Controller::VideoImpl::changeFullScreen(Record const* output)
{
    // Only an output with a built window has an entry here, so enterFullScreen can rely on finding
    // its frame.
    if (!hostFrames.contains(output))
        return;
    if (output->fullScreen)
        enterFullScreen(output);
    else
        leaveFullScreen(output);
}

// One output at a time is full screen; another output's entry waits for the first to leave.
void Controller::VideoImpl::enterFullScreen(Record const* output)
{
    if (!fullScreenWidget.isNull())
        return;
    QFrame* const frame = hostFrames.value(output).second;
    QObject* const receiver = eventReceivers.value(output);
    auto* const widget = new QWidget(nullptr, Qt::WindowFlags());
    fullScreenWidget = widget;
    fullScreenOutput = output;
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
    widget->setPalette(palette);
    auto* const layout = new QHBoxLayout(widget);
    // Adding the frame to this layout makes it a child of the new widget, which takes the picture
    // out of its former window.
    layout->addWidget(frame);
    if (receiver != nullptr)
    {
        // The receiver watches the top-level widget instead of the frame during full screen;
        // leaving reverses this.
        frame->removeEventFilter(receiver);
        widget->installEventFilter(receiver);
    }
    widget->setGeometry(firstScreenArea());
    layout->setContentsMargins(0, 0, 0, 0);
    // Shown full screen at once: a window shown maximized first and then switched would be
    // reported back as maximized by a window manager that has not taken the switch yet,
    // which reads as an exit from full screen.
    widget->showFullScreen();
    // The filter is a child of the widget and dies with it. Qt runs the filter installed last
    // first, so it sees a close or a state change before the receiver does.
    fullScreenFilter = new FullScreenExitFilter(receiver, widget);
    widget->installEventFilter(fullScreenFilter);
}

void Controller::VideoImpl::leaveFullScreen(Record const* output)
{
    // A request from an output other than the one shown changes nothing.
    if (fullScreenWidget.isNull() || output != fullScreenOutput)
        return;
    QWidget* const widget = fullScreenWidget.data();
    // Deleted before showNormal, whose change of window state the filter would take for the user's
    // exit and answer with another toggle.
    delete fullScreenFilter.data();
    widget->setFocus(Qt::OtherFocusReason);
    widget->showNormal();
    widget->setGeometry(firstScreenArea());
    QPair<QWidget*, QFrame*> const host = hostFrames.value(output);
    QFrame* const frame = host.second;
    // Detached first, because deleting the widget below would delete its children, the frame and
    // picture among them.
    frame->setParent(nullptr);
    widget->setVisible(false);
    if (QObject* const receiver = eventReceivers.value(output))
    {
        frame->installEventFilter(receiver);
        widget->removeEventFilter(receiver);
    }
    // A layout takes the frame back as its child. Without one the frame only gets its former
    // parent again, or stays top-level if it had none.
    if (host.first != nullptr && host.first->layout() != nullptr)
        host.first->layout()->addWidget(frame);
    else
        frame->setParent(host.first);
    // Changing a widget's parent hides it, so it has to be shown again.
    frame->setVisible(true);
    // Deleting the widget also clears the guarded pointer to it, which lets enterFullScreen run
    // again; the plain output pointer has to be reset by hand.
    delete widget;
    fullScreenOutput = nullptr;
}

} // namespace Device
