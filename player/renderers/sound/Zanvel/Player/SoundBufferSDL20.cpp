/*
 * Streams a byte ring to an SDL audio device, one callback period at a time. The writer gets ring
 * memory from Lock and adds what it wrote to the shared fill counter; SDL's callback thread mixes
 * from the cursor, lowers that counter and wraps the cursor at the ring's end. Play, Stop and
 * SetCurrentPosition change the shared state under the device lock, which holds the callback off,
 * so a period sees such a change whole or not at all.
 */
#include "Zanvel/Player/SoundBufferSDL20.h"

#include "Zanvel/Player/SDLLibrary.h"
#include "Zanvel/Player/SDLManager.h"
#include "Zanvel/Player/SmartTimer.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstring>

namespace Zanvel {
namespace Player {

namespace {

int constexpr kPeriodFrames = 1024;

// SDL's formats by our sample format code; 0 is no valid format.
SDL_AudioFormat sdlFormatOf(std::uint32_t code)
{
    // Indexed by SoundBufferFormat::Code, so the order must follow that enum.
    static SDL_AudioFormat const formats[] = {AUDIO_U8, AUDIO_S16LSB, AUDIO_S32LSB, AUDIO_F32LSB};
    return code < 4 ? formats[code] : 0;
}

} // namespace

SoundBufferSDL20::SoundBufferSDL20(SoundBufferDesc const& desc, IAudioRendererObserver* observer)
    : m_observer(observer), m_ring(desc.bufferBytes, 0), m_ringSize(desc.bufferBytes)
{
    // Set before the device opens, since the callback reads the cursor as soon as the device runs.
    m_cursor = m_ring.data();
    SoundBufferFormat const& format = *desc.format;
    m_sdlFormat = sdlFormatOf(format.sampleFormatCode);
    // Leaves m_device at 0, which IsOpen reports as a failure.
    if (m_sdlFormat == 0 || m_ringSize == 0)
        return;
    SDL_AudioSpec desired{};
    desired.freq = static_cast<int>(format.samplesPerSecond);
    desired.format = m_sdlFormat;
    desired.channels = static_cast<Uint8>(format.channels & 0xff);
    desired.samples = kPeriodFrames;
    desired.callback = &SoundBufferSDL20::SDL_Callback;
    desired.userdata = this;
    // One device per buffer; SDL converts to what the hardware takes.
    m_device = SDLManager::Get().OpenAudioDevice(desired);
    if (m_device == 0)
    {
        SDLLibrary const* const sdl = SDLLibrary::get();
        LOG(WARNING) << "No audio device opens: " << (sdl != nullptr ? sdl->error() : "SDL cannot be loaded");
        return;
    }
    // An open device: SDL is loaded.
    SDLLibrary::get()->pauseAudioDevice(m_device, 0);
}

SoundBufferSDL20::~SoundBufferSDL20()
{
    // Done in the body, while the members still exist: the callback uses the ring until the device
    // is closed.
    if (m_device != 0)
        SDLManager::Get().CloseAudioDevice(m_device);
}

long SoundBufferSDL20::Release() const
{
    // Kept in a local because m_count is gone after the delete.
    long const remaining = m_count.ReleaseImpl();
    if (remaining == 0)
        delete this;
    return remaining;
}

void SoundBufferSDL20::lockDevice()
{
    // Without a device no callback runs, so there is nothing to keep out.
    if (m_device != 0)
        SDLLibrary::get()->lockAudioDevice(m_device);
}

void SoundBufferSDL20::unlockDevice()
{
    if (m_device != 0)
        SDLLibrary::get()->unlockAudioDevice(m_device);
}

void SoundBufferSDL20::SetCurrentPosition(unsigned int position)
{
    // The ring's size itself is refused too: the cursor must point at a byte inside the ring.
    if (position >= m_ringSize)
        return;
    lockDevice();
    m_cursor = m_ring.data() + position;
    m_lastPeriodBytes = 0;
    unlockDevice();
}

// Maps 0 to 100 onto SDL's 0 to 128, clamping what lies outside and truncating: 50 gives 64, 33
// gives 42.
int SoundBufferSDL20::SetVolume(int volume)
{
    if (volume > 100)
        m_volume = SDL_MIX_MAXVOLUME;
    else if (volume < 0)
        m_volume = 0;
    else
        m_volume = static_cast<int>(static_cast<float>(volume) / 100.0f * 128.0f);
    return 0;
}

int SoundBufferSDL20::Play(unsigned int)
{
    lockDevice();
    // Arms one report to the observer, which the first period after this call makes.
    m_readyArmed = true;
    m_lastPeriodBytes = 0;
    m_stopped = false;
    unlockDevice();
    return 0;
}

void SoundBufferSDL20::Stop()
{
    // Waits for a period in progress, so none is being mixed once Stop returns. The cursor stays,
    // and Play resumes from it.
    lockDevice();
    m_stopped = true;
    m_lastPeriodBytes = 0;
    unlockDevice();
}

bool SoundBufferSDL20::IsPlaying()
{
    return !m_stopped;
}

int SoundBufferSDL20::GetCurrentPosition(unsigned int* position)
{
    if (!position)
        return 1;
    *position = static_cast<unsigned int>(m_cursor.load() - m_ring.data());
    return 0;
}

// The span must be contiguous, so a write across the ring's end takes two calls: in a ring of 8192
// bytes, 4096 bytes at 6144 are refused, while 2048 there and 2048 at 0 pass. No device lock is
// taken; the fill counter alone keeps the callback off bytes not yet counted, so add to it after
// writing.
int SoundBufferSDL20::Lock(unsigned int offset, unsigned int bytes, void** data, unsigned int* lockedBytes,
                           boost::atomic<int>** filledCounter)
{
    if (!data || !lockedBytes || static_cast<std::uint32_t>(offset + bytes) > m_ringSize)
        return 1;
    *data = m_ring.data() + offset;
    *lockedBytes = bytes;
    if (filledCounter)
        *filledCounter = &m_filled;
    return 0;
}

int SoundBufferSDL20::Unlock(void*, unsigned int)
{
    return 0;
}

// The device's lock keeps out the callback, which moves the cursor and the period together.
SoundBufferPeriod SoundBufferSDL20::GetLastPeriod()
{
    lockDevice();
    SoundBufferPeriod period;
    period.cursor = static_cast<unsigned int>(m_cursor.load() - m_ring.data());
    period.bytes = m_lastPeriodBytes;
    period.instant = m_lastPeriodInstant;
    unlockDevice();
    return period;
}

long long SoundBufferSDL20::GetOutputLatency()
{
    return m_device != 0 ? SDLManager::Get().OutputLatency(m_device) : 0;
}

void SoundBufferSDL20::ReadyForUse()
{
    // The exchange tests and clears in one step, so concurrent calls report a Play once.
    if (m_readyArmed.exchange(false) && m_observer)
        m_observer->ReadyForUse();
}

void SoundBufferSDL20::SDL_Callback(void* userdata, std::uint8_t* stream, int len)
{
    if (!stream || len <= 0)
        return;
    // The period is silence unless something is mixed into it.
    std::memset(stream, 0, static_cast<std::size_t>(len));
    auto* buffer = static_cast<SoundBufferSDL20*>(userdata);
    if (buffer)
        buffer->mixPeriod(stream, static_cast<unsigned int>(len));
}

void SoundBufferSDL20::mixPeriod(std::uint8_t* stream, unsigned int len)
{
    // A period as long as the ring or longer stays silent, so one period wraps at most once.
    if (m_stopped || len >= m_ringSize)
        return;
    ReadyForUse();
    // With a ring of 8192, the cursor at 6144 and a period of 4096, toEnd and first are 2048 and
    // the other 2048 come from the ring's start.
    unsigned int const toEnd = static_cast<unsigned int>(m_ring.data() + m_ringSize - m_cursor.load());
    unsigned int const first = std::min(len, toEnd);
    m_lastPeriodInstant = timeGetTime();
    m_lastPeriodBytes = 0;
    // Each piece is played whole or not at all; when data is short the cursor stays and the rest
    // of the period remains silent.
    if (m_filled < static_cast<int>(first))
        return;
    consume(stream, first);
    if (first == len)
        return;
    unsigned int const rest = len - first;
    if (m_filled < static_cast<int>(rest))
        return;
    consume(stream + first, rest);
}

void SoundBufferSDL20::consume(std::uint8_t* out, unsigned int bytes)
{
    // Advanced in a local copy, so that other threads never read the address one past the ring's
    // end. The caller keeps `bytes` within that end.
    std::uint8_t* cursor = m_cursor;
    if (SDLLibrary const* const sdl = SDLLibrary::get())
        sdl->mixAudioFormat(out, cursor, m_sdlFormat, bytes, m_volume);
    m_filled -= static_cast<int>(bytes);
    cursor += bytes;
    if (cursor >= m_ring.data() + m_ringSize)
        cursor = m_ring.data();
    m_cursor = cursor;
    m_lastPeriodBytes += bytes;
}

} // namespace Player
} // namespace Zanvel
