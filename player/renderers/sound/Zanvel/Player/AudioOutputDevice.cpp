/*
 * Wraps one SDL audio renderer and hands out the same object through two interfaces, control and
 * rendering, each time as a counted reference that can outlive the device.
 */
#include "Zanvel/Player/AudioOutputDevice.h"

#include "Zanvel/Player/AudioRendererSDL.h"

namespace Zanvel {
namespace Player {

AudioOutputDevice::AudioOutputDevice() : m_renderer(new AudioRendererSDL())
{
}

// Defaulted here because releasing the renderer needs its complete type.
AudioOutputDevice::~AudioOutputDevice() = default;

long AudioOutputDevice::Release() const
{
    long const remaining = m_count.ReleaseImpl();
    if (remaining == 0)
        delete this;
    return remaining;
}

boost::intrusive_ptr<IAudioRendererControl> AudioOutputDevice::GetControl()
{
    return m_renderer.get();
}

boost::intrusive_ptr<IAudioRenderer> AudioOutputDevice::GetRenderer()
{
    return m_renderer.get();
}

boost::intrusive_ptr<IAudioOutputDevice> CreateRTAudioOutputDevice()
{
    return new AudioOutputDevice();
}

} // namespace Player
} // namespace Zanvel
