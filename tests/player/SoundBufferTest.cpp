/*
 * Tests the SDL sound path: the ring buffer, the device callback that drains it, and the renderer
 * that turns the buffer's cursor into a clock. Data is written into the ring through Lock, a
 * shared counter tells how many bytes are ready, and the callback takes bytes from the cursor and
 * lowers that counter. Tests that need exact numbers keep the device's own thread out, by locking
 * or pausing the device, and call the callback themselves. The fixture registers an audio device
 * before each test and removes it afterwards.
 */
#include "PlayerFakes.h"

#include "Zanvel/Player/AudioRendererSDL.h"
#include "Zanvel/Player/ISoundLib.h"
#include "Zanvel/Player/SDLManager.h"
#include "Zanvel/Player/SmartTimer.h"
#include "Zanvel/Player/SoundBufferSDL20.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

using namespace Zanvel;
using namespace Zanvel::Player;

namespace {

// SDL audio on the dummy driver, which plays nothing and needs no sound card.
class DummyAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The driver is chosen from the environment when SDL audio starts, so this must come
        // before a buffer is opened.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDLManager::Get().OnAudioDeviceCreate();
        format.sampleFormatCode = SoundBufferFormat::Signed16;
        format.channels = 2;
        format.samplesPerSecond = 48000;
        format.bitsPerSample = 16;
        // Two channels of 16 bits make 4 bytes per sample frame, and 48000 of those make 192000
        // bytes per second, so the ring below holds one second.
        format.blockAlign = 4;
        format.bytesPerSecond = 192000;
        desc.flags = 1;
        desc.bufferBytes = 192000;
        // The description points at the fixture's own format, so a test can still change the
        // format before it makes a buffer.
        desc.format = &format;
    }
    void TearDown() override { SDLManager::Get().OnAudioDeviceDestroy(); }

    boost::intrusive_ptr<SoundBufferSDL20> makeBuffer()
    {
        auto buffer = CreateSoundLib()->CreateSoundBuffer(&desc, nullptr);
        // The new pointer takes its own reference before the local one lets go. If no buffer was
        // created, the cast of null gives an empty result.
        return dynamic_cast<SoundBufferSDL20*>(buffer.get());
    }

    SoundBufferFormat format;
    SoundBufferDesc desc;
};

// Making a device connects to no sound server: SDL audio starts with the first buffer that
// opens and stops with the last device.
TEST_F(DummyAudio, SoundStartsWithTheFirstOpenBuffer)
{
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    auto buffer = makeBuffer();
    ASSERT_TRUE(buffer) << SDL_GetError();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    buffer.reset();
    // This takes away the device made in SetUp, so another is made at the end to balance the one
    // TearDown destroys.
    SDLManager::Get().OnAudioDeviceDestroy();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SDLManager::Get().OnAudioDeviceCreate();
}

TEST_F(DummyAudio, AFormatCodeOfFourGivesNoBuffer)
{
    format.sampleFormatCode = 4;
    EXPECT_FALSE(CreateSoundLib()->CreateSoundBuffer(&desc, nullptr));
    EXPECT_FALSE(CreateSoundLib()->CreateSoundBuffer(nullptr, nullptr));
}

TEST_F(DummyAudio, VolumesMapOntoSdlsScale)
{
    auto buffer = makeBuffer();
    ASSERT_TRUE(buffer);
    // Percentages from 0 to 100 map onto SDL's 0 to 128 with the fraction dropped: 50 gives 64,
    // and 1 gives 1.28, hence 1. Values outside the range are clamped first, so 101 acts as 100
    // and -1 as 0.
    std::vector<std::pair<int, int>> const cases = {{100, 128}, {101, 128}, {-1, 0}, {1, 1}, {50, 64}};
    for (auto const& c : cases)
    {
        EXPECT_EQ(buffer->SetVolume(c.first), 0);
        EXPECT_EQ(buffer->GetVolume(), c.second) << c.first;
    }
}

TEST_F(DummyAudio, LockAndPositionStayInsideTheRing)
{
    auto buffer = makeBuffer();
    void* data = nullptr;
    unsigned int locked = 0;
    boost::atomic<int>* filled = nullptr;
    // 96000 + 96000 ends exactly at the ring's size and is accepted; one byte more gives the error
    // value 1.
    EXPECT_EQ(buffer->Lock(96000, 96000, &data, &locked, &filled), 0);
    EXPECT_EQ(locked, 96000u);
    EXPECT_EQ(buffer->Lock(96000, 96001, &data, &locked, &filled), 1);
    EXPECT_EQ(buffer->Lock(0, 1, nullptr, &locked, &filled), 1);
    unsigned int position = 0;
    // A position equal to the ring's size reads back as 0; 191999 is the last valid byte.
    buffer->SetCurrentPosition(192000);
    EXPECT_EQ(buffer->GetCurrentPosition(&position), 0);
    EXPECT_EQ(position, 0u);
    buffer->SetCurrentPosition(191999);
    buffer->GetCurrentPosition(&position);
    EXPECT_EQ(position, 191999u);
    EXPECT_EQ(buffer->GetCurrentPosition(nullptr), 1);
}

