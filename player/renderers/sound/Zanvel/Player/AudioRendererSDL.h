#pragma once

#include "Zanvel/IBlob.h"
#include "Zanvel/Player/IAudioOutputDevice.h"
#include "Zanvel/Player/IAudioRenderer.h"
#include "Zanvel/Player/IAudioRendererObserver.h"
#include "Zanvel/Player/ISoundLib.h"
#include "Zanvel/Player/PlayerMutex.h"
#include "Zanvel/Player/PlayerThread.h"
#include "Zanvel/Proc/IDataAudio.h"
#include "Zanvel/RefCountImpl.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Zanvel {
namespace Player {

class IAudioDataProvider;
class PlayerEvent;
class SmartTimer;

// The audio sink of the player and, while it plays, its clock. Its own thread pulls decoded
// audio from the provider into a one-second SDL sound buffer, half a buffer at a time; the
// position is the stream time of what the speaker plays: what the device took, less the output
// latency that the sound server reports.
// Locks are taken in one order: the control lock, then the data lock, then the time lock; the
// provider's own locks come after the data lock, under which the thread reads from it.
class AudioRendererSDL : public virtual IAudioRenderer, public virtual IAudioRendererControl, public virtual IAudioRendererObserver
{
public:
    enum Buffers
    {
        FirstHalf = 0,
        SecondHalf = 1,
        NoHalf = 3,
    };

    // Throws DeviceAudioError "CreateSoundLib FAILED" without a sound library.
    AudioRendererSDL();
    ~AudioRendererSDL() override;

    long AddRef() const override { return m_count.AddRefImpl(); }
    long Release() const override;
    long GetRefCount() const override { return m_count.GetRefCountImpl(); }

    bool Initialize(IAudioDataProvider* provider) override;
    // Starts the thread, or resumes it; either way `observer` hears once that output runs.
    bool Start(IAudioRendererObserver* observer) override;
    void Stop() override;
    bool IsPlaying() override;
    void SetStartingPosition(long long position) override;
    long long GetCurrentPosition() override;
    void SetVolume(int volume) override;
    int GetVolume() const override { return m_volume; }
    void ReadyForUse() override;

    bool PauseThread(bool pause);
    bool PauseInternal(bool pause);

    // For tests and diagnostics.
    unsigned long long GetRingSize() const { return m_ringSize; }
    boost::intrusive_ptr<ISoundBuffer> GetSoundBuffer();

private:
    static unsigned int AudioPlayProc(PlayerThread* thread);
    // One pass of the thread; false when the thread ends.
    bool audioPass();
    // These five are called under the data lock.
    Buffers halfToFill();
    boost::atomic<int>* filledCounter();
    bool FillSoundBuffer(Buffers half);
    // Copies what fits of the held block and the carry-over into the half; the bytes written.
    unsigned int copyIntoHalf(std::uint8_t* half, unsigned int halfSize, boost::atomic<int>* filled);
    long long halfStartTime();
    boost::intrusive_ptr<Proc::IDataAudio> ReadAudioFromProvider();
    long long GetCurPlayTime(bool onlyWhilePlaying);
    long long smoothedPeriodStart(long long cursorTime, SoundBufferPeriod const& period, unsigned long long now) const;
    long long pacedAfterLastQuery(long long value, unsigned long long now) const;
    int startPlaying(ISoundBuffer& buffer);
    void startThread(IAudioRendererObserver* observer);
    void undoThreadStart();
    void StopThread(bool wait);
    void releaseAudio();
    void endPlayWhenPlayedOut();

    RefCountImpl m_count;
    std::atomic<IAudioRendererObserver*> m_readyObserver{nullptr};
    boost::intrusive_ptr<ISoundLib> m_soundLib;
    // Replaced under the data and time locks; read under either.
    boost::intrusive_ptr<ISoundBuffer> m_buffer;
    // Made and released under the control lock, while the thread it runs is held at its start
    // or has ended; that thread reads it too.
    boost::shared_ptr<PlayerThread> m_thread;
    std::atomic<PlayerThreadId> m_threadId{0};
    PlayerEvent* m_wakeUp = nullptr;
    // Guarded by the control lock.
    std::unique_ptr<SmartTimer> m_timer;
    std::atomic<bool> m_stopRequest{false};

    PlayerMutex m_controlLock;
    PlayerMutex m_dataLock;
    PlayerMutex m_timeLock;

    // The buffer's format, set by Initialize under the data and time locks; read under either.
    std::uint32_t m_ringSize = 0;
    unsigned long long m_bytesPerSecond = 0;
    // Guarded by the data lock: where the sound comes from and what is being copied.
    IAudioDataProvider* m_provider = nullptr;
    boost::intrusive_ptr<Proc::IDataAudio> m_currentBlock;
    std::int32_t m_carryOffset = 0;
    std::int32_t m_carryLength = 0;
    boost::intrusive_ptr<IBlob> m_carryBlob;
    double m_totalRead = 0.0;
    bool m_dataEnded = false;
    // Guarded by the time lock: the last position answered and when (timeGetTime()), and the
    // position the stream started from.
    long long m_lastPlayTime = 0;
    unsigned long long m_lastPlayInstant = 0;
    long long m_startingPosition = 0;
    // Written under the data and time locks; read under either: the stream time at the start
    // of each half, and the half written last.
    long long m_halfStart[2] = {0, 0};
    Buffers m_lastFilledHalf = NoHalf;
    std::atomic<Buffers> m_halfBeingFilled{NoHalf};
    std::atomic<int> m_volume{100};
    std::atomic<unsigned int> m_readyCount{0};
};

// An audio output device over one SDL renderer.
class AudioOutputDevice;
boost::intrusive_ptr<IAudioOutputDevice> CreateRTAudioOutputDevice();

} // namespace Player
} // namespace Zanvel
