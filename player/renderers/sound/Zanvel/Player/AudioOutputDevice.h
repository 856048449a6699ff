/*
 * Declares a reference-counted output device that owns a single renderer and exposes it through
 * two interfaces.
 */
#pragma once

#include "Zanvel/Player/IAudioOutputDevice.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Player {

// A forward declaration is enough because the constructor and destructor, which need the full
// type, are defined out of line.
class AudioRendererSDL;

// One SDL audio renderer as an output device.
class AudioOutputDevice : public IAudioOutputDevice
{
public:
    AudioOutputDevice();
    ~AudioOutputDevice() override;

    long AddRef() const override { return m_count.AddRefImpl(); }
    long Release() const override;
    long GetRefCount() const override { return m_count.GetRefCountImpl(); }

    boost::intrusive_ptr<IAudioRendererControl> GetControl() override;
    boost::intrusive_ptr<IAudioRenderer> GetRenderer() override;

private:
    RefCountImpl m_count;
    boost::intrusive_ptr<AudioRendererSDL> m_renderer;
};

} // namespace Player
} // namespace Zanvel
