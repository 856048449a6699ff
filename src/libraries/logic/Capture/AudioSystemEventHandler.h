#pragma once

#include "Capture/AudioDeviceListRequest.h"

#include "Message/Publisher.h"
#include "Zanvel/AudIO/IAudioDeviceManagerObserver.h"
#include "Zanvel/Util/FunctorExecutionForwarder.h"

namespace Capture {

// Turns the sound system's device changes, which arrive on its own thread, into a device list
// request on the thread that created the handler (the GUI thread).
class AudioSystemEventHandler
    : public Zanvel::AudIO::IAudioDeviceManagerObserver
    , public Message::Publisher<AudioDeviceListRequest>
{
public:
    AudioSystemEventHandler();
    ~AudioSystemEventHandler() override;

    void OnAudioDevicesChanged(std::vector<Zanvel::AudIO::AudioDeviceInfo> const& devices) override;
    void OnAudioDeviceConnected(Zanvel::AudIO::AudioDeviceInfo const& device) override;
    void OnAudioDeviceDisconnected(Zanvel::AudIO::AudioDeviceInfo const& device) override;

private:
    // Lives on the creating thread; the only member touched from the sound system's thread.
    Zanvel::Util::FunctorExecutionForwarder forwarder;
};

} // namespace Capture
