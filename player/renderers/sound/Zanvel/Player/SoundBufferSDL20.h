#pragma once

#include "Zanvel/Player/IAudioRendererObserver.h"
#include "Zanvel/Player/ISoundBuffer.h"
#include "Zanvel/RefCountImpl.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Zanvel {
namespace Player {

// A sound buffer on an SDL audio device of its own, opened for the buffer's whole life. The
// device runs from the start and plays silence while the buffer is stopped.
class SoundBufferSDL20 : public ISoundBuffer, public IAudioRendererObserver
{
public:
    SoundBufferSDL20(SoundBufferDesc const& desc, IAudioRendererObserver* observer);
    ~SoundBufferSDL20() override;

    long AddRef() const override { return m_count.AddRefImpl(); }
    long Release() const override;
    long GetRefCount() const override { return m_count.GetRefCountImpl(); }

    void SetCurrentPosition(unsigned int position) override;
    int SetVolume(int volume) override;
    // Plays from the cursor; the observer hears once that the device consumes data again.
    int Play(unsigned int flags) override;
    void Stop() override;
    bool IsPlaying() override;
    int GetCurrentPosition(unsigned int* position) override;
    int Lock(unsigned int offset, unsigned int bytes, void** data, unsigned int* lockedBytes,
             boost::atomic<int>** filledCounter) override;
    int Unlock(void* data, unsigned int bytes) override;
    SoundBufferPeriod GetLastPeriod() override;
    long long GetOutputLatency() override;

    // Tells the observer on the first call after each Play.
    void ReadyForUse() override;

    bool IsOpen() const { return m_device != 0; }
    int GetVolume() const { return m_volume; }
    int GetFilled() const { return m_filled; }
    std::uint32_t GetDeviceId() const { return m_device; }

    // The device callback: fills one period of `len` bytes.
    static void SDL_Callback(void* userdata, std::uint8_t* stream, int len);

private:
    void mixPeriod(std::uint8_t* stream, unsigned int len);
    // Mixes `bytes` from the cursor into `out` and moves the cursor on.
    void consume(std::uint8_t* out, unsigned int bytes);
    void lockDevice();
    void unlockDevice();

    IAudioRendererObserver* const m_observer;
    // Set by Play, cleared by the callback that reports.
    std::atomic<bool> m_readyArmed{false};
    // Changed under the device lock, read by the callback and any thread.
    std::atomic<bool> m_stopped{true};
    // The device this buffer opened, 0 when none.
    std::uint32_t m_device = 0;
    std::uint16_t m_sdlFormat = 0;
    std::vector<std::uint8_t> m_ring;
    // The next byte the device reads; moved by the callback and, under the device lock, by
    // SetCurrentPosition.
    std::atomic<std::uint8_t*> m_cursor{nullptr};
    std::uint32_t const m_ringSize;
    std::atomic<int> m_volume{128};
    // Bytes written and not yet consumed: the writer adds, the callback subtracts.
    boost::atomic<int> m_filled{0};
    // Written by the callback, which runs under the device lock: the bytes it consumed last and
    // when.
    std::atomic<unsigned int> m_lastPeriodBytes{0};
    std::atomic<unsigned long long> m_lastPeriodInstant{0};
    RefCountImpl m_count;
};

} // namespace Player
} // namespace Zanvel
