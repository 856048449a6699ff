// The AVCHD plug-in's costs, each beside a peer doing the same work in the same run:
// - a camcorder with 200 clips, from its mount to deviceArrived on the monitor's own one-second
//   poll (goal: at most 1.1 s), beside a plain walk of the volume listing the same clips;
// - the frames of a 10 s 1080i clip read through GetStreams beside the media core's decoding
//   stream on the same file (goal: at most 1.10x);
// - the detector's CPU time while idle for 2 s (goal: under 20 ms) and the time to stop it
//   (goal: at most 100 ms).
// Needs the ffmpeg command line for the clip. Prints, asserts nothing.

#include "CaptureDevices/CaptureDevice.h"
#include "DeviceMonitor/Implementation/DeviceMonitorImpl.h"
#include "DeviceMonitor/Implementation/linux/IUdevEvents.h"
#include "Utils/MediaFileReader.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/ClientAPI/OpenSource.h"

#include <QCoreApplication>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

using namespace Zanvel::CaptureUtil;
using namespace Zanvel::CaptureUtil::AVCHD;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Even, so that each side of the clip comparison goes first equally often: three times out of six.
int constexpr kClipRuns = 6;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One scripted USB camcorder: its add event, its partition, nothing else.
class BenchUdevEvents : public IUdevEvents
{
public:
    // Non-blocking, so that receive() with nothing waiting returns nullopt instead of hanging its
    // caller.
    BenchUdevEvents() { (void)!pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC); }
    ~BenchUdevEvents() override
    {
        close(m_pipe[0]);
        close(m_pipe[1]);
    }

    int fd() const override { return m_pipe[0]; }
    // Takes one event for each byte read from the pipe. plug() queues the event before it writes
    // the byte, so a byte that was read means the queue has an entry and front() is valid.
    std::optional<UdevDeviceInfo> receive() override
    {
        char byte;
        if (read(m_pipe[0], &byte, 1) != 1)
            return std::nullopt;
        std::lock_guard<std::mutex> lock(m_mutex);
        UdevDeviceInfo event = m_queue.front();
        m_queue.pop_front();
        return event;
    }
    // Nothing is present at the start: the camcorder becomes known only through plug().
    std::vector<UdevDeviceInfo> enumerateUsbDevices() override { return {}; }
    // Gives the same single partition for whatever device is asked about. Its numbers 8:17 must
    // match the mount line that benchArrival() writes, since that is what ties the partition to
    // the volume.
    std::vector<UdevDeviceInfo> partitionsBelow(std::string const&) override
    {
        UdevDeviceInfo partition;
        partition.subsystem = "block";
        partition.devtype = "partition";
        partition.major = 8;
        partition.minor = 17;
        partition.sysattrs["partition"] = "1";
        return {partition};
    }

    // Announces the camcorder. The queue is filled under the lock and the byte is written
    // afterwards; the other way round, a reader could wake up to an empty queue.
    void plug()
    {
        UdevDeviceInfo device;
        device.action = "add";
        device.subsystem = "usb";
        device.devtype = "usb_device";
        device.syspath = "/sys/devices/usb1/1-1";
        device.sysname = "1-1";
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(device);
        }
        char const byte = 1;
        (void)!write(m_pipe[1], &byte, 1);
    }

private:
    int m_pipe[2];
    std::mutex m_mutex;
    std::deque<UdevDeviceInfo> m_queue;
};

class ArrivalClock : public IDeviceMonitorObserver
{
public:
    // Notes how many clips the device lists and ends the event loop that benchArrival() is
    // running, so the time taken there covers this listing too.
    void deviceArrived(CaptureDevicePtr const& device) override
    {
        clips = static_cast<int>(device->GetAvailableSettings(1).size());
        QCoreApplication::quit();
    }
    void deviceLeft(CaptureDevicePtr const&) override {}
    // Stays -1 when no device arrived, which tells that case apart from a device with 0 clips.
    int clips = -1;
};

