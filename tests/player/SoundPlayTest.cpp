#include "PlayerFakes.h"

#include "Zanvel/Player/AudioRendererSDL.h"
#include "Zanvel/Player/PlayerCoreImpl.h"
#include "Zanvel/Player/SDLLibrary.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

using namespace Zanvel;
using namespace Zanvel::Player;
using PlayerTest::eventually;

namespace {

using AudioStreamPtr = boost::intrusive_ptr<Proc::IStreamAudio>;

// A core playing a tone through a real SDL renderer.
struct SoundPlayer
{
    explicit SoundPlayer(int blocks, int volume = 100)
    {
        core->SetRenderer(boost::intrusive_ptr<IAudioRenderer>(device->GetRenderer()));
        device->GetControl()->SetVolume(volume);
        core->GetEventSender()->RegisterEventHandler(&observer);
        core->SetStreamSync(AudioStreamPtr(new PlayerTest::ToneStream(blocks, 4800, 1000)));
        observer.clear();
    }
    ~SoundPlayer()
    {
        core->Deinitialize();
        core->GetEventSender()->UnregisterEventHandler(&observer);
    }
    // The core reports the status, and the observer has been told of it: the core takes a new
    // status before it tells its observers.
    bool statusBecomes(int status)
    {
        return eventually([&] { return core->GetStatus() == status && observer.sawStatus(status); });
    }

    boost::intrusive_ptr<IAudioOutputDevice> device = CreateRTAudioOutputDevice();
    boost::intrusive_ptr<PlayerCoreImpl> core{new PlayerCoreImpl()};
    PlayerTest::RecordingObserver observer;
};

TEST(DummySound, AToneStartsOnTheDevicesCallAndFinishesWhenPlayedOut)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundPlayer player(3);
    player.core->StartSync();
    ASSERT_TRUE(player.statusBecomes(IPlayerControl::Finished));
    EXPECT_EQ(player.observer.statuses(), (std::vector<int>{3, 2, 1, 6}));
    auto const positions = player.observer.positions();
    ASSERT_FALSE(positions.empty());
    EXPECT_GE(positions.back(), 300000);
}

TEST(DummySound, AResumeWaitsForTheDeviceAndThenPlaysOn)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundPlayer player(100);
    player.core->StartSync();
    ASSERT_TRUE(player.statusBecomes(IPlayerControl::Playing));
    player.core->StopSync();
    player.observer.clear();
    player.core->StartSync();
    ASSERT_TRUE(player.statusBecomes(IPlayerControl::Playing));
    EXPECT_EQ(player.observer.statuses(), (std::vector<int>{3, 2}));
}

// SDL audio starts once a renderer is told where its sound starts, ahead of the first play's
// device, and stops with the last renderer.
TEST(DummySound, ARendererToldItsStartStartsSoundAheadOfItsFirstPlay)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDLLibrary const* const sdl = SDLLibrary::get();
    ASSERT_NE(sdl, nullptr);
    boost::intrusive_ptr<AudioRendererSDL> renderer(new AudioRendererSDL());
    EXPECT_EQ(sdl->currentAudioDriver(), nullptr);
    renderer->SetStartingPosition(0);
    EXPECT_TRUE(eventually([&] { return sdl->currentAudioDriver() != nullptr; }));
    renderer.reset();
    EXPECT_EQ(sdl->currentAudioDriver(), nullptr);
}

// The 16-bit samples that the disk driver wrote, the silence left out.
std::vector<std::int16_t> soundIn(QString const& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    std::vector<char> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        std::int16_t sample = 0;
        std::memcpy(&sample, &bytes[i], 2);
        if (sample != 0)
            samples.push_back(sample);
    }
    return samples;
}

class DiskSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        // No waiting between periods: the file fills as fast as the renderer feeds it.
        setenv("SDL_DISKAUDIODELAY", "5", 1);
    }
    QString fileFor(char const* name)
    {
        QString const path = folder.filePath(name);
        setenv("SDL_DISKAUDIOFILE", path.toLocal8Bit().constData(), 1);
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(DiskSound, TheFileHoldsTheWholeToneAtHalfVolume)
{
    QString const path = fileFor("tone.raw");
    {
        SoundPlayer player(5, 50);
        player.core->StartSync();
        ASSERT_TRUE(player.statusBecomes(IPlayerControl::Finished));
    }
    auto const samples = soundIn(path);
    EXPECT_EQ(samples.size(), 5u * 4800 * 2);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 500; }));
}

// With a millisecond between periods the device plays the whole ring between two passes of the
// renderer's thread and then waits at the start of a half; so does a device whose renderer is
// late on a busy machine. The thread fills that half again, and the tone plays to its end.
TEST_F(DiskSound, ADeviceThatDrainsTheRingBetweenPassesStillPlaysTheWholeTone)
{
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    QString const path = fileFor("drained.raw");
    int const blocks = 12;
    {
        SoundPlayer player(blocks);
        player.core->StartSync();
        ASSERT_TRUE(player.statusBecomes(IPlayerControl::Finished));
    }
    auto const samples = soundIn(path);
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(blocks) * 4800 * 2);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 1000; }));
}