// Runs the device callback by hand while the device is locked, so that SDL's own thread
// stays out.
class CallbackByHand : public DummyAudio
{
protected:
    void SetUp() override
    {
        DummyAudio::SetUp();
        // The base SetUp has filled the description in, and the size must be lowered before the
        // buffer is made from it.
        desc.bufferBytes = 4096;
        buffer = makeBuffer();
        ASSERT_TRUE(buffer);
        // Held until TearDown, because SDL does not run the device callback while its device is
        // locked.
        SDL_LockAudioDevice(buffer->GetDeviceId());
        std::uint8_t* ring = nullptr;
        unsigned int locked = 0;
        // Besides the ring, this hands out the buffer's own counter of ready bytes, which the
        // tests set and the callback lowers.
        buffer->Lock(0, 4096, reinterpret_cast<void**>(&ring), &locked, &filled);
        std::fill(ring, ring + 4096, 0x11);
        buffer->Play(1);
    }
    void TearDown() override
    {
        // Unlocking needs the device id, so it comes before the buffer is released; the base
        // TearDown goes last because it removes the audio device.
        SDL_UnlockAudioDevice(buffer->GetDeviceId());
        buffer.reset();
        DummyAudio::TearDown();
    }
    unsigned int cursor()
    {
        unsigned int position = 0;
        buffer->GetCurrentPosition(&position);
        return position;
    }
    std::vector<std::uint8_t> period(int len)
    {
        // Prefilled with a value that is neither silence nor ring data, so bytes the callback
        // leaves untouched can be told from 0 and 0x11.
        std::vector<std::uint8_t> out(len, 0xee);
        SoundBufferSDL20::SDL_Callback(buffer.get(), out.data(), len);
        return out;
    }
    int nonSilent(std::vector<std::uint8_t> const& out) { return static_cast<int>(std::count(out.begin(), out.end(), 0x11)); }

    boost::intrusive_ptr<SoundBufferSDL20> buffer;
    boost::atomic<int>* filled = nullptr;
};

TEST_F(CallbackByHand, TooLittleDataGivesASilentPeriodAndConsumesNothing)
{
    *filled = 100;
    auto const out = period(1024);
    // 100 ready bytes cannot fill a period of 1024, so they stay for a later call rather than
    // being played as a fragment.
    EXPECT_EQ(nonSilent(out), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 1024);
    EXPECT_EQ(*filled, 100);
    EXPECT_EQ(cursor(), 0u);
}

TEST_F(CallbackByHand, APeriodThatWrapsPlaysItsFirstPartWhenTheRestIsMissing)
{
    buffer->SetCurrentPosition(4096 - 512);
    *filled = 600;
    auto const out = period(1024);
    // The cursor stands 512 bytes before the end, so the period splits into 512 and 512. The 600
    // ready bytes cover the first part; the remaining 88 do not cover the second, which stays
    // silent. The cursor wraps to 0.
    EXPECT_EQ(nonSilent(out), 512);
    EXPECT_EQ(*filled, 88);
    EXPECT_EQ(cursor(), 0u);
}

TEST_F(CallbackByHand, AStoppedBufferPlaysSilenceAndTheStreamIsZeroedFirst)
{
    buffer->Stop();
    *filled = 4096;
    auto const out = period(1024);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 1024);
    // A stopped buffer keeps its data: neither the silence nor the stop uses up ready bytes.
    EXPECT_EQ(*filled, 4096);
    // Too long a period for the ring is silence too, not left as it came.
    buffer->Play(1);
    // A period as long as the whole ring already counts as too long, even with 4096 bytes ready.
    auto const tooLong = period(4096);
    EXPECT_EQ(std::count(tooLong.begin(), tooLong.end(), 0), 4096);
}

// A provider of a tone in 48 kHz stereo 16-bit.
class ToneProvider : public IAudioDataProvider
{
public:
    // Blocks of 4800 samples last 0.1 s at 48 kHz, so ten of them make one second of sound.
    ToneProvider() : m_stream(new PlayerTest::ToneStream(10, 4800)) {}
    boost::intrusive_ptr<Proc::IDataAudio> GetAudioData() override { return m_stream->Read(); }
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const override { return m_stream->GetFormatCodec(); }

private:
    boost::intrusive_ptr<PlayerTest::ToneStream> m_stream;
};

