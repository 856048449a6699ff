/*
 * Runs the audio device manager, its readers and a recording stream against a sound server that is
 * started once for the suite. The tests share that server and the one manager instance, so a test
 * that needs a fresh connection calls Uninitialize first and lets the next Instance() call begin
 * anew. Devices are looked up by uid: "tone" is a generated input, "speakers.monitor" the monitor
 * of an output. A last test, outside the fixture, points the client at a socket path with no
 * server behind it.
 */
#include "PulseServer.h"
#include "TestWaits.h"

#include "Zanvel/AudIO/AudioDeviceManager.h"
#include "Zanvel/AudIO/AudioReader.h"
#include "Zanvel/AudIO/RecordingStream.h"
#include "Zanvel/AudIO/SimpleAudioTiming.h"
#include "Zanvel/Util/SteadyTime.h"

#include <QtGlobal>

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>

namespace {

using namespace Zanvel::AudIO;

class AudioDevices : public testing::Test
{
protected:
    static void SetUpTestSuite() { serverStarted = PulseServer::start(serverError); }
    static void TearDownTestSuite()
    {
        // The manager goes first, while the server it is connected to still runs.
        AudioDeviceManager::Uninitialize();
        PulseServer::stop();
    }

    // A failed start fails each test here with the server's own message, instead of as a puzzling
    // missing device.
    void SetUp() override { ASSERT_TRUE(serverStarted) << serverError.toStdString(); }

    // Asks the manager for a new list each time. A device that is not there gives a default
    // AudioDeviceInfo, whose uid does not match the one asked for.
    AudioDeviceInfo find(std::string const& uid)
    {
        std::vector<AudioDeviceInfo> const inputs = AudioDeviceManager::Instance()->GetInputs();
        auto const found = std::find_if(inputs.begin(), inputs.end(), [&](AudioDeviceInfo const& device) {
            return device.uid == uid;
        });
        return found == inputs.end() ? AudioDeviceInfo{} : *found;
    }

    static bool serverStarted;
    static QString serverError;
};

bool AudioDevices::serverStarted = false;
QString AudioDevices::serverError;

// Keeps the device lists that the manager sends, from its threads.
class DeviceListLog : public IAudioDeviceManagerObserver
{
public:
    void OnAudioDevicesChanged(std::vector<AudioDeviceInfo> const& devices) override
    {
        // The manager's threads add lists while the test thread searches them in heard().
        std::lock_guard<std::mutex> lock(mutex_);
        lists_.push_back(devices);
    }
    void OnAudioDeviceConnected(AudioDeviceInfo const&) override {}
    void OnAudioDeviceDisconnected(AudioDeviceInfo const&) override {}

