// How long a seek takes to reach the screen: the play-head marker of a playback record is
// moved, and the time until the frame at the new position has been drawn into the OpenGL
// window is taken, with the record standing still and while it plays. mpv does exact seeks to
// the same times of the same 1080p file over its IPC socket, drawing into an X11 window (its
// OpenGL output does not start under the virtual display), and its "playback-restart" event
// marks the frame on screen. Goal: ours at most 1.5 times mpv's.

#include "Median.h"
#include "VirtualDisplay.h"

#include "BenchMedia.h"

#include "Composition/MarkerView.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Connection/Synchronizer.h"
#include "Connection/View.h"
#include "Core/ExecutorFactory.h"
#include "Device/View.h"
#include "Media/Video.h"
#include "Playback/Controller.h"
#include "Playback/ControllerEngine.h"
#include "Stream/View.h"
#include "Task/Controller.h"

#include "Zanvel/Player/VideoPlaybackOpenglWindow.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/RefCountImpl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <glog/logging.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

long long constexpr kFrameUs = 40000;
// While playing, a frame up to this far after the target shows the seek: ten frames, far less
// than any target lies from the one before.
long long constexpr kPlayingSlackUs = 10 * kFrameUs;
// Seek targets in milliseconds, none of them within half a second of the one before; while
// playing, early enough that the file does not run out between two seeks.
std::vector<long long> const kStoppedTargets = {3200, 1100, 2600, 700, 3600, 1900, 300, 2900};
std::vector<long long> const kPlayingTargets = {1200, 300, 1700, 700, 1500, 100, 1900, 900};

bool pumpUntil(std::function<bool()> const& done, int limitMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done())
    {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Passes frames on to the window and keeps the time of the frame the window drew last: the
// frame handed over last before a draw began is the one that draw puts on screen.
class FrameSpy : public Zanvel::RefCounted<Zanvel::Player::IVideoRenderer>
{
public:
    explicit FrameSpy(Zanvel::Player::VideoPlaybackOpenglWindow& target) : window(target) {}

    void DisplayImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame) override
    {
        if (frame)
        {
            std::lock_guard<std::mutex> lock(mutex);
            handedTime = frame->GetTime();
        }
        window.DisplayImage(std::move(frame));
    }

    // Whether the frame on screen starts from one frame before `timeUs` to `slackUs` after it.
    bool shows(long long timeUs, long long slackUs) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return shownTime > timeUs - kFrameUs && shownTime < timeUs + slackUs;
    }

    void drawBegins()
    {
        std::lock_guard<std::mutex> lock(mutex);
        drawingTime = handedTime;
    }
    void drawEnds()
    {
        std::lock_guard<std::mutex> lock(mutex);
        shownTime = drawingTime;
    }
    void DisplayOverlayImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame, AlignmentFlag alignment) override
    {
        window.DisplayOverlayImage(std::move(frame), alignment);
    }
    void PrepareForRender(unsigned int width, unsigned int height) override { window.PrepareForRender(width, height); }

    long long shown() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return shownTime;
    }

private:
    Zanvel::Player::VideoPlaybackOpenglWindow& window;
    mutable std::mutex mutex;
    // Guarded by mutex: handed over on the player's threads, drawn on the GUI thread.
    long long handedTime = -1;
    long long drawingTime = -1;
    long long shownTime = -1;
};

// The file's decoded video for the one identity it serves.
class FileVideo : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    FileVideo(Media::Video const* served, std::string file)
        : Message::Details::Agent("FileVideo"), identity(served), path(std::move(file))
    {
        owner.adder.subscribe(nullptr);
    }

protected:
    void addRequested(StreamObject* request) override
    {
        if (request->source != identity)
            return;
        request->impl = Zanvel::Proc::DecodingStreamVideo::Open(path, 0);
        request->isAvailable = true;
        Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>::addRequested(request);
    }

private:
    Media::Video const* identity;
    std::string path;
};

// The composition side: the play-head marker on a 4 s range, moved by the user.
class PlayHead : public Composition::MarkerView
{
public:
    PlayHead() : Message::Details::Agent("PlayHead")
    {
        range.to = 4000;
        composition.range = &range;
        marker.parent = &composition;
        doAdd(&marker, true);
    }
    ~PlayHead() override { doRemove(&marker); }