// Blocks of a tenth of a second in 48 kHz stereo 16-bit, each at a level of its own: 100 for
// the first, 200 for the second, and so on, so that the order they were played in can be read
// back from what the device wrote.
class StepProvider : public IAudioDataProvider
{
public:
    explicit StepProvider(int blocks) : m_blocks(blocks) {}

    boost::intrusive_ptr<Proc::IDataAudio> GetAudioData() override
    {
        int const index = m_next++;
        while (index == m_holdAt && !m_gateOpen)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (index >= m_blocks)
            return nullptr;
        auto block = Proc::DataAudioFF::CreateSilence(m_format.GetFormatCodec()->GetSampleInfo(), 4800);
        auto* const samples = reinterpret_cast<std::int16_t*>(block->GetBuffer()->GetData());
        std::fill(samples, samples + 4800 * 2, static_cast<std::int16_t>(100 * (index + 1)));
        return block;
    }
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const override { return m_format.GetFormatCodec(); }
    int read() const { return m_next; }

    // The read of this block waits until the gate opens, as a slow decode does.
    std::atomic<int> m_holdAt{-1};
    std::atomic<bool> m_gateOpen{false};

private:
    int const m_blocks;
    PlayerTest::ToneStream const m_format{0, 4800};
    std::atomic<int> m_next{0};
};

class IgnoredStart : public IAudioRendererObserver
{
public:
    void ReadyForUse() override {}
};

// The thread fills the half the device has left while the device plays the other one: the
// clock goes on with the half that plays, however long the reading of the next half takes.
TEST(DummySound, TheClockRunsOnWhileTheThreadFillsTheOtherHalf)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    boost::intrusive_ptr<AudioRendererSDL> renderer(new AudioRendererSDL());
    IgnoredStart observer;
    StepProvider provider(40);
    // The first half holds five blocks; the thread's filling of the second stops in its second.
    provider.m_holdAt = 6;
    struct OpenAtEnd
    {
        StepProvider& provider;
        ~OpenAtEnd() { provider.m_gateOpen = true; }
    } const openAtEnd{provider};
    ASSERT_TRUE(renderer->Initialize(&provider));
    ASSERT_TRUE(renderer->Start(&observer));
    ASSERT_TRUE(eventually([&] { return provider.read() > 6; }));
    EXPECT_TRUE(eventually([&] { return renderer->GetCurrentPosition() >= 200000; }));
    provider.m_gateOpen = true;
    renderer->Stop();
}

// The levels of the runs of equal samples, in their order.
std::vector<std::int16_t> levelsIn(std::vector<std::int16_t> const& samples)
{
    std::vector<std::int16_t> levels;
    for (std::int16_t const sample : samples)
    {
        if (levels.empty() || levels.back() != sample)
            levels.push_back(sample);
    }
    return levels;
}

// A play that starts anew after a pause (a seek, another stream) ends the renderer's thread
// while a wake-up may be left for it, so the new thread can make its first pass at once. The
// first half of the ring is written before that thread runs: the sound comes in its order.
TEST_F(DiskSound, APlayStartedAgainAfterAPauseKeepsItsSoundInOrder)
{
    boost::intrusive_ptr<AudioRendererSDL> renderer(new AudioRendererSDL());
    IgnoredStart observer;
    fileFor("before.raw");
    StepProvider before(40);
    ASSERT_TRUE(renderer->Initialize(&before));
    ASSERT_TRUE(renderer->Start(&observer));
    // The thread has filled the second half.
    ASSERT_TRUE(eventually([&] { return before.read() > 5; }));
    renderer->Stop();
    // The thread, held, is woken on: once the pause lasts a few of its wake-up periods, the
    // last wake-up is left for the end of the thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));

    QString const path = fileFor("again.raw");
    StepProvider again(12);
    ASSERT_TRUE(renderer->Initialize(&again));
    renderer->SetStartingPosition(0);
    ASSERT_TRUE(renderer->Start(&observer));
    ASSERT_TRUE(eventually([&] { return !renderer->IsPlaying(); }));
    renderer.reset();

    std::vector<std::int16_t> expected;
    for (int i = 1; i <= 12; ++i)
        expected.push_back(static_cast<std::int16_t>(100 * i));
    EXPECT_EQ(levelsIn(soundIn(path)), expected);
}

TEST_F(DiskSound, TwoRenderersPlayAtOnceEachIntoItsOwnDevice)
{
    auto one = std::make_unique<SoundPlayer>(4);
    auto two = std::make_unique<SoundPlayer>(4, 50);
    // A play opens its device, which takes the file named then.
    QString const first = fileFor("first.raw");
    one->core->StartSync();
    QString const second = fileFor("second.raw");
    two->core->StartSync();
    ASSERT_TRUE(one->statusBecomes(IPlayerControl::Finished));
    ASSERT_TRUE(two->statusBecomes(IPlayerControl::Finished));
    // The devices close, and their files with them.
    one.reset();
    two.reset();
    auto const loud = soundIn(first);
    auto const soft = soundIn(second);
    EXPECT_EQ(loud.size(), 4u * 4800 * 2);
    EXPECT_EQ(soft.size(), 4u * 4800 * 2);
    EXPECT_TRUE(std::all_of(loud.begin(), loud.end(), [](std::int16_t s) { return s == 1000; }));
    EXPECT_TRUE(std::all_of(soft.begin(), soft.end(), [](std::int16_t s) { return s == 500; }));
}

} // namespace
