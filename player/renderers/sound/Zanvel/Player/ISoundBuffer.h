#pragma once

#include "Zanvel/IRefCountable.h"

#include <boost/atomic/atomic.hpp>

#include <cstdint>

namespace Zanvel {
namespace Player {

// The sample format of a sound buffer's ring.
struct SoundBufferFormat
{
    enum Code : std::uint32_t
    {
        Unsigned8 = 0,
        Signed16 = 1,
        Signed32 = 2,
        Float32 = 3,
    };

    std::uint32_t sampleFormatCode = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t bytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

// The device's last period with the ring's cursor after it, read together: `bytes` it took
// from the ring at `instant` (timeGetTime() microseconds); 0 bytes before the first period of
// a play.
struct SoundBufferPeriod
{
    unsigned int cursor = 0;
    unsigned int bytes = 0;
    unsigned long long instant = 0;
};

struct SoundBufferDesc
{
    std::uint32_t flags = 0;
    std::uint32_t bufferBytes = 0;
    SoundBufferFormat const* format = nullptr;
};

// A ring of bytes that its writer fills and an audio device drains at its own pace. Results
// are 0 for success and 1 for a refused call.
class ISoundBuffer : public virtual IRefCountable
{
public:
    virtual void SetCurrentPosition(unsigned int position) = 0;
    virtual int SetVolume(int volume) = 0;
    virtual int Play(unsigned int flags) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual int GetCurrentPosition(unsigned int* position) = 0;
    // Hands out the ring's bytes at `offset` to write straight into; the writer adds what it
    // wrote to `*filledCounter`.
    virtual int Lock(unsigned int offset, unsigned int bytes, void** data, unsigned int* lockedBytes,
                     boost::atomic<int>** filledCounter) = 0;
    virtual int Unlock(void* data, unsigned int bytes) = 0;
    virtual SoundBufferPeriod GetLastPeriod() = 0;
    // Microseconds from what the device takes to what the speaker plays, as reported (the
    // device's queue and the sound server's latency); 0 when nothing reports it.
    virtual long long GetOutputLatency() = 0;
};

} // namespace Player
} // namespace Zanvel