    void seek(long long position)
    {
        SetterChain chain(*this, &marker);
        chain->position = position;
        chain->user = true;
    }

    Composition::Range range;
    Composition::Object composition;
    Composition::Marker marker;
};

// The widgets: the playback record, its video output and the output's renderer.
class Player
    : public Playback::View
    , public Device::VideoOutputView
    , public Connection::View<Device::VideoOutput, Zanvel::Player::IVideoRenderer>
{
public:
    Player() : Message::Details::Agent("Player") {}

    void start(Media::Video const* video, Composition::Marker const* marker, Zanvel::Player::IVideoRenderer* renderer)
    {
        record.video = video;
        record.position = marker;
        record.state = Playback::Object::Stop;
        Message::View<Playback::Object>::doAdd(&record, false);
        output.playback = &record;
        Device::VideoOutputView::doAdd(&output, true);
        addConnection(&output, renderer);
    }

    void stop()
    {
        Message::View<Playback::Object>::doRemove(&record);
    }

    void setState(std::int32_t state)
    {
        Message::View<Playback::Object>::SetterChain chain(*this, &record);
        chain->state = state;
    }

    Playback::Object record;
    Device::VideoOutput output;
};

struct Seeks
{
    std::vector<double> stoppedMs;
    std::vector<double> playingMs;
};

Seeks seekThroughTheController(std::string const& path)
{
    Seeks seeks;
    Connection::Synchronizer synchronizer;
    Core::ExecutorFactory executors;
    Task::Controller tasks;
    Media::Video video;
    video.width = 1920;
    video.height = 1080;
    FileVideo file(&video, path);
    PlayHead playHead;
    Zanvel::Player::VideoPlaybackOpenglWindow window;
    window.resize(640, 360);
    window.show();
    // Frames from the player are drawn, and counted, on the OpenGL manager's thread.
    std::atomic<int> drawn{0};
    boost::intrusive_ptr<FrameSpy> spy(new FrameSpy(window));
    QObject::connect(&window, &Zanvel::Player::VideoPlaybackOpenglWindow::imageDrawBegin, [&] { spy->drawBegins(); });
    QObject::connect(&window, &Zanvel::Player::VideoPlaybackOpenglWindow::imageDrawEnd, [&] {
        ++drawn;
        spy->drawEnds();
    });
    Player player;
    bool idle = false;
    {
        Playback::Controller controller(&executors, &executors, &executors);
        QObject::connect(&controller, &Playback::Controller::isIdle, [&] { idle = true; });
        pumpUntil([&] { return window.isExposed() && drawn > 0; });
        player.start(&video, &playHead.marker, spy.get());
        auto const standsStill = [&] {
            Playback::Controller::Engine* const engine = controller.engineOf(&player.record);
            return engine != nullptr && engine->state == Playback::Controller::Engine::streamsReleased && !player.record.isBusy;
        };
        pumpUntil(standsStill);
        // Stopped, the frame at the target is the one to show; playing, the frames after it
        // follow every 40 ms, and the first of them to reach the screen ends the seek.
        auto const measure = [&](long long target, long long slackUs, std::vector<double>& into) {
            QElapsedTimer clock;
            clock.start();
            playHead.seek(target);
            bool const shown = pumpUntil([&] { return spy->shows(target * 1000, slackUs); }, 5000);
            if (shown)
                into.push_back(clock.nsecsElapsed() / 1e6);
            else
                std::printf("controller: no frame at %lld ms on screen (frame on screen %lld us)\n", target,
                            spy->shown());
        };
        for (long long target : kStoppedTargets)
        {
            measure(target, kFrameUs, seeks.stoppedMs);
            pumpUntil(standsStill);
        }
        playHead.seek(0);
        pumpUntil(standsStill);
        player.setState(Playback::Object::Play);
        pumpUntil([&] {
            Playback::Controller::Engine* const engine = controller.engineOf(&player.record);
            return engine != nullptr && engine->state == Playback::Controller::Engine::playing && !player.record.isBusy;
        });
        for (long long target : kPlayingTargets)
        {
            if (player.record.state != Playback::Object::Play)
                player.setState(Playback::Object::Play);
            measure(target, kPlayingSlackUs, seeks.playingMs);
        }
        player.stop();
        pumpUntil([&] { return idle; });
    }
    return seeks;
}

