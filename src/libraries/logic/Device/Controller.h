#pragma once

#include "Device/DisplayOverlayImageRequest.h"
#include "Device/View.h"

#include "Message/Subscriber.h"

#include <memory>

namespace Device {

// Turns output records into working devices: an OpenGL video window inside the frame that a
// widget connects its video output to (with padding colour, full screen and overlay
// pictures), and an audio output device with its volume for every audio output. It publishes
// each device's renderer as a connection of its output, from which playback is fed. It owns
// no output record.
class Controller
    : public VideoOutputView
    , public AudioOutputView
    , public Message::Subscriber<DisplayOverlayImageRequest>
{
public:
    class VideoImpl;
    class AudioImpl;

    Controller();
    ~Controller() override;

protected:
    using VideoOutputView::added;
    using VideoOutputView::removed;
    using VideoOutputView::changed;
    using AudioOutputView::added;
    using AudioOutputView::removed;
    using AudioOutputView::changed;

    void added(Output<Media::Video> const* output) override;
    void removed(Output<Media::Video> const* output) override;
    void changed(Output<Media::Video> const* output, Output<Media::Video> const* old) override;
    void added(Output<Media::Audio> const* output) override;
    void changed(Output<Media::Audio> const* output, Output<Media::Audio> const* old) override;
    void removed(Output<Media::Audio> const* output) override;
    void notify(DisplayOverlayImageRequest const& request) override;

private:
    std::unique_ptr<VideoImpl> video;
    std::unique_ptr<AudioImpl> audio;
};

} // namespace Device