fs::path makeFolder()
{
    std::string folder = "/tmp/pelorin-bench-avchd-XXXXXX";
    // mkdtemp replaces the X characters in place, hence the string that can be modified. Without a
    // folder no measurement is possible, so the program ends.
    if (!mkdtemp(folder.data()))
        std::exit(1);
    return folder;
}

// Builds a volume with the AVCHD folder layout, times a plain walk of it, then lets a monitor find
// the same volume through scripted events and a mount table of its own.
void benchArrival(fs::path const& scratch)
{
    fs::path const volume = scratch / "volume";
    fs::path const stream = volume / "PRIVATE/AVCHD/BDMV/STREAM";
    fs::create_directories(stream);
    // The names run from 00000.MTS to 00199.MTS. The content is a few bytes of text, as only the
    // listing of the files is of interest here.
    for (int i = 0; i < 200; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d.MTS", i);
        std::ofstream(stream / name) << "clip";
    }
    fs::path const mountInfo = scratch / "mountinfo";
    // One line in the format of /proc/self/mountinfo: 8:17 is the device number that
    // partitionsBelow() reports, and the volume's path is the mount point.
    std::ofstream(mountInfo) << "90 1 8:17 / " << volume.string() << " rw - vfat /dev/sdb1 rw\n";

    Clock::time_point const walkStart = Clock::now();
    int walked = 0;
    for (fs::recursive_directory_iterator it(volume), end; it != end; ++it)
        walked += it->is_regular_file() && it->path().extension() == ".MTS";
    double const walk = secondsSince(walkStart);

    // The monitor takes ownership in the next statement. The plain pointer is kept to call plug()
    // later and is valid only as long as the monitor keeps the events.
    auto* events = new BenchUdevEvents;
    auto const monitor = DeviceMonitorImpl::Create(std::unique_ptr<IUdevEvents>(events), mountInfo.string());
    ArrivalClock arrival;
    monitor->RegisterEventHandler(&arrival);
    // The mount happens half-way through a poll interval, as it would for a user.
    Clock::time_point plugged;
    // Runs inside exec() below, so the captured locals are still alive. The clock starts just
    // before the event is sent.
    QTimer::singleShot(500, [events, &plugged] {
        plugged = Clock::now();
        events->plug();
    });
    // Ends the wait when no device arrives. The output then shows about 9.5 s, the 10 s less the
    // 0.5 s before the plug, with -1 clips.
    QTimer::singleShot(10000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    double const arrived = secondsSince(plugged);
    // The observer is declared after the monitor and so is destroyed first; it has to be
    // unregistered before that.
    monitor->UnregisterEventHandler(&arrival);

    std::printf("mount to deviceArrived, 200 clips: %.3f s with %d clips listed (goal: at most 1.1 s)\n", arrived,
                arrival.clips);
    std::printf("  peer, a plain walk listing the same volume: %.4f s for %d clips\n", walk, walked);
}

// Uses the mount table left by benchArrival(), so it has to run after it. plug() is not called on
// these events, so no device is announced during the two seconds.
void benchIdleDetector(fs::path const& scratch)
{
    fs::path const mountInfo = scratch / "mountinfo";
    auto monitor = DeviceMonitorImpl::Create(std::make_unique<BenchUdevEvents>(), mountInfo.string());
    // Keeps the work of starting up out of the measured span.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    rusage before;
    // RUSAGE_SELF adds up all threads of the process, so work done on a background thread is
    // counted as well.
    getrusage(RUSAGE_SELF, &before);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    rusage after;
    getrusage(RUSAGE_SELF, &after);
    // User and system time together in milliseconds: 1 s and 500000 us make 1500 ms.
    auto const cpuMs = [](rusage const& usage) {
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    };
    std::printf("idle detector over 2 s: %.1f ms CPU for the whole process (goal: under 20 ms)\n",
                cpuMs(after) - cpuMs(before));
    Clock::time_point const stop = Clock::now();
    monitor.reset();
    std::printf("stopping the monitor and its detector: %.1f ms (goal: at most 100 ms)\n", secondsSince(stop) * 1000);
}

// Reads to the end of the stream and drops each frame at once, so that both sides of the
// comparison do the same with what they decode.
int readAll(boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& stream)
{
    int frames = 0;
    while (stream->Read())
        ++frames;
    return frames;
}

// Opening the file is part of the measured time, as it is in readThroughTheMediaCore(). Returns -1
// instead of a frame count when the streams cannot be had.
int readThroughGetStreams(std::string const& path)
{
    // Constant, so the reading is not cancelled from here.
    std::atomic<TaskState::Values> const running{TaskState::Running};
    VideoSplitterPtr video;
    if (!GetStreams(path, nullptr, &video, nullptr, running))
        return -1;
    return readAll(video->GetStream("bench", nullptr));
}

int readThroughTheMediaCore(std::string const& path)
{
    auto const source = Zanvel::ClientAPI::OpenSource(path);
    Zanvel::Core::CoreManager* const core = Zanvel::Core::CoreManager::Instance();
    // Stream 0 is the video because the ffmpeg command maps the picture before the sound.
    auto const decoder = core->GetCodecFactory()->CreateVideoDecoder(source->GetStream(0));
    return readAll(core->GetFilterFactory()->CreateVideoFilterStream(decoder, Zanvel::Proc::ImplNames::DEFAULT));
}

void benchClipFrames(fs::path const& scratch)
{
    std::string const clip = (scratch / "00000.MTS").string();
    // Interlaced H.264, top field first, with AC-3 sound, in a transport stream with the 192-byte
    // packets of AVCHD. Ten seconds at 30000/1001 make about 300 frames.
    std::string const command =
        "ffmpeg -v error -y -nostdin -f lavfi -i testsrc2=s=1920x1080:r=30000/1001 -f lavfi -i sine=sample_rate=48000 "
        "-t 10 -map 0:v -map 1:a -c:v libx264 -preset veryfast -b:v 8M -pix_fmt yuv420p -flags +ildct+ilme "
        "-x264opts tff=1 -c:a ac3 -f mpegts -mpegts_m2ts_mode 1 " + clip;
    if (std::system(command.c_str()) != 0) {
        std::printf("clip frames: ffmpeg could not write the clip\n");
        return;
    }
    // Larger than any real run, so the first time measured replaces it.
    double plugin = 1e9;
    double core = 1e9;
    int pluginFrames = 0;
    int coreFrames = 0;
    // Runs alternate, the first side changing each time, and each side keeps its best time, so
    // that both meet the same load of the machine.
    for (int run = 0; run < kClipRuns; ++run) {
        // Even runs give {true, false}, the plug-in first; odd runs give {false, true}, the media
        // core first.
        for (bool pluginSide : {run % 2 == 0, run % 2 != 0}) {
            Clock::time_point const start = Clock::now();
            if (pluginSide) {
                pluginFrames = readThroughGetStreams(clip);
                plugin = std::min(plugin, secondsSince(start));
            } else {
                coreFrames = readThroughTheMediaCore(clip);
                core = std::min(core, secondsSince(start));
            }
        }
    }
    std::printf("10 s 1080i clip through GetStreams: %d frames in %.3f s\n", pluginFrames, plugin);
    std::printf("  peer, the media core's decoding stream: %d frames in %.3f s\n", coreFrames, core);
    // A ratio of times, so above 1 the plug-in is slower: 2.2 s beside 2.0 s gives 1.10, just
    // within the goal.
    std::printf("  ratio GetStreams / media core: %.3f (goal: at most 1.10), best of %d runs each\n", plugin / core,
                kClipRuns);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before benchArrival() starts its timers and the event loop.
    QCoreApplication application(argc, argv);
    fs::path const scratch = makeFolder();
    benchArrival(scratch);
    benchIdleDetector(scratch);
    benchClipFrames(scratch);
    fs::remove_all(scratch);
    return 0;
}