// A line-oriented connection to mpv's IPC socket.
class MpvSocket
{
public:
    explicit MpvSocket(std::string const& path)
    {
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~MpvSocket() { close(fd); }

    bool send(std::string const& request)
    {
        std::string const line = request + "\n";
        return write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }

    // Reads until a line holds `text`; false after `limitMs`.
    bool waitFor(std::string const& text, int limitMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < limitMs)
        {
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos)
            {
                std::string const line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line.find(text) != std::string::npos)
                    return true;
            }
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 50) > 0)
            {
                char buffer[4096];
                ssize_t const got = read(fd, buffer, sizeof(buffer));
                if (got <= 0)
                    return false;
                pending.append(buffer, static_cast<std::size_t>(got));
            }
        }
        return false;
    }

    bool connected = false;

private:
    int fd = -1;
    std::string pending;
};

Seeks seekThroughMpv(std::string const& path, std::filesystem::path const& folder)
{
    Seeks seeks;
    std::string const socketPath = (folder / "mpv.sock").string();
    QProcess mpv;
    mpv.start("mpv", {"--no-config", "--really-quiet", "--vo=x11", "--ao=null", "--pause", "--keep-open=always",
                      "--hr-seek=yes", "--geometry=640x360", "--input-ipc-server=" + QString::fromStdString(socketPath),
                      QString::fromStdString(path)});
    if (!mpv.waitForStarted())
        return seeks;
    std::unique_ptr<MpvSocket> socket;
    pumpUntil([&] {
        socket = std::make_unique<MpvSocket>(socketPath);
        return socket->connected;
    });
    if (!socket->connected)
        return seeks;
    socket->waitFor("\"playback-restart\"", 5000);
    auto const measure = [&](long long target, std::vector<double>& into) {
        QElapsedTimer clock;
        clock.start();
        socket->send(R"({"command":["seek",)" + std::to_string(target / 1000.0) + R"(,"absolute+exact"]})");
        if (socket->waitFor("\"playback-restart\""))
            into.push_back(clock.nsecsElapsed() / 1e6);
    };
    for (long long target : kStoppedTargets)
        measure(target, seeks.stoppedMs);
    socket->send(R"({"command":["set_property","pause",false]})");
    for (long long target : kPlayingTargets)
        measure(target, seeks.playingMs);
    socket->send(R"({"command":["quit"]})");
    mpv.waitForFinished(5000);
    if (seeks.stoppedMs.empty())
        std::printf("mpv gave no seek: %s\n", mpv.readAllStandardError().constData());
    return seeks;
}

void printSide(char const* state, Seeks const& ours, Seeks const& mpv, bool playing)
{
    std::vector<double> const& mine = playing ? ours.playingMs : ours.stoppedMs;
    std::vector<double> const& theirs = playing ? mpv.playingMs : mpv.stoppedMs;
    double const ourMedian = Bench::median(mine);
    double const mpvMedian = Bench::median(theirs);
    std::printf("%-8s controller: %zu seeks, median %7.1f ms   mpv: %zu seeks, median %7.1f ms   ratio %.2f (goal <= 1.5)\n",
                state, mine.size(), ourMedian, theirs.size(), mpvMedian, ourMedian / mpvMedian);
}

} // namespace

int main(int argc, char** argv)
{
    if (needsVirtualDisplay())
        return runInsideVirtualDisplay(argc, argv);
    // A closed mpv socket is a failed request, not the end of the run.
    signal(SIGPIPE, SIG_IGN);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    useSoftwareOpenGl();
    google::InitGoogleLogging(argv[0]);
    QApplication application(argc, argv);
    auto const folder = Bench::makeScratchFolder("playback-seek");
    if (!folder)
        return 1;
    std::string const path = Bench::write1080pVideo(*folder, 25, 100);
    Seeks const ours = seekThroughTheController(path);
    Seeks const mpv = seekThroughMpv(path, *folder);
    std::printf("seeks to %zu times of a 4 s 1920x1080 file at 25 fps, frame on screen\n", kStoppedTargets.size());
    printSide("stopped", ours, mpv, false);
    printSide("playing", ours, mpv, true);
    std::filesystem::remove_all(*folder);
    return 0;
}