    bool heard(std::string const& uid)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Looks through all lists kept so far, not just the latest, so a uid counts as heard even
        // if a later list lacks it.
        return std::any_of(lists_.begin(), lists_.end(), [&](std::vector<AudioDeviceInfo> const& list) {
            return std::any_of(list.begin(), list.end(), [&](AudioDeviceInfo const& device) { return device.uid == uid; });
        });
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<AudioDeviceInfo>> lists_;
};

// An observer that registers before the manager is connected hears the server's devices once
// it is reached, without asking for them and with no device coming or going.
TEST_F(AudioDevices, AnObserverHearsTheDevicesOnceTheServerIsReached)
{
    // Drops the connection an earlier test may have left, so that the observer is registered
    // before the manager connects.
    AudioDeviceManager::Uninitialize();
    DeviceListLog log;
    AudioDeviceManager::Instance()->RegisterObserver(&log);
    EXPECT_TRUE(waitUntil([&] { return log.heard("tone"); }));
    // Ends the manager, which was given a pointer to log, before log goes out of scope.
    AudioDeviceManager::Uninitialize();
}

TEST_F(AudioDevices, InputsCarryTheServersNamesAndKinds)
{
    AudioDeviceInfo const tone = find("tone");
    ASSERT_EQ(tone.uid, "tone");
    EXPECT_GE(tone.id, 0);
    EXPECT_FALSE(tone.name.empty());
    // Compares the whole value, so no other flag may be set either.
    EXPECT_EQ(tone.flags, AudioDeviceInfo::FLAG_NOT_HARDWARE) << "a generated input is no hardware";
    EXPECT_FALSE(tone.IsGrabber());
    AudioDeviceInfo const monitor = find("speakers.monitor");
    ASSERT_EQ(monitor.uid, "speakers.monitor");
    EXPECT_TRUE(monitor.IsGrabber());

    EXPECT_EQ(AudioDeviceManager::Instance()->FindDeviceByUid("tone").id, tone.id);
    EXPECT_TRUE(AudioDeviceManager::Instance()->FindDeviceByUid("no-such-device").uid.empty());
    // An empty uid must not be taken as a wish for some default device.
    EXPECT_TRUE(AudioDeviceManager::Instance()->FindDeviceByUid("").uid.empty());
}

TEST_F(AudioDevices, TheInputLevelIsSetAndRead)
{
    AudioDeviceManager* const devices = AudioDeviceManager::Instance();
    long long const id = find("tone").id;
    devices->SetInputMasterVolume(id, 0.5f);
    EXPECT_NEAR(devices->GetInputMasterVolume(id), 0.5f, 0.001f);
    // Also leaves the input at full level for the tests that follow on the same server.
    devices->SetInputMasterVolume(id, 1.0f);
    EXPECT_NEAR(devices->GetInputMasterVolume(id), 1.0f, 0.001f);
    EXPECT_EQ(devices->GetInputMasterVolume(987654), 0.0f) << "no such device";
}

// Both an unknown uid and an empty one give a null reader at once, rather than a reader that fails
// later.
TEST_F(AudioDevices, AReaderOfNoDeviceIsNotMade)
{
    AudioDeviceInfo absent;
    absent.uid = "no-such-device";
    EXPECT_FALSE(AudioDeviceManager::Instance()->CreateReader(absent, QUALITY_44100_STEREO, false));
    EXPECT_FALSE(AudioDeviceManager::Instance()->CreateReader(AudioDeviceInfo{}, QUALITY_44100_STEREO, false));
}

// The stream gives 16-bit blocks of the preset that join without gaps, as long in all as the
// clock ran until the stop, and then ends.
TEST_F(AudioDevices, ARecordingStreamFollowsItsClock)
{
    boost::shared_ptr<AudioReader> const reader
        = AudioDeviceManager::Instance()->CreateReader(find("tone"), QUALITY_22050_MONO, false);
    ASSERT_TRUE(reader);
    boost::shared_ptr<SimpleAudioTiming> const timing(new SimpleAudioTiming);
    reader->SetTiming(timing);
    boost::intrusive_ptr<RecordingStream> const stream(new RecordingStream(reader));
    stream->Start();
    timing->Start();
    long long expectedTime = 0;
    // Times are in microseconds, so this reads the first 0.3 seconds.
    while (expectedTime < 300000)
    {
        boost::intrusive_ptr<Zanvel::Proc::IDataAudio> const block = stream->Read();
        ASSERT_TRUE(block);
        EXPECT_EQ(block->GetSampleInfo().sampleRate, 22050);
        EXPECT_EQ(block->GetChannelCount(), 1);
        EXPECT_EQ(block->GetSampleInfo().sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
        // Each block must begin where the one before ended: after a block at 0 that lasts 10000,
        // the next has to say 10000. A gap or an overlap fails here.
        EXPECT_EQ(block->GetTime(), expectedTime);
        expectedTime = block->GetTime() + block->GetDuration();
    }
    // The clock stops somewhere between before and after, so the total length must lie between
    // them too. The 100 microseconds of slack cover about two samples, as one sample at 22050 Hz
    // lasts about 45.
    long long const before = (Zanvel::Util::SteadyTime::Now() - timing->GetStartTime()).Microseconds();
    timing->Stop();
    reader->Stop();
    long long const after = (Zanvel::Util::SteadyTime::Now() - timing->GetStartTime()).Microseconds();
    // Blocks captured before the stop are still waiting in the stream; they have to join on as
    // well, until a null block marks the end.
    while (boost::intrusive_ptr<Zanvel::Proc::IDataAudio> const block = stream->Read())
    {
        EXPECT_EQ(block->GetTime(), expectedTime);
        expectedTime = block->GetTime() + block->GetDuration();
    }
    EXPECT_GE(expectedTime, before - 100);
    EXPECT_LE(expectedTime, after + 100);
    EXPECT_EQ(stream->GetDuration(), expectedTime);
}

// Counts the log lines that say no sound server was there.
class MissingServerLines : public google::LogSink
{
public:
    // The sink is known to glog from here until the destructor, so an object of this class must
    // outlive no more than its own scope: glog keeps only the pointer.
    MissingServerLines() { google::AddLogSink(this); }
    ~MissingServerLines() override { google::RemoveLogSink(this); }

    void send(google::LogSeverity, char const*, char const*, int, google::LogMessageTime const&, char const* message,
              size_t length) override
    {
        // The message is not zero-terminated, so its length has to be used.
        if (std::string(message, length).find("No sound server") != std::string::npos)
            ++count;
    }

    // Atomic because lines can be logged from other threads than the one that reads the count.
    std::atomic<int> count{0};
};

// Without a server, the level meters ask for the inputs ten times a second: the log says once
// that there is no server, not at every question.
TEST(AudioDevicesWithoutServer, AreToldMissingOnce)
{
    AudioDeviceManager::Uninitialize();
    // Set between Uninitialize and the next Instance(), so that the new manager finds this address
    // when it connects.
    qputenv("PULSE_SERVER", "unix:/nonexistent/pelorin-test-pulse");
    MissingServerLines lines;
    for (int question = 0; question < 20; ++question)
        EXPECT_TRUE(AudioDeviceManager::Instance()->GetInputs().empty());
    EXPECT_EQ(lines.count, 1);
    // The manager without a server must not stay behind for later tests; the next Instance() call
    // starts over.
    AudioDeviceManager::Uninitialize();
    qunsetenv("PULSE_SERVER");
}

} // namespace
