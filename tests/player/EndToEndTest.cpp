/*
 * Plays a five-second synthetic clip with a tone through a PlayerCoreImpl into a real window and
 * into SDL's disk audio driver, then stops, seeks and starts again. Frames go from ColourPerSecond
 * through the uploader and the core to FrameLog, which notes them and hands them to the window.
 * Sound ends up in a raw file whose samples are counted at the end. The test thread must keep
 * pumping Qt events while it waits, or the window would never become exposed.
 */
#include "PlayerFakes.h"

#include "Zanvel/Ogl/OglManager.h"
#include "Zanvel/Ogl/StreamFrameUploader.h"
#include "Zanvel/Player/AudioRendererSDL.h"
#include "Zanvel/Player/PlayerCoreImpl.h"
#include "Zanvel/Player/VideoPlaybackOpenglWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace Zanvel;
using namespace Zanvel::Player;

namespace {

// Passes frames on to the window and keeps their times.
class FrameLog : public RefCounted<IVideoRenderer>
{
public:
    // Holds a plain reference, so the window has to outlive the log; the test declares it outside
    // the block that owns the core.
    explicit FrameLog(IVideoRenderer& window) : m_window(window) {}
    void DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame) override
    {
        if (frame)
        {
            // The lock ends before the frame is passed on, so a slow draw never blocks times() or
            // colours().
            std::lock_guard<std::mutex> lock(m_mutex);
            m_times.push_back(frame->GetTime());
            // Byte 2 of a BGRA pixel is red, here of the first pixel.
            m_colours.push_back(frame->GetPlanes().data[0][2]);
        }
        m_window.DisplayImage(frame);
    }
    void DisplayOverlayImage(boost::intrusive_ptr<Proc::IDataVideo> frame, AlignmentFlag alignment) override
    {
        m_window.DisplayOverlayImage(frame, alignment);
    }
    void PrepareForRender(unsigned int width, unsigned int height) override { m_window.PrepareForRender(width, height); }

    std::vector<long long> times() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times;
    }
    std::vector<int> colours() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_colours;
    }

private:
    IVideoRenderer& m_window;
    mutable std::mutex m_mutex;
    std::vector<long long> m_times;
    std::vector<int> m_colours;
};

// Five seconds at 25 frames per second, the red of each frame its second.
class ColourPerSecond : public PlayerTest::FrameCounterStream
{
public:
    // 125 frames of 40000 microseconds make 5 seconds.
    ColourPerSecond() : FrameCounterStream(125, 40000, 25, 1) {}
    boost::intrusive_ptr<Proc::IDataVideo> Read() override
    {
        auto frame = FrameCounterStream::Read();
        // The integer division gives the second: a frame at 3960000 gives 3 and so red 150. The
        // highest value, 200, still fits a byte.
        if (frame)
            frame->Fill(0, 0, 0, 0, static_cast<std::uint8_t>(50 * (frame->GetTime() / 1000000)), 0, 0, 255);
        return frame;
    }
};

// Checks the condition before the clock, and gives up after 60 seconds so that a stuck player
// fails the test instead of hanging it.
template <class Condition>
bool pumpUntil(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition())
    {
        if (clock.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Counts 16-bit values in the machine's byte order. An odd last byte is ignored, and a file that
// cannot be opened counts as 0.
std::size_t samplesOfLevel(QString const& path, std::int16_t level)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    std::vector<char> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        std::int16_t sample = 0;
        std::memcpy(&sample, &bytes[i], 2);
        count += sample == level ? 1 : 0;
    }
    return count;
}

TEST(EndToEnd, AClipPlaysThroughCoreSoundAndWindowToItsEnd)
{
    QTemporaryDir folder;
    QString const soundFile = folder.filePath("played.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // The disk device takes each period at its real pace.
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_DISKAUDIOFILE", soundFile.toLocal8Bit().constData(), 1);

    VideoPlaybackOpenglWindow window;
    window.resize(320, 240);
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return window.isExposed() && Ogl::OglManager::GetInstance().IsInitialized(); }));
    PlayerTest::RecordingObserver observer;
    {
        auto device = CreateRTAudioOutputDevice();
        boost::intrusive_ptr<FrameLog> frames(new FrameLog(window));
        boost::intrusive_ptr<PlayerCoreImpl> core(new PlayerCoreImpl());
        core->GetEventSender()->RegisterEventHandler(&observer);
        core->SetRenderer(device->GetRenderer());
        core->SetRenderer(boost::intrusive_ptr<IVideoRenderer>(frames));
        // The window refuses frames in main memory, so the uploader has to sit between the stream
        // and the core.
        boost::intrusive_ptr<Proc::IStreamVideo> video(new Ogl::StreamFrameUploader(new ColourPerSecond()));
        core->SetStreamsSync(video, boost::intrusive_ptr<Proc::IStreamAudio>(new PlayerTest::ToneStream(50, 4800)));
        ASSERT_TRUE(core->SetPositionSync(0));
        core->StartSync();
        ASSERT_TRUE(pumpUntil([&] { return core->GetStatus() == IPlayerControl::Finished; }));

        auto const times = frames->times();
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
        ASSERT_FALSE(times.empty());
        auto colours = frames->colours();
        // Sorted times put frames of one second side by side, so unique leaves one entry per
        // second. A dropped frame does no harm; a whole missing second or a jump back does.
        colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
        EXPECT_EQ(colours, (std::vector<int>{0, 50, 100, 150, 200}));

        // Stop, seek, start again, as the playback updater does; the new play opens a device of
        // its own, with a file of its own, and closes the first one's.
        setenv("SDL_DISKAUDIOFILE", folder.filePath("again.raw").toLocal8Bit().constData(), 1);
        core->StopSync();
        ASSERT_TRUE(core->SetPositionSync(2000000));
        // Forgets the first play, so that the statuses compared below come from the second start.
        observer.clear();
        core->StartSync();
        // The status changes before its observers hear of it, on the thread that changed it.
        ASSERT_TRUE(pumpUntil([&] { return observer.sawStatus(IPlayerControl::Playing); }));
        EXPECT_EQ(observer.statuses(), (std::vector<int>{3, 2}));
        core->StopSync();
        core->Deinitialize();
        core->GetEventSender()->UnregisterEventHandler(&observer);
    }
    // The first play's whole tone is in its file.
    EXPECT_EQ(samplesOfLevel(soundFile, 1000), 5u * 48000 * 2);
}

} // namespace
