#pragma once

#include "Device/Controller.h"

#include "Connection/View.h"

#include "Zanvel/Player/IAudioOutputDevice.h"

#include <QMap>

#include <boost/intrusive_ptr.hpp>

namespace Device {

// The audio half of the device controller: one audio output device per audio output, its
// volume in step with the record. GUI thread only.
class Controller::AudioImpl : public Connection::View<Output<Media::Audio>, Zanvel::Player::IAudioRenderer>
{
public:
    using Record = Output<Media::Audio>;

    explicit AudioImpl(Controller& owner);
    ~AudioImpl() override;

    void outputAdded(Record const* output);
    void outputChanged(Record const* output, Record const* old);
    void outputRemoved(Record const* output);

    // The control's whole percent for a linear volume, truncated toward zero.
    static int volumePercent(double volume);

private:
    void applyVolume(Record const* output);

    QMap<Record const*, boost::intrusive_ptr<Zanvel::Player::IAudioOutputDevice>> audioDevices;
    QMap<Record const*, boost::intrusive_ptr<Zanvel::Player::IAudioRendererControl>> audioControls;
    QMap<Record const*, boost::intrusive_ptr<Zanvel::Player::IAudioRenderer>> audioRenderers;
};

} // namespace Device
