#pragma once

#include "Zanvel/Player/ISoundBuffer.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Player {

class IAudioRendererObserver;

// Makes sound buffers on the audio output.
class ISoundLib : public virtual IRefCountable
{
public:
    virtual int SetCooperativeLevel(void* window, unsigned int level) = 0;
    // Null when the description is null or no device opens.
    virtual boost::intrusive_ptr<ISoundBuffer> CreateSoundBuffer(SoundBufferDesc const* desc, IAudioRendererObserver* observer) = 0;
};

boost::intrusive_ptr<ISoundLib> CreateSoundLib();

// Sample counts as microseconds: truncated, and exact.
long long SampleToTime(unsigned int samples, unsigned int rate);
double SampleToTimeF(unsigned int samples, unsigned int rate);

} // namespace Player
} // namespace Zanvel
