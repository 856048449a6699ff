/*
 * Creates the SDL sound library and its buffers, and converts sample counts to microseconds. A
 * buffer whose device did not open is dropped here, so callers receive either a working buffer or
 * null.
 */
#include "Zanvel/Player/SoundLibSDL20.h"

#include "Zanvel/Player/SoundBufferSDL20.h"

namespace Zanvel {
namespace Player {

long SoundLibSDL20::Release() const
{
    long const remaining = m_count.ReleaseImpl();
    if (remaining == 0)
        delete this;
    return remaining;
}

boost::intrusive_ptr<ISoundBuffer> SoundLibSDL20::CreateSoundBuffer(SoundBufferDesc const* desc, IAudioRendererObserver* observer)
{
    if (!desc || !desc->format)
        return nullptr;
    boost::intrusive_ptr<SoundBufferSDL20> buffer(new SoundBufferSDL20(*desc, observer));
    if (!buffer->IsOpen())
        return nullptr;
    return buffer;
}

boost::intrusive_ptr<ISoundLib> CreateSoundLib()
{
    return new SoundLibSDL20();
}

// Truncates toward zero: 1024 samples at 48000 per second give 21333, where SampleToTimeF keeps
// the fraction.
long long SampleToTime(unsigned int samples, unsigned int rate)
{
    return static_cast<long long>(static_cast<double>(samples) / rate * 1000000.0);
}

double SampleToTimeF(unsigned int samples, unsigned int rate)
{
    return static_cast<double>(samples) * 1000000.0 / rate;
}

} // namespace Player
} // namespace Zanvel
