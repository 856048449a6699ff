#include "PlayerFakes.h"

#include "Zanvel/Player/AudioRendererSDL.h"
#include "Zanvel/Player/PlayerCoreImpl.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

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
    bool statusBecomes(int status)
    {
        return eventually([&] { return core->GetStatus() == status; });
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
