// Plays a generated 60 s 1080p30 H.264 file with 48 kHz stereo sound through the player core,
// the SDL renderer (dummy driver) and the OpenGL window (under Xvfb), on CPUs 0 and 1; then
// `ffmpeg -re` to null and, when it is installed, mpv (--vo=null --ao=null) play the same file
// on the same CPUs.
// Prints drops, the A/V offset (audio clock at display minus the frame's time: mean, max),
// its jitter (standard deviation) and CPU seconds per played second, each beside its goal.

#include "VirtualDisplay.h"

#include "Zanvel/Ogl/OglManager.h"
#include "Zanvel/Ogl/StreamFrameUploader.h"
#include "Zanvel/Player/AudioRendererSDL.h"
#include "Zanvel/Player/PlayerCoreImpl.h"
#include "Zanvel/Player/VideoPlaybackOpenglWindow.h"
#include "Zanvel/Proc/AudioConverter.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/StreamBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <glog/logging.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Zanvel;

namespace {

// Measures this player and its rivals with the same yardstick, a Figures record. For the player,
// one TimedVideo sits around the decoder and another around the uploader that reads from it, while
// a DisplayLog stands between the player core and the window and notes the audio clock for the
// frames passing through. The rivals run as child processes whose CPU time the kernel reports when
// they end; mpv is also questioned over a socket from a second thread while it plays. main pins
// the CPUs and writes the clip first, since the runs after it depend on both.
int constexpr kSeconds = 60;
int constexpr kFrames = kSeconds * 30;

double cpuSeconds(rusage const& usage)
{
    // User and system time together: 2 s 500000 us of user time and 0 s 250000 us of system time
    // give 2.75.
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

double ownCpuSeconds()
{
    rusage usage{};
    // RUSAGE_SELF covers all threads of this process, so decoding, sound and drawing are counted
    // wherever they run. Child processes are not in it.
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// Runs a command and gives its CPU seconds, or -1 when it fails.
double childCpuSeconds(std::vector<std::string> const& command, pid_t* started = nullptr)
{
    pid_t const child = fork();
    if (child == 0)
    {
        std::vector<char*> arguments;
        // The pointers lead into the strings of `command`, which stay valid in the child because
        // fork gave it a copy of the whole memory.
        for (auto const& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        // execvp finds the end of the arguments by this null pointer.
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        // Reached only when execvp fails. _exit skips the exit handlers and the flush of stdio
        // buffers copied from the parent, which would otherwise print pending output twice. The
        // code 127 makes the parent return -1.
        _exit(127);
    }
    if (started)
        *started = child;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child together with the descendants it has waited for, so
    // earlier children do not leak into the figure.
    wait4(child, &status, 0, &usage);
    // A child ended by a signal has no exit code and gives -1 too, as does any exit code but 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? cpuSeconds(usage) : -1.0;
}

// Logs each frame shown with the audio clock of that moment.
class DisplayLog : public RefCounted<Player::IVideoRenderer>
{
public:
    // Both are held by reference, so the window and the audio renderer must outlive this log.
    DisplayLog(Player::IVideoRenderer& window, Player::IAudioRenderer& clock) : m_window(window), m_clock(clock) {}
    void DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame) override
    {
        if (frame)
        {
            // In microseconds, and taken before the window gets the frame. A clock at 1015000 and
            // a frame time of 1000000 give 15000: the frame is shown 15 ms late. A negative value
            // means it came early.
            long long const offset = m_clock.GetCurrentPosition() - frame->GetTime();
            std::lock_guard<std::mutex> lock(m_mutex);
            // A frame displayed again, with the same time, is neither counted nor measured twice;
            // its first showing stands.
            if (m_shown.insert(frame->GetTime()).second)
                m_offsets.push_back(offset);
        }
        // Called after the lock is released, so a slow window does not hold up shown() or
        // offsets(). A null frame is passed on as well, just not logged.
        m_window.DisplayImage(frame);
    }
    void DisplayOverlayImage(boost::intrusive_ptr<Proc::IDataVideo>, AlignmentFlag) override {}
    void PrepareForRender(unsigned int, unsigned int) override {}

    std::size_t shown() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_shown.size();
    }
    std::vector<long long> offsets() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy made under the lock, so the caller can walk through it while frames still
        // arrive.
        return m_offsets;
    }

private:
    Player::IVideoRenderer& m_window;
    Player::IAudioRenderer& m_clock;
    mutable std::mutex m_mutex;
    // Frame times already seen. Its size is the number of distinct frames shown, from which the
    // drops are worked out.
    std::set<long long> m_shown;
    std::vector<long long> m_offsets;
};

// Adds up the wall time its source takes per frame read.
class TimedVideo : public Proc::FilterBase<Proc::IStreamVideo>
{
public:
    using FilterBase::FilterBase;

