// Sound reaches the speaker some time after the device takes it: the frames of a clip are shown
// when their sound is heard.
#include "PlayerFakes.h"
#include "PulseServer.h"

#include "Zanvel/Player/AudioRendererSDL.h"
#include "Zanvel/Player/PlayerCoreImpl.h"
#include "Zanvel/Player/SDLManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using namespace Zanvel;
using namespace Zanvel::Player;

namespace {

using Clock = std::chrono::steady_clock;

long long constexpr kLatency = 150000;
long long constexpr kFrame = 40000;

// When each frame was shown.
class ShownFrames : public RefCounted<IVideoRenderer>
{
public:
    struct Shown
    {
        long long time;
        Clock::time_point instant;
    };

    void DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame) override
    {
        if (!frame)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_shown.empty() || m_shown.back().time != frame->GetTime())
            m_shown.push_back({frame->GetTime(), Clock::now()});
    }
    void DisplayOverlayImage(boost::intrusive_ptr<Proc::IDataVideo>, AlignmentFlag) override {}
    void PrepareForRender(unsigned int, unsigned int) override {}

    std::vector<Shown> shown() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_shown;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Shown> m_shown;
};

// When the sound began to play.
class PlayStart : public IPlayerEventObserver
{
public:
    void HandleStatusChange(IPlayerControl::Statuses status) override
    {
        if (status == IPlayerControl::Playing && !m_started)
        {
            m_instant = Clock::now();
            m_started = true;
        }
    }
    void HandlePosChange(long long) override {}

    std::atomic<bool> m_started{false};
    Clock::time_point m_instant;
};

long long microseconds(Clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
}

long long median(std::vector<long long> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// A clip of four seconds at 25 frames per second with its sound, played from its start until
// `playing` has run two seconds into the play.
class SpeakerPlay
{
public:
    SpeakerPlay()
        : m_frames(new ShownFrames())
        , m_device(CreateRTAudioOutputDevice())
        , m_core(new PlayerCoreImpl())
    {
        m_core->GetEventSender()->RegisterEventHandler(&m_start);
        m_core->SetRenderer(m_device->GetRenderer());
        m_core->SetRenderer(boost::intrusive_ptr<IVideoRenderer>(m_frames));
        m_core->SetStreamsSync(new PlayerTest::FrameCounterStream(100, kFrame, 25, 1),
                               new PlayerTest::ToneStream(100, 1920));
    }

    ~SpeakerPlay()
    {
        m_core->StopSync();
        m_core->GetEventSender()->UnregisterEventHandler(&m_start);
    }

    template <class During>
    void play(During playing)
    {
        ASSERT_TRUE(m_core->SetPositionSync(0));
        m_core->StartSync();
        ASSERT_TRUE(PlayerTest::eventually([&] { return m_start.m_started.load(); }));
        while (Clock::now() - m_start.m_instant < std::chrono::seconds(2))
        {
            playing();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // How late each frame past the first half second was shown after the device took its sound
    // (the device takes the sound of a frame's time that long after the play began); the median.
    long long medianLateness() const
    {
        std::vector<long long> lateness;
        for (ShownFrames::Shown const& shown : m_frames->shown())
        {
            if (shown.time >= 500000)
                lateness.push_back(microseconds(shown.instant - m_start.m_instant) - shown.time);
        }
        return lateness.size() < 20 ? -1 : median(lateness);
    }

    AudioRendererSDL& renderer() const { return *dynamic_cast<AudioRendererSDL*>(m_device->GetRenderer().get()); }
    Clock::time_point started() const { return m_start.m_instant; }

private:
    boost::intrusive_ptr<ShownFrames> m_frames;
    PlayStart m_start;
    boost::intrusive_ptr<IAudioOutputDevice> m_device;
    boost::intrusive_ptr<PlayerCoreImpl> m_core;
};

} // namespace

// With an output latency of 150 ms, each frame waits those 150 ms more after its sound was taken.
TEST(SpeakerSyncSimulated, FramesMeetTheSoundAtTheLatencyCorrectedTime)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDLManager::Get().SimulateOutputLatency([] { return kLatency; });
    {
        SpeakerPlay clip;
        clip.play([] {});
        long long const lateness = clip.medianLateness();
        EXPECT_GE(lateness, kLatency - 20000);
        EXPECT_LE(lateness, kLatency + kFrame + 20000);
    }
    SDLManager::Get().SimulateOutputLatency(nullptr);
}

// A sound server told to hold 150 ms of each stream reports about that much for ours, and the
// clock runs that far behind what the device took.
TEST(SpeakerSyncServer, TheServersReportedLatencyIsTakenOffTheClock)
{
    setenv("PULSE_LATENCY_MSEC", "150", 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    QString error;
    ASSERT_TRUE(PulseServer::start(error)) << error.toStdString();
    {
        SpeakerPlay clip;
        std::vector<long long> behind;
        std::vector<long long> reported;
        clip.play([&] {
            long long const latency = clip.renderer().GetSoundBuffer()->GetOutputLatency();
            // The device takes the sound at the pace of the clock from the start of the play.
            long long const taken = microseconds(Clock::now() - clip.started());
            if (taken >= 1000000)
            {
                reported.push_back(latency);
                behind.push_back(taken - clip.renderer().GetCurrentPosition() - latency);
            }
        });
        ASSERT_GE(reported.size(), 5u);
        long long const latency = median(reported);
        EXPECT_GE(latency, 60000);
        EXPECT_LE(latency, 200000);
        EXPECT_LE(std::llabs(median(behind)), 30000);
    }
    PulseServer::stop();
}


