/*
 * Plays decoded audio through a ring buffer of one second and derives the stream position from
 * what the device has consumed. Initialize sizes the ring from the provider's codec, Start writes
 * the first half and launches a thread, and a timer wakes that thread to refill the half the
 * device has left. A block that overruns a half is carried into the next one. The stream time
 * noted for the start of each half lets the clock turn the device's cursor into a position, and
 * SetStartingPosition resets this bookkeeping.
 */
#include "Zanvel/Player/AudioRendererSDL.h"

#include "Zanvel/Conf/LayoutRecord.h"
#include "Zanvel/Conf/SampleFmtRecord.h"
#include "Zanvel/Player/DeviceAudioError.h"
#include "Zanvel/Player/IAudioDataProvider.h"
#include "Zanvel/Player/PlayerEvent.h"
#include "Zanvel/Player/PlayerTypes.h"
#include "Zanvel/Player/SDLManager.h"
#include "Zanvel/Player/SmartTimer.h"
#include "Zanvel/Proc/BlobFF.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstring>

namespace Zanvel {
namespace Player {

namespace {

// Half the ring lasts 500 ms, so the thread gets about five chances per half to notice that the
// device has moved on.
unsigned int constexpr kWakeUpMs = 100;

// The ring's sample format code for one of ours; 4 (no format a device opens) for the rest.
std::uint32_t soundFormatCodeOf(Conf::SampleFormats format)
{
    switch (format)
    {
    case Conf::SAMPLE_FMT_U8:
        return SoundBufferFormat::Unsigned8;
    case Conf::SAMPLE_FMT_S16:
        return SoundBufferFormat::Signed16;
    case Conf::SAMPLE_FMT_S32:
        return SoundBufferFormat::Signed32;
    case Conf::SAMPLE_FMT_FLT:
        return SoundBufferFormat::Float32;
    default:
        return 4;
    }
}

// Length in microseconds: 1024 samples at 44100 Hz give 23219, the fraction dropped. A rate of
// zero or less gives 0.
long long blockDuration(Proc::IDataAudio const& block)
{
    int const rate = block.GetSampleInfo().sampleRate;
    return rate > 0 ? static_cast<long long>(static_cast<double>(block.GetSampleCount()) / rate * 1000000.0) : 0;
}

// The sample count is per channel: 1024 samples of 16-bit stereo give 1024 * 2 * 2 = 4096 bytes.
unsigned int blockBytes(Proc::IDataAudio const& block)
{
    int const bits = Conf::SampleFmtRecord::Find(block.GetSampleInfo().sampleFormat).bitsPerSample;
    return static_cast<unsigned int>(block.GetSampleCount()) * static_cast<unsigned int>(block.GetChannelCount()) *
           static_cast<unsigned int>(bits / 8);
}

} // namespace

AudioRendererSDL::AudioRendererSDL()
{
    // Comes before the SDLManager call because a throwing constructor runs no destructor, which
    // would leave OnAudioDeviceCreate without its matching OnAudioDeviceDestroy.
    m_soundLib = CreateSoundLib();
    if (!m_soundLib)
        ZANVEL_PLAYER_THROW(DeviceAudioError, "CreateSoundLib FAILED", "AudioRendererSDL::AudioRendererSDL()");
    SDLManager::Get().OnAudioDeviceCreate();
    m_wakeUp = PlayerCreateEvent(false, false);
}

AudioRendererSDL::~AudioRendererSDL()
{
    {
        // StopThread, reached through releaseAudio, takes this lock again on the same thread, so
        // PlayerMutex has to be re-entrant.
        PlayerMutexLock control(&m_controlLock);
        releaseAudio();
        m_soundLib.reset();
    }
    // The audio thread waits on this event, so it is closed only after releaseAudio has stopped
    // that thread.
    PlayerCloseHandle(m_wakeUp);
    SDLManager::Get().OnAudioDeviceDestroy();
}

long AudioRendererSDL::Release() const
{
    long const remaining = m_count.ReleaseImpl();
    if (remaining == 0)
        delete this;
    return remaining;
}

// The counted reference is taken under the time lock, so a caller can go on using the buffer even
// if releaseAudio clears the member meanwhile.
boost::intrusive_ptr<ISoundBuffer> AudioRendererSDL::GetSoundBuffer()
{
    PlayerMutexLock time(&m_timeLock);
    return m_buffer;
}

// --- Initialising and releasing ----------------------------------------------------------

bool AudioRendererSDL::Initialize(IAudioDataProvider* provider)
{
    if (m_soundLib)
        releaseAudio();
    PlayerMutexLock data(&m_dataLock);
    // Stored before the checks, so a null provider also replaces the previous one.
    m_provider = provider;
    if (!provider || !m_soundLib)
        return false;
    PlayerMutexLock time(&m_timeLock);
    auto const codec = provider->GetFormatCodec();
    if (!codec)
        return false;
    Conf::SampleInfo const info = codec->GetSampleInfo();
    int const bits = Conf::SampleFmtRecord::Find(info.sampleFormat).bitsPerSample;
    int const channels = Conf::LayoutRecord::Find(info.channelLayout).channelCount;
    if (info.sampleRate <= 0 || bits <= 0 || channels <= 0 || channels > 255)
        return false;
    // For 16-bit stereo at 44100 Hz, blockAlign is 2 * 16 / 8 = 4 and bytesPerSecond is 176400,
    // which is also the ring size.
    SoundBufferFormat format;
    format.sampleFormatCode = soundFormatCodeOf(info.sampleFormat);
    format.channels = static_cast<std::uint16_t>(channels);
    format.samplesPerSecond = static_cast<std::uint32_t>(info.sampleRate);
    format.bitsPerSample = static_cast<std::uint16_t>(bits);
    format.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    format.bytesPerSecond = format.blockAlign * format.samplesPerSecond;
    m_bytesPerSecond = format.bytesPerSecond;
    m_ringSize = format.bytesPerSecond * 1000u / 1000u;

    SoundBufferDesc desc;
    desc.flags = 1;
    desc.bufferBytes = m_ringSize;
    desc.format = &format;
    // Reset before this renderer is handed to the new buffer, so that ReadyForUse counts from zero
    // for it.
    m_readyCount = 0;
    m_buffer = m_soundLib->CreateSoundBuffer(&desc, this);
    if (!m_buffer)
        return false;
    // Holds one second of sound; copyIntoHalf replaces it when a single block is larger.
    if (!m_carryBlob)
        m_carryBlob = Proc::BlobFF::Create(static_cast<std::size_t>(format.bytesPerSecond));
    m_buffer->SetVolume(m_volume);
    return m_carryBlob != nullptr;
}

void AudioRendererSDL::releaseAudio()
{
    // Must come before the data lock: audioPass needs that lock to see the stop request, so
    // waiting for the thread while holding it would never end.
    StopThread(true);
    PlayerMutexLock data(&m_dataLock);
    PlayerMutexLock time(&m_timeLock);
    m_carryBlob.reset();
    m_buffer.reset();
    m_carryOffset = 0;
    m_carryLength = 0;
    m_totalRead = 0.0;
    m_dataEnded = false;
    m_halfStart[0] = m_halfStart[1] = 0;
    m_lastFilledHalf = NoHalf;
    m_halfBeingFilled = NoHalf;
    m_currentBlock.reset();
}

// --- Start, stop, pause ------------------------------------------------------------------

bool AudioRendererSDL::Start(IAudioRendererObserver* observer)
{
    PlayerMutexLock control(&m_controlLock);
    if (!m_thread)
    {
        startThread(observer);
        return true;
    }
    // A resume: the observer hears once the device consumes data again.
    m_readyObserver = observer;
    // With one report counted in advance, the next ReadyForUse call reaches two and notifies the
    // observer.
    m_readyCount = 1;
    PauseInternal(false);
    return true;
}

void AudioRendererSDL::Stop()
{
    PlayerMutexLock control(&m_controlLock);
    PauseInternal(true);
}

bool AudioRendererSDL::PauseThread(bool pause)
{
    PlayerMutexLock control(&m_controlLock);
    return PauseInternal(pause);
}

// Start, Stop and PauseThread call this with the control lock held. Without a thread or a buffer
// it does nothing and still returns true.
bool AudioRendererSDL::PauseInternal(bool pause)
{
    auto const buffer = GetSoundBuffer();
    if (!m_thread || !buffer)
        return true;
    if (pause)
    {
        if (buffer->IsPlaying())
            buffer->Stop();
        // The audio thread does not suspend itself here. For other callers, the data lock ensures
        // that no pass is in the middle of a fill when the suspension is set.
        if (PlayerGetCurrentThreadId() != m_threadId)
        {
            PlayerMutexLock data(&m_dataLock);
            PlayerSuspendThread(m_thread);
        }
        return true;
    }
    {
        PlayerMutexLock data(&m_dataLock);
        // NoHalf means SetStartingPosition gave up what was written, so the first half is filled
        // again before the device plays.
        if (m_lastFilledHalf == NoHalf)
        {
            m_carryOffset = 0;
            m_carryLength = 0;
            FillSoundBuffer(FirstHalf);
            buffer->SetCurrentPosition(0);
        }
    }
    PlayerResumeThread(m_thread);
    startPlaying(*buffer);
    return true;
}

// The position answered just before the device starts is where its pace counts from.
int AudioRendererSDL::startPlaying(ISoundBuffer& buffer)
{
    GetCurPlayTime(false);
    return buffer.Play(1);
}

void AudioRendererSDL::startThread(IAudioRendererObserver* observer)
{
    m_readyObserver = observer;
    auto const buffer = GetSoundBuffer();
    if (!buffer || !m_wakeUp || m_timer || m_thread)
        return;
    // StopThread leaves this set, and a new thread would then end on its first pass.
    m_stopRequest = false;
    PlayerThreadId id = 0;
    m_thread = PlayerCreateThread(0, &AudioRendererSDL::AudioPlayProc, this, kPlayerCreateSuspended, &id);
    m_threadId = id;
    PlayerSetThreadPriority(m_thread, 4);
    {
        // The first half is written before the thread runs: a wake-up left for the thread
        // before lets this one make its first pass at once, and that pass writes the other half.
        PlayerMutexLock data(&m_dataLock);
        m_carryOffset = 0;
        m_carryLength = 0;
        m_dataEnded = false;
        buffer->SetCurrentPosition(0);
        FillSoundBuffer(FirstHalf);
    }
    bool const resumed = PlayerResumeThread(m_thread) != kPlayerNoThread;
    // Zero from SetVolume and Play counts as success; otherwise the thread is taken down again.
    if (!resumed || buffer->SetVolume(m_volume) != 0 || startPlaying(*buffer) != 0)
    {
        undoThreadStart();
        return;
    }
    ReadyForUse();
    // Created only once the device plays; from then on it signals m_wakeUp, which drives the audio
    // passes.
    m_timer.reset(new SmartTimer(kWakeUpMs, m_wakeUp, nullptr, SmartTimer::kSignalEvent));
}

// Ends a thread whose start failed. Unlike StopThread it leaves m_readyCount alone, because
// startThread has not yet made its own report.
void AudioRendererSDL::undoThreadStart()
{
    m_timer.reset();
    auto const buffer = GetSoundBuffer();
    if (buffer && buffer->IsPlaying())
        buffer->Stop();
    m_stopRequest = true;
    PlayerResumeThread(m_thread);
    PlayerSetEvent(m_wakeUp);
    PlayerWaitForSingleObject(m_thread, kPlayerInfinite);
    PlayerCloseHandle(m_thread);
    m_threadId = 0;
}

void AudioRendererSDL::StopThread(bool wait)
{
    PlayerMutexLock control(&m_controlLock);
    if (!m_thread)
        return;
    m_timer.reset();
    auto const buffer = GetSoundBuffer();
    if (buffer && buffer->IsPlaying())
    {
        buffer->SetCurrentPosition(0);
        buffer->Stop();
    }
    // The order matters: the request is set first so that the thread sees it on waking, the resume
    // lets it out of block_while_paused, and the event ends its wait.
    m_stopRequest = true;
    PlayerResumeThread(m_thread);
    PlayerSetEvent(m_wakeUp);
    // On the audio thread itself this would be a wait for its own end.
    if (wait && PlayerGetCurrentThreadId() != m_threadId)
        PlayerWaitForSingleObject(m_thread, kPlayerInfinite);
    PlayerCloseHandle(m_thread);
    m_threadId = 0;
    // Takes back one report: a count of 2 becomes 1, and the report startThread makes on a restart
    // brings it to 2 again.
    if (m_readyCount > 0)
        --m_readyCount;
}

bool AudioRendererSDL::IsPlaying()
{
    auto const buffer = GetSoundBuffer();
    return buffer && buffer->IsPlaying();
}

// The value is kept even without a buffer; Initialize and startThread apply it later.
void AudioRendererSDL::SetVolume(int volume)
{
    m_volume = volume;
    auto const buffer = GetSoundBuffer();
    if (buffer)
        buffer->SetVolume(volume);
}

void AudioRendererSDL::ReadyForUse()
{
    if (++m_readyCount < 2)
        return;
    // The exchange empties the slot, so a registered observer is told once even if further reports
    // arrive.
    if (IAudioRendererObserver* observer = m_readyObserver.exchange(nullptr))
        observer->ReadyForUse();
}

// --- The audio thread --------------------------------------------------------------------

unsigned int AudioRendererSDL::AudioPlayProc(PlayerThread* thread)
{
    auto* renderer = static_cast<AudioRendererSDL*>(thread->userData());
    while (true)
    {
        thread->block_while_paused();
        PlayerWaitForSingleObject(renderer->m_wakeUp, kPlayerInfinite);
        // Checked again because a pause can arrive during the wait.
        thread->block_while_paused();
        bool goOn = false;
        // A std::exception leaves goOn false, so the thread logs it and ends instead of letting it
        // escape the thread procedure.
        try
        {
            goOn = renderer->audioPass();
        }
        catch (std::exception const& error)
        {
            LOG(ERROR) << "The audio thread failed: " << error.what();
        }
        if (!goOn)
            return 0;
    }
}

bool AudioRendererSDL::audioPass()
{
    PlayerMutexLock data(&m_dataLock);
    if (m_stopRequest || !m_buffer)
        return false;
    // A suspension can land between the check in AudioPlayProc and this lock; the pass is then
    // skipped but the thread lives on.
    if (!m_thread || m_thread->is_paused())
        return true;
    Buffers const half = halfToFill();
    bool filled = true;
    if (half != NoHalf)
        filled = FillSoundBuffer(half);
    // A half that got some samples before the provider ran dry still counts as filled, so the end
    // is noted at the next, empty one.
    if (!filled)
        m_dataEnded = true;
    endPlayWhenPlayedOut();
    return !m_stopRequest && m_buffer;
}

// The half the device is not in, once it has left it; and the half it is in when it played all
// that was written: a device faster than this thread's passes (or a pass late on a busy machine)
// drains the ring and waits at the start of a half that was never filled again.
AudioRendererSDL::Buffers AudioRendererSDL::halfToFill()
{
    // In a ring of 176400 bytes, a cursor at 100000 is in the second half, so the first is filled
    // unless it was the last one written.
    unsigned int cursor = 0;
    m_buffer->GetCurrentPosition(&cursor);
    Buffers const cursorHalf = cursor < m_ringSize / 2 ? FirstHalf : SecondHalf;
    Buffers const otherHalf = cursorHalf == FirstHalf ? SecondHalf : FirstHalf;
    if (otherHalf != m_lastFilledHalf)
        return otherHalf;
    boost::atomic<int>* const unplayed = filledCounter();
    return unplayed && *unplayed <= 0 ? cursorHalf : NoHalf;
}

// The ring's count of bytes written and not yet played; null without a buffer.
boost::atomic<int>* AudioRendererSDL::filledCounter()
{
    void* area = nullptr;
    unsigned int locked = 0;
    boost::atomic<int>* filled = nullptr;
    // Locks zero bytes, because only the counter's address is wanted.
    if (!m_buffer || m_buffer->Lock(0, 0, &area, &locked, &filled) != 0)
        return nullptr;
    return filled;
}

// The provider ran dry: once the device has played everything read, the buffer stops, and
// IsPlaying tells the core so.
void AudioRendererSDL::endPlayWhenPlayedOut()
{
    if (!m_dataEnded)
        return;
    long long const played = GetCurPlayTime(true);
    long long const read = m_provider ? static_cast<long long>(m_totalRead) : 0;
    // The latency is already taken off the position, so this waits until the sound has been heard,
    // not just taken by the device. Zeros written after the last sample keep the cursor moving
    // until then.
    if (played != kNoTime && played >= read)
        m_buffer->Stop();
}

// Stream time of the next sample to be written: what was read so far less what is still held. With
// 1500000 µs read and 44100 bytes carried at 176400 bytes per second, the half starts at 1250000.
long long AudioRendererSDL::halfStartTime()
{
    if (!m_provider)
        return kNoTime;
    long long start = static_cast<long long>(m_totalRead + 0.5);
    long long const carried = m_carryLength - m_carryOffset;
    if (carried > 0 && m_bytesPerSecond > 0)
        start -= carried * 1000000LL / static_cast<long long>(m_bytesPerSecond);
    if (m_currentBlock)
        start -= blockDuration(*m_currentBlock);
    return start;
}

bool AudioRendererSDL::FillSoundBuffer(Buffers half)
{
    if (!m_buffer)
        return false;
    // Taken before the copy, because reading more blocks advances m_totalRead.
    long long const start = halfStartTime();
    // While this is set, GetCurPlayTime repeats its last answer if the cursor is in this half,
    // whose start time is out of date.
    m_halfBeingFilled = half;
    unsigned int const halfSize = m_ringSize / 2;
    void* area = nullptr;
    unsigned int locked = 0;
    boost::atomic<int>* filled = nullptr;
    unsigned int written = 0;
    if (m_buffer->Lock(half * halfSize, halfSize, &area, &locked, &filled) == 0)
    {
        written = copyIntoHalf(static_cast<std::uint8_t*>(area), halfSize, filled);
        m_buffer->Unlock(area, locked);
    }
    m_halfBeingFilled = NoHalf;
    PlayerMutexLock time(&m_timeLock);
    m_lastFilledHalf = half;
    // Without a provider, the half is taken to start one ring length, a second, after its previous
    // start.
    m_halfStart[half] = start != kNoTime ? start : m_halfStart[half] + 1000000;
    return written > 0 && start != kNoTime;
}

// Writes the carry-over first, then new blocks until the half is full.
unsigned int AudioRendererSDL::copyIntoHalf(std::uint8_t* half, unsigned int halfSize, boost::atomic<int>* filled)
{
    unsigned int used = 0;
    unsigned int written = 0;
    int const remaining = m_carryLength - m_carryOffset;
    if (remaining > 0 && m_carryBlob)
    {
        // A carry-over larger than the half is drained over several calls, with the offset moving
        // on each time.
        unsigned int const count = std::min(static_cast<unsigned int>(remaining), halfSize);
        std::memcpy(half, m_carryBlob->GetData() + m_carryOffset, count);
        *filled += static_cast<int>(count);
        m_carryOffset += static_cast<std::int32_t>(count);
        used += count;
        written += count;
    }
    while (used < halfSize)
    {
        if (!m_currentBlock && m_provider)
            m_currentBlock = ReadAudioFromProvider();
        // The zeros count in *filled because the device plays them too, but not in the result, so
        // a half of nothing else returns 0.
        if (!m_currentBlock)
        {
            std::memset(half + used, 0, halfSize - used);
            *filled += static_cast<int>(halfSize - used);
            break;
        }
        auto const samples = m_currentBlock->GetBuffer();
        if (samples && samples->GetData())
        {
            unsigned int const size = std::min<unsigned int>(blockBytes(*m_currentBlock), static_cast<unsigned int>(samples->GetSize()));
            m_carryLength = static_cast<std::int32_t>(size);
            unsigned int const room = halfSize - used;
            // The whole block is saved, not just its tail, because the carry offset counts from
            // the block's start. With 8200 bytes of room, a block of 16384 is copied up to offset
            // 8200, which leaves 8184 for the next half.
            if (size > room)
            {
                if (!m_carryBlob || m_carryBlob->GetSize() < size)
                    m_carryBlob = Proc::BlobFF::Create(size);
                std::memcpy(m_carryBlob->GetData(), samples->GetData(), size);
            }
            unsigned int const count = std::min(size, room);
            std::memcpy(half + used, samples->GetData(), count);
            *filled += static_cast<int>(count);
            // For a block that fitted, this equals m_carryLength, so nothing is carried.
            m_carryOffset = static_cast<std::int32_t>(count);
            used += count;
            written += count;
        }
        // Dropped even when part of it is left, since the carry blob holds the rest; halfStartTime
        // would otherwise subtract the block as well.
        m_currentBlock.reset();
    }
    return written;
}

boost::intrusive_ptr<Proc::IDataAudio> AudioRendererSDL::ReadAudioFromProvider()
{
    if (!m_provider)
        return nullptr;
    auto block = m_provider->GetAudioData();
    if (block)
    {
        int const rate = block->GetSampleInfo().sampleRate;
        // Summed as a double: 1024 samples at 44100 Hz last about 23219.95 µs, and dropping the
        // fraction for each block would make the total lag.
        if (rate > 0)
            m_totalRead += static_cast<double>(block->GetSampleCount()) * 1000000.0 / rate;
    }
    return block;
}

// --- The clock ---------------------------------------------------------------------------

long long AudioRendererSDL::GetCurPlayTime(bool onlyWhilePlaying)
{
    // The answer is recorded for the pacing of the next query, so even a call whose result is
    // ignored has an effect. A kNoTime answer records nothing.
    PlayerMutexLock time(&m_timeLock);
    bool const playing = m_buffer && m_buffer->IsPlaying();
    if (onlyWhilePlaying && m_buffer && !playing)
        return kNoTime;
    // Taken as microseconds: differences are compared unscaled with durations in that unit.
    unsigned long long const now = timeGetTime();
    long long value = 0;
    if (m_buffer && m_bytesPerSecond > 0)
    {
        SoundBufferPeriod const period = m_buffer->GetLastPeriod();
        unsigned long long const halfSize = m_ringSize / 2;
        bool const inFirst = period.cursor < halfSize;
        // The half that plays keeps its start while the thread fills the other one; only a half
        // being written under the cursor has no start yet.
        if (m_halfBeingFilled == (inFirst ? FirstHalf : SecondHalf))
        {
            value = m_lastPlayTime;
        }
        else
        {
            // With a ring of 176400 bytes and as many bytes per second, cursor 100000 is 11800
            // bytes into the second half, which adds 66893 µs to that half's start.
            unsigned long long const offset = inFirst ? period.cursor : period.cursor - halfSize;
            value = m_halfStart[inFirst ? 0 : 1] + static_cast<long long>(offset * 1000000ULL / m_bytesPerSecond);
            if (playing)
                value = smoothedPeriodStart(value, period, now);
            // What the speaker plays lags what the device took by the output latency.
            value -= m_buffer->GetOutputLatency();
            if (playing)
                value = pacedAfterLastQuery(value, now);
        }
    }
    // Taking off the latency can push the position below zero just after a start.
    value = std::max(0LL, value);
    m_lastPlayTime = value;
    m_lastPlayInstant = now;
    return value;
}

// The cursor moves a device period at a time, ahead of what is heard: the position runs from
// the start of the last period at the pace of the clock, never past its end.
long long AudioRendererSDL::smoothedPeriodStart(long long cursorTime, SoundBufferPeriod const& period,
                                                unsigned long long now) const
{
    if (period.bytes == 0)
        return cursorTime;
    // A period of 17640 bytes at 176400 bytes per second lasts 100000 µs. For a cursor time of
    // 500000, the result is 430000 after 30000 µs and stays at 500000 from 100000 µs on.
    long long const duration = static_cast<long long>(period.bytes * 1000000ULL / m_bytesPerSecond);
    long long const elapsed = static_cast<long long>(now - period.instant);
    return cursorTime - duration + std::min(std::max(0LL, elapsed), duration);
}

// The device takes its periods at uneven instants, and the first ones of a play at once: the
// position then catches up with it at most a quarter faster than the clock instead of leaping,
// so that a picture timed by it is drawn on time.
long long AudioRendererSDL::pacedAfterLastQuery(long long value, unsigned long long now) const
{
    if (value <= m_lastPlayTime)
        return value;
    long long const elapsed = static_cast<long long>(now - m_lastPlayInstant);
    // With a last answer of 400000 given 20000 µs ago, a value of 460000 is cut to 400000 + 20000
    // + 5000 = 425000, while 410000 passes unchanged.
    return std::min(value, m_lastPlayTime + elapsed + elapsed / 4);
}

long long AudioRendererSDL::GetCurrentPosition()
{
    // Held across both terms so that SetStartingPosition cannot change the start between them;
    // GetCurPlayTime takes the lock again inside.
    PlayerMutexLock time(&m_timeLock);
    return m_startingPosition + GetCurPlayTime(false);
}

void AudioRendererSDL::SetStartingPosition(long long position)
{
    // A renderer told where its sound starts is about to play it.
    SDLManager::Get().StartAudioAhead();
    // Waits for a pass in progress, so that no fill finishes with the old position's data after
    // the reset.
    PlayerMutexLock data(&m_dataLock);
    PlayerMutexLock time(&m_timeLock);
    m_currentBlock.reset();
    m_carryOffset = 0;
    m_carryLength = 0;
    // Makes a later resume through PauseInternal write the first half afresh.
    m_lastFilledHalf = NoHalf;
    m_lastPlayTime = 0;
    m_startingPosition = position;
    // Play times are relative to m_startingPosition, so the total read and the half starts count
    // from zero again.
    m_totalRead = 0.0;
    m_dataEnded = false;
    m_halfStart[0] = m_halfStart[1] = 0;
    if (!m_buffer)
        return;
    m_buffer->SetCurrentPosition(0);
    // What the ring held belongs to the old position: the refill counts from nothing.
    if (!m_buffer->IsPlaying())
    {
        if (boost::atomic<int>* const filled = filledCounter())
            *filled = 0;
    }
}

} // namespace Player
} // namespace Zanvel