    long long GetDuration() const override { return source().GetDuration(); }
    long long GetPosition() override { return source().GetPosition(); }
    void RequestSeek(long long time, boost::intrusive_ptr<Proc::IStream> reference) override
    {
        source().RequestSeek(time, reference);
    }
    boost::intrusive_ptr<Proc::IDataVideo> Read() override
    {
        auto const started = std::chrono::steady_clock::now();
        auto frame = source().Read();
        m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The read that returns null at the end adds its time but no frame.
        if (frame)
            ++m_frames;
        return frame;
    }
    // Milliseconds per frame read; only after the reading thread has stopped.
    double msPerFrame() const { return m_frames == 0 ? 0 : 1000 * m_seconds / m_frames; }
    int frames() const { return m_frames; }

private:
    // Used by the reading thread only.
    double m_seconds = 0;
    int m_frames = 0;
};

// The result of one playback. The -1 values mean "not measured" and remain when a run fails before
// setting them.
struct Figures
{
    int drops = -1;
    double meanOffsetMs = 0;
    double maxOffsetMs = 0;
    double jitterMs = 0;
    double cpuPerSecond = -1;
};

Figures playThroughThePlayer(std::string const& path)
{
    // The wrappers nest: `uploaded` times the uploader, which in turn reads from `decoded`. The
    // time of the outer one therefore contains the inner one, and their difference is the
    // uploader's own share.
    boost::intrusive_ptr<TimedVideo> decoded(new TimedVideo(Proc::DecodingStreamVideo::Open(path, 0)));
    boost::intrusive_ptr<TimedVideo> uploaded(new TimedVideo(new Ogl::StreamFrameUploader(decoded)));
    boost::intrusive_ptr<Proc::IStreamVideo> video(uploaded);
    // Stream 0 is the picture and stream 1 the sound, the order in which ffmpeg places them in the
    // clip made by writeClip.
    auto audio = Proc::AudioConverter::Create(Proc::DecodingStreamAudio::Open(path, 1));
    audio->SetOutputSampleInfo(Conf::SampleInfo().Init(Conf::SAMPLE_FMT_S16, 48000, Conf::CH_LAYOUT_STEREO));

    Player::VideoPlaybackOpenglWindow window;
    window.resize(960, 540);
    window.show();
    QElapsedTimer waited;
    waited.start();
    // Events have to be processed while waiting, or the window could not get as far as setting up
    // OpenGL. After 10 s playback starts regardless.
    while (!Ogl::OglManager::GetInstance().IsInitialized() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    auto device = Player::CreateRTAudioOutputDevice();
    // The audio renderer has two roles here: it plays the sound for the core and serves as the
    // clock that the log compares frames with.
    boost::intrusive_ptr<DisplayLog> log(new DisplayLog(window, *device->GetRenderer()));
    boost::intrusive_ptr<Player::PlayerCoreImpl> core(new Player::PlayerCoreImpl());
    core->SetRenderer(device->GetRenderer());
    // The core gets the log in place of the window, so a frame reaches the window by way of
    // DisplayLog::DisplayImage.
    core->SetRenderer(boost::intrusive_ptr<Player::IVideoRenderer>(log));
    core->SetStreamsSync(video, audio);
    core->SetPositionSync(0);

    // Taken after the files are opened and the window is up, so the cost of setting up is not
    // charged to playback.
    double const cpuBefore = ownCpuSeconds();
    auto const started = std::chrono::steady_clock::now();
    core->StartSync();
    // The GUI thread sleeps between events (redraws, the wake-up below) rather than polling
    // on the two CPUs the player has.
    QTimer wakeUp;
    // The timer needs no slot. Its timeout alone ends the wait inside processEvents, so the loop
    // looks at the status at least about every 50 ms even when nothing else happens.
    wakeUp.start(50);
    // A playback that never reports Finished is given up after three times the clip's length, 180
    // s.
    while (core->GetStatus() != Player::IPlayerControl::Finished &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(3 * kSeconds))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    double const played = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    double const cpu = ownCpuSeconds() - cpuBefore;
    // The core is shut down before the counters of the two TimedVideo objects are read, since
    // these have no lock.
    core->Deinitialize();

    Figures figures;
    // Frames never shown count as dropped, wherever they were lost: 1795 distinct times out of
    // 1800 frames give 5 drops.
    figures.drops = kFrames - static_cast<int>(log->shown());
    auto const offsets = log->offsets();
    double sum = 0;
    double maximum = 0;
    // The mean keeps the sign, so early and late frames cancel out, while the maximum takes the
    // absolute value. Offsets of 5000 and 9000 us give a mean of 7 ms, a maximum of 9 ms and a
    // jitter of 2 ms.
    for (long long offset : offsets)
    {
        sum += offset;
        maximum = std::max(maximum, std::fabs(static_cast<double>(offset)));
    }
    double const mean = offsets.empty() ? 0 : sum / offsets.size();
    double squares = 0;
    for (long long offset : offsets)
        squares += (offset - mean) * (offset - mean);
    // The sums above are in microseconds; dividing by 1000 turns them into the milliseconds of
    // Figures.
    figures.meanOffsetMs = mean / 1000;
    figures.maxOffsetMs = maximum / 1000;
    figures.jitterMs = offsets.empty() ? 0 : std::sqrt(squares / offsets.size()) / 1000;
    // Divided by the wall time, not by the clip's length. 1.0 is one CPU fully busy, and the two
    // CPUs allow up to 2.0.
    figures.cpuPerSecond = cpu / played;
    std::printf("player: %zu of %d frames shown in %.1f s\n", log->shown(), kFrames, played);
    std::printf("player: %d frames read: decoding %.1f ms, conversion to BGRA and upload request %.1f ms per frame\n",
                decoded->frames(), decoded->msPerFrame(), uploaded->msPerFrame() - decoded->msPerFrame());
    return figures;
}

// One request over mpv's IPC socket; the reply line.
std::string askMpv(std::string const& socketPath, std::string const& request)
{
    // A new connection is made for each request, so no state is carried from one question to the
    // next. A failed connection gives an empty reply, as happens while mpv has not yet made its
    // socket.
    int const socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
    std::string reply;
    if (connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
    {
        // mpv takes a request as complete at the line break.
        std::string const line = request + "\n";
        if (write(socketFd, line.data(), line.size()) == static_cast<ssize_t>(line.size()))
        {
            char buffer[512];
            ssize_t const got = read(socketFd, buffer, sizeof(buffer) - 1);
            if (got > 0)
                reply.assign(buffer, static_cast<std::size_t>(got));
        }
    }
    close(socketFd);
    return reply;
}

double numberIn(std::string const& reply)
{
    // The 7 below is the length of the text searched for, so the number is read right after the
    // colon: {"data":0.012} gives 0.012. A reply without it, such as an empty one, gives NaN.
    auto const at = reply.find("\"data\":");
    return at == std::string::npos ? std::nan("") : std::atof(reply.c_str() + at + 7);
}

Figures playThroughMpv(std::string const& path, std::filesystem::path const& folder)
{
    std::string const socketPath = (folder / "mpv.sock").string();
    Figures figures;
    std::vector<double> avsync;
    int drops = -1;
    std::atomic<bool> ended{false};
    // The watcher asks mpv while this thread is blocked waiting for the child. It writes avsync
    // and drops without a lock, which works because they are read only after the join.
    std::thread watcher([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        while (!ended)
        {
            std::string const eof = askMpv(socketPath, R"({"command":["get_property","eof-reached"]})");
            // An empty reply before the first sample means that mpv is still starting; after one
            // it means that mpv has gone.
            if (eof.empty() && !avsync.empty())
                break;
            double const sync = numberIn(askMpv(socketPath, R"({"command":["get_property","avsync"]})"));
            // mpv reports seconds and Figures holds milliseconds. This samples about ten times a
            // second, whereas the player's own offsets are taken per frame.
            if (!std::isnan(sync))
                avsync.push_back(sync * 1000);
            if (eof.find("true") != std::string::npos)
            {
                // The drop count must be asked for before the quit, as mpv answers nothing
                // afterwards.
                drops = static_cast<int>(numberIn(askMpv(socketPath, R"({"command":["get_property","frame-drop-count"]})")));
                askMpv(socketPath, R"({"command":["quit"]})");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    auto const started = std::chrono::steady_clock::now();
    // --keep-open holds mpv at the end of the file, so that the watcher can still see the end and
    // fetch the drop count. In turn mpv leaves only because the watcher sends quit.
    double const cpu = childCpuSeconds({"taskset", "-c", "0,1", "mpv", "--no-config", "--really-quiet", "--vo=null", "--ao=null",
                                        "--keep-open=yes", "--input-ipc-server=" + socketPath, path});
    double const played = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Stops the watcher when mpv ended by itself or never started; without it the join could wait
    // forever.
    ended = true;
    watcher.join();
    figures.drops = drops;
    double sum = 0;
    for (double sync : avsync)
    {
        sum += sync;
        figures.maxOffsetMs = std::max(figures.maxOffsetMs, std::fabs(sync));
    }
    figures.meanOffsetMs = avsync.empty() ? 0 : sum / avsync.size();
    double squares = 0;
    for (double sync : avsync)
        squares += (sync - figures.meanOffsetMs) * (sync - figures.meanOffsetMs);
    figures.jitterMs = avsync.empty() ? 0 : std::sqrt(squares / avsync.size());
    figures.cpuPerSecond = cpu < 0 ? -1 : cpu / played;
    return figures;
}

double playThroughFfmpeg(std::string const& path)
{
    auto const started = std::chrono::steady_clock::now();
    // -re reads the file at its own frame rate, so the CPU time is spread over about 60 s, as in
    // the other two runs.
    double const cpu = childCpuSeconds({"taskset", "-c", "0,1", "ffmpeg", "-v", "error", "-nostdin", "-re", "-i", path, "-f", "null", "-"});
    double const played = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return cpu < 0 ? -1 : cpu / played;
}

bool mpvAvailable()
{
    return std::system("mpv --version > /dev/null 2>&1") == 0;
}

bool writeClip(std::string const& path)
{
    // 60 frames between key frames are 2 s at 30 frames per second. The path stands in single
    // quotes for the shell, so it must not contain one itself.
    std::string const command = "ffmpeg -v error -y -nostdin -f lavfi -i testsrc2=s=1920x1080:r=30:d=" + std::to_string(kSeconds) +
                                " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + std::to_string(kSeconds) +
                                " -ac 2 -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 -c:a aac -shortest '" + path + "'";
    return std::system(command.c_str()) == 0;
}

void printFigures(char const* who, Figures const& figures)
{
    std::printf("%-8s drops %4d   A/V offset mean %6.2f ms, max %6.2f ms   jitter %5.2f ms   CPU %.3f s per played s\n", who,
                figures.drops, figures.meanOffsetMs, figures.maxOffsetMs, figures.jitterMs, figures.cpuPerSecond);
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before everything else, so logging, Qt and the clip are set up only in the run that
    // has a display.
    if (needsVirtualDisplay())
        return runInsideVirtualDisplay(argc, argv);
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    CPU_SET(0, &cpus);
    CPU_SET(1, &cpus);
    // 0 means the calling thread. Threads and child processes created later inherit the setting,
    // so it must precede QApplication and the writing of the clip.
    sched_setaffinity(0, sizeof(cpus), &cpus);
    // Set before the audio device is created, because SDL reads the variable when it opens its
    // audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    useSoftwareOpenGl();
    google::InitGoogleLogging(argv[0]);
    QApplication application(argc, argv);

    // A writable array, because mkdtemp puts the chosen name in place of the X characters.
    char folderName[] = "/tmp/pelorin-bench-player-XXXXXX";
    if (!mkdtemp(folderName))
        return 1;
    std::filesystem::path const folder(folderName);
    std::string const path = (folder / "bench_1080p30.mp4").string();
    if (!writeClip(path))
    {
        std::fprintf(stderr, "the clip could not be written (Debian's ffmpeg)\n");
        return 1;
    }
    Figures const ours = playThroughThePlayer(path);
    printFigures("player", ours);
    std::printf("goals: no drops (%d), |A/V| at most 20 ms (max %.2f ms), jitter below 4 ms (%.2f ms)\n", ours.drops,
                ours.maxOffsetMs, ours.jitterMs);
    // Shows the player's figures before the next minute of playback, even when the output goes to
    // a pipe or a file.
    std::fflush(stdout);
    double const floor = playThroughFfmpeg(path);
    std::printf("ffmpeg -re to null: CPU %.3f s per played s (the floor: decoding alone)\n", floor);
    if (!mpvAvailable())
    {
        std::printf("mpv is not installed (Debian package mpv): no comparison with it\n");
    }
    else
    {
        Figures const mpv = playThroughMpv(path, folder);
        printFigures("mpv", mpv);
        // A failed mpv run has -1 here and gets no ratio.
        if (mpv.cpuPerSecond > 0)
            std::printf("CPU player / mpv: %.2f (%.3f s over %.3f s per played s; mpv draws nothing and plays no sound)\n",
                        ours.cpuPerSecond / mpv.cpuPerSecond, ours.cpuPerSecond, mpv.cpuPerSecond);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
