/*
 * Makes an audio output device for each added output, keeps its control and renderer under the
 * record's address, and publishes the renderer as a connection. Volume changes go through the
 * stored control, and removal withdraws the renderer before the device is let go.
 */
#include "Device/ControllerAudioImpl.h"

#include "Zanvel/Player/AudioRendererSDL.h"

#include <glog/logging.h>

#include <exception>

namespace Device {

Controller::AudioImpl::AudioImpl(Controller& owner)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(owner))
{
}

Controller::AudioImpl::~AudioImpl() = default;

int Controller::AudioImpl::volumePercent(double volume)
{
    // For example, 0.756 gives 75 and 1.5 gives 100. NaN gives 0, because the negated test below
    // also holds when a comparison with NaN fails.
    double const percent = volume * 100.0;
    // NaN and out-of-range levels are clamped before the conversion, which they would break.
    if (!(percent > 0.0))
        return 0;
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}

// A device that cannot be made leaves the output without device and renderer.
void Controller::AudioImpl::outputAdded(Record const* output)
{
    try
    {
        // All three are fetched before a map is touched, so a failure here leaves no
        // half-registered output.
        boost::intrusive_ptr<Zanvel::Player::IAudioOutputDevice> const device = Zanvel::Player::CreateRTAudioOutputDevice();
        boost::intrusive_ptr<Zanvel::Player::IAudioRendererControl> const control = device->GetControl();
        boost::intrusive_ptr<Zanvel::Player::IAudioRenderer> const renderer = device->GetRenderer();
        audioDevices.insert(output, device);
        audioRenderers.insert(output, renderer);
        audioControls.insert(output, control);
        // Needs the control stored above, and runs before the renderer is published so that
        // playback finds the volume already applied.
        applyVolume(output);
        addConnection(output, renderer.get());
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "Can not create an audio output device: " << error.what();
    }
}

void Controller::AudioImpl::outputChanged(Record const* output, Record const* old)
{
    if (output->volume != old->volume)
        applyVolume(output);
}

void Controller::AudioImpl::outputRemoved(Record const* output)
{
    // The local pointer keeps the renderer alive until its connection is withdrawn; it is null
    // when no device could be made.
    boost::intrusive_ptr<Zanvel::Player::IAudioRenderer> const renderer = audioRenderers.take(output);
    if (renderer)
        removeConnection(output, renderer.get());
    audioDevices.remove(output);
    audioControls.remove(output);
}

void Controller::AudioImpl::applyVolume(Record const* output)
{
    boost::intrusive_ptr<Zanvel::Player::IAudioRendererControl> const control = audioControls.value(output);
    if (!control)
        return;
    // Caught here, so that a failed volume change does not stop outputAdded from publishing the
    // renderer.
    try
    {
        control->SetVolume(volumePercent(output->volume));
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "Can not set the volume of an audio output device: " << error.what();
    }
}

} // namespace Device