TEST_F(DummyAudio, ARendererOfOneSecondRingsAndReadsItsClockFromTheCursor)
{
    boost::intrusive_ptr<AudioRendererSDL> renderer(new AudioRendererSDL());
    EXPECT_EQ(renderer->GetCurrentPosition(), 0);
    ToneProvider provider;
    ASSERT_TRUE(renderer->Initialize(&provider));
    EXPECT_EQ(renderer->GetRingSize(), 192000u);
    EXPECT_EQ(renderer->GetRingSize() / 2, 96000u);
    renderer->SetStartingPosition(5000000);
    renderer->GetSoundBuffer()->SetCurrentPosition(48000);
    // 48000 bytes of 192000 per second are a quarter of a second, so the clock reads 5000000 +
    // 250000.
    EXPECT_EQ(renderer->GetCurrentPosition(), 5250000);
    EXPECT_FALSE(renderer->Initialize(nullptr));
}

// Devices take their first periods at once, and later ones at uneven instants: the clock then
// runs at most a quarter faster than the wall clock instead of leaping a period ahead.
TEST_F(DummyAudio, TheClockDoesNotLeapWhenTheDeviceTakesTwoPeriodsAtOnce)
{
    boost::intrusive_ptr<AudioRendererSDL> renderer(new AudioRendererSDL());
    ToneProvider provider;
    ASSERT_TRUE(renderer->Initialize(&provider));
    // A plain pointer: the renderer owns the buffer and has to stay alive while it is used.
    auto* buffer = dynamic_cast<SoundBufferSDL20*>(renderer->GetSoundBuffer().get());
    ASSERT_TRUE(buffer);
    // Paused, the device's own thread takes nothing: the test plays its periods by hand.
    SDL_PauseAudioDevice(buffer->GetDeviceId(), 1);
    void* ring = nullptr;
    unsigned int locked = 0;
    boost::atomic<int>* filled = nullptr;
    ASSERT_EQ(buffer->Lock(0, 96000, &ring, &locked, &filled), 0);
    *filled = 96000;

    // Taken before the first clock reading and closed after the last, so the span is no shorter
    // than the time the renderer saw pass. With a span of 400 microseconds the clock may show at
    // most 500, although the cursor stands for some 42666.
    unsigned long long const before = timeGetTime();
    EXPECT_EQ(renderer->GetCurrentPosition(), 0);
    buffer->Play(1);
    std::vector<std::uint8_t> period(4096);
    SoundBufferSDL20::SDL_Callback(buffer, period.data(), 4096);
    SoundBufferSDL20::SDL_Callback(buffer, period.data(), 4096);
    long long const position = renderer->GetCurrentPosition();
    unsigned long long const span = timeGetTime() - before;
    // 4096 bytes are 21 333 microseconds; the cursor stands two of them on.
    EXPECT_LE(position, static_cast<long long>(span + span / 4));
    // The cursor and the last period are read together.
    SoundBufferPeriod const last = buffer->GetLastPeriod();
    // Two periods of 4096 bytes put the cursor at 8192, while the byte count covers just the
    // latest one.
    EXPECT_EQ(last.cursor, 8192u);
    EXPECT_EQ(last.bytes, 4096u);
    buffer->Stop();
}

TEST_F(DummyAudio, WithoutAProviderTheRendererClosesItsDevice)
{
    boost::intrusive_ptr<AudioRendererSDL> renderer(new AudioRendererSDL());
    ToneProvider provider;
    ASSERT_TRUE(renderer->Initialize(&provider));
    ASSERT_TRUE(renderer->Start(nullptr));
    auto* buffer = dynamic_cast<SoundBufferSDL20*>(renderer->GetSoundBuffer().get());
    ASSERT_TRUE(buffer);
    // The id is copied because the buffer is released further down, after which the plain pointer
    // must not be used.
    SDL_AudioDeviceID const device = buffer->GetDeviceId();
    ASSERT_NE(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_STOPPED);
    renderer->Stop();
    EXPECT_FALSE(renderer->Initialize(nullptr));
    EXPECT_FALSE(renderer->GetSoundBuffer());
    // SDL reports an id that is no longer open as stopped, which is how the test sees that the
    // device was closed.
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_STOPPED);
}

TEST_F(DummyAudio, StopWithoutAThreadDoesNothing)
{
    boost::intrusive_ptr<AudioRendererSDL> renderer(new AudioRendererSDL());
    renderer->Stop();
    EXPECT_FALSE(renderer->IsPlaying());
    // The renderer has no buffer yet, so it must remember the volume itself, and gives it back as
    // the percentage that was set.
    renderer->SetVolume(30);
    EXPECT_EQ(renderer->GetVolume(), 30);
}

TEST(SampleTimes, ConvertSamplesToMicroseconds)
{
    EXPECT_EQ(SampleToTime(48000, 48000), 1000000);
    // A third of a second is 333333.33 microseconds, and the integer version drops the fraction.
    EXPECT_EQ(SampleToTime(1, 3), 333333);
    EXPECT_DOUBLE_EQ(SampleToTimeF(1, 4), 250000.0);
}

} // namespace
