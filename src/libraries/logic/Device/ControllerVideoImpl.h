#pragma once

#include "Device/Controller.h"

#include "Connection/View.h"

#include "Zanvel/Player/IVideoRenderer.h"

#include <QMap>
#include <QPair>
#include <QPointer>

#include <boost/intrusive_ptr.hpp>

class QFrame;
class QWidget;

namespace Zanvel {
namespace Player {
class VideoPlaybackOpenglWindow;
} // namespace Player
} // namespace Zanvel

namespace Device {

class FullScreenExitFilter;

// The video half of the device controller: one OpenGL window per output connected to a
// frame, its event receiver, its padding colour, full screen and overlays. GUI thread only.
class Controller::VideoImpl
    : public Connection::View<Output<Media::Video>, QFrame>
    , public Connection::View<Output<Media::Video>, QObject>
    , public Connection::View<Output<Media::Video>, Zanvel::Player::IVideoRenderer>
{
public:
    using Record = Output<Media::Video>;

    explicit VideoImpl(Controller& owner);
    ~VideoImpl() override;

    void outputAdded(Record const* output);
    void outputRemoved(Record const* output);
    void changePaddingColor(Record const* output);
    void changeFullScreen(Record const* output);
    // Whether the first video output (by address) has a window to take an overlay.
    bool hasOverlayTarget() const;
    // Onto the window of the first video output (by address); a null frame removes it.
    void setOverlayImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame,
                         Zanvel::Player::IVideoRenderer::AlignmentFlag alignment);

protected:
    void connectionAdded(Record const* output, QFrame const* frame) override;
    void connectionRemoved(Record const* output, QFrame const* frame) override;
    void connectionAdded(Record const* output, QObject const* receiver) override;
    void connectionRemoved(Record const* output, QObject const* receiver) override;

private:
    boost::intrusive_ptr<Zanvel::Player::IVideoRenderer> overlayTarget() const;
    void enterFullScreen(Record const* output);
    void leaveFullScreen(Record const* output);

    Controller& controller;
    QMap<Record const*, boost::intrusive_ptr<Zanvel::Player::IVideoRenderer>> videoRenderers;
    QMap<Record const*, boost::intrusive_ptr<Zanvel::Player::VideoPlaybackOpenglWindow>> windows;
    QMap<Record const*, QObject*> eventReceivers;
    // The frame holding the window, and the frame's parent when the window was built.
    QMap<Record const*, QPair<QWidget*, QFrame*>> hostFrames;
    // The top-level widget of full screen; null outside full screen.
    QPointer<QWidget> fullScreenWidget;
    // The output shown full screen, null outside full screen.
    Record const* fullScreenOutput = nullptr;
    QPointer<FullScreenExitFilter> fullScreenFilter;
};

} // namespace Device
