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

// How much sound the device has taken from the renderer's one-second ring since the play began,
// counted from the ring's cursor and the device's last period: what the device did, whatever the
// renderer's clock makes of it. Asked at least once a second, so that it sees every wrap.
class TakenSound
{
public:
    explicit TakenSound(AudioRendererSDL& renderer) : m_renderer(renderer) {}

    long long microseconds()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto const buffer = m_renderer.GetSoundBuffer();
        unsigned long long const ring = m_renderer.GetRingSize();
        if (!buffer || ring == 0)
            return 0;
        SoundBufferPeriod const period = buffer->GetLastPeriod();
        if (period.cursor < m_lastCursor)
            ++m_wraps;
        m_lastCursor = period.cursor;
        // The middle of the last period, which the device takes at once; the ring holds one second.
        unsigned long long const bytes = m_wraps * ring + period.cursor - period.bytes / 2;
        return static_cast<long long>(bytes * 1000000ULL / ring);
    }

private:
    AudioRendererSDL& m_renderer;
    std::mutex m_mutex;
    // Guarded by m_mutex.
    unsigned int m_lastCursor = 0;
    unsigned long long m_wraps = 0;
};

// The frames shown and how much sound the device had taken when each was.
class ShownFrames : public RefCounted<IVideoRenderer>
{
public:
    struct Shown
    {
        long long time;
        long long soundTaken;
    };

    // Set before the play starts.
    TakenSound* taken = nullptr;

    void DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame) override
    {
        if (!frame)
            return;
        long long const soundTaken = taken->microseconds();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_shown.empty() || m_shown.back().time != frame->GetTime())
            m_shown.push_back({frame->GetTime(), soundTaken});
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
    // Guarded by m_mutex.
    std::vector<Shown> m_shown;
};

// Whether the sound began to play.
class PlayStart : public IPlayerEventObserver
{
public:
    void HandleStatusChange(IPlayerControl::Statuses status) override
    {
        if (status == IPlayerControl::Playing)
            m_started = true;
    }
    void HandlePosChange(long long) override {}

    std::atomic<bool> m_started{false};
};

long long median(std::vector<long long> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// A clip of four seconds at 25 frames per second with its sound, played from its start until the
// device has taken two seconds of the sound, `playing` called meanwhile.
class SpeakerPlay
{
public:
    SpeakerPlay()
        : m_frames(new ShownFrames())
        , m_device(CreateRTAudioOutputDevice())
        , m_core(new PlayerCoreImpl())
        , m_taken(renderer())
    {
        m_frames->taken = &m_taken;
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
        auto const deadline = Clock::now() + std::chrono::seconds(30);
        while (m_taken.microseconds() < 2000000 && Clock::now() < deadline)
        {
            playing();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // How much more sound than a frame's time the device had taken when the frame was shown, for
    // the frames past the first half second; the median. A busy machine that runs the device
    // late delays the frames with it and leaves this as it is.
    long long medianLateness() const
    {
        std::vector<long long> lateness;
        for (ShownFrames::Shown const& shown : m_frames->shown())
        {
            if (shown.time >= 500000)
                lateness.push_back(shown.soundTaken - shown.time);
        }
        return lateness.size() < 20 ? -1 : median(lateness);
    }

    AudioRendererSDL& renderer() const { return *dynamic_cast<AudioRendererSDL*>(m_device->GetRenderer().get()); }
    TakenSound& taken() { return m_taken; }

private:
    boost::intrusive_ptr<ShownFrames> m_frames;
    PlayStart m_start;
    boost::intrusive_ptr<IAudioOutputDevice> m_device;
    boost::intrusive_ptr<PlayerCoreImpl> m_core;
    TakenSound m_taken;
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
            long long const taken = clip.taken().microseconds();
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


