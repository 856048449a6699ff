/*
 * Reduces the sound system's callbacks to one message: the general change callback drops its
 * device list and has a new one requested through the forwarder, while the connected and
 * disconnected callbacks do nothing.
 */
#include "Capture/AudioSystemEventHandler.h"

namespace Capture {

AudioSystemEventHandler::AudioSystemEventHandler()
    : Message::Details::Agent("AudioSystemEventHandler")
{
}

AudioSystemEventHandler::~AudioSystemEventHandler() = default;

void AudioSystemEventHandler::OnAudioDevicesChanged(std::vector<Zanvel::AudIO::AudioDeviceInfo> const&)
{
    forwarder.Forward([this] { publish(AudioDeviceListRequest{{nullptr}}); });
}

void AudioSystemEventHandler::OnAudioDeviceConnected(Zanvel::AudIO::AudioDeviceInfo const&)
{
}

void AudioSystemEventHandler::OnAudioDeviceDisconnected(Zanvel::AudIO::AudioDeviceInfo const&)
{
}

} // namespace Capture
