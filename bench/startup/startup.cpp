// How fast the installed program comes up: from exec to its first mapped window and to the
// moment its window is ready, and its memory and threads 5 s later, beside Debian's shotcut
// started the same way in the same run (its first mapped window). Each program runs on a
// virtual X display of its own, with a private HOME; the two programs take turns, and each
// figure is the mean of the runs with their range. Then the program opens a project of 1000
// clips, photos and clips made by ffmpeg, named on its command line: the time from the start
// of the open to the timeline painted with the project.
//
//   bench_startup [path of the installed Pelorin] [runs, 5 when not given]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/select.h>

// After Qt: Xlib defines names that Qt uses.
#include <X11/Xlib.h>

#include "LargeProject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <vector>

namespace {

constexpr int timeoutMs = 60000;
constexpr int idleMs = 5000;
constexpr int largeProjectClips = 1000;

// What the program prints on stderr when its window is ready, when it starts to open the
// project named on its command line and when the timeline has painted the opened project.
QByteArray const readyLine = "window ready";
QByteArray const openingLine = "Opening the project named on the command line";
QByteArray const paintedLine = "timeline painted";

struct Figures
{
    double mappedMs = -1;
    // When each awaited line came, in their order.
    std::vector<double> linesMs;
    long residentKb = -1;
    int threads = -1;
};

// How a program is started and what is awaited.
struct Start
{
    QString program;
    QStringList arguments;
    // Lines awaited on stderr after the first map, in order; none for the peer.
    QList<QByteArray> lines;
    // Memory and threads are read after the idle time.
    bool idle = true;
};

// A virtual X display that lives as long as the object.
class Display
{
public:
    explicit Display(int number)
        : name(QStringLiteral(":%1").arg(number))
    {
        server.start(QStringLiteral("Xvfb"), {name, QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
        for (int i = 0; i < 100 && connection == nullptr; ++i)
        {
            QThread::msleep(50);
            connection = XOpenDisplay(name.toLatin1().constData());
        }
        if (connection != nullptr)
            XSelectInput(connection, DefaultRootWindow(connection), SubstructureNotifyMask);
    }

    ~Display()
    {
        if (connection != nullptr)
            XCloseDisplay(connection);
        server.terminate();
        server.waitForFinished(5000);
    }

    // Waits for the first top-level window to be mapped; false after the timeout.
    bool waitForMap(QElapsedTimer const& clock)
    {
        while (clock.elapsed() < timeoutMs)
        {
            while (XPending(connection) > 0)
            {
                XEvent event;
                XNextEvent(connection, &event);
                if (event.type == MapNotify)
                    return true;
            }
            int const socket = ConnectionNumber(connection);
            fd_set read;
            FD_ZERO(&read);
            FD_SET(socket, &read);
            timeval wait{0, 2000};
            select(socket + 1, &read, nullptr, nullptr, &wait);
        }
        return false;
    }

    QString name;
    QProcess server;
    ::Display* connection = nullptr;
};

void readUsage(qint64 pid, Figures& figures)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (QByteArray const& line : status.readAll().split('\n'))
    {
        if (line.startsWith("VmRSS:"))
            figures.residentKb = line.mid(6).trimmed().split(' ').value(0).toLong();
        else if (line.startsWith("Threads:"))
            figures.threads = line.mid(8).trimmed().toInt();
    }
}

// Starts the program on its own display and measures it.
std::optional<Figures> measure(Start const& start, int displayNumber)
{
    Display display(displayNumber);
    if (display.connection == nullptr)
        return std::nullopt;
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name);
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    // A runtime folder of its own: the single-instance guard keeps its lock there, and another
    // copy of the program running on the machine would otherwise make the start wait for it.
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The start dialog would wait for a person: the window is ready once the new project is.
    QDir().mkpath(home.path() + QStringLiteral("/config/Zanvel"));
    QFile settings(home.path() + QStringLiteral("/config/Zanvel/PelorinEditor.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[General]\ndontShowNewProjectDialog=true\n");
    settings.close();
    QProcess process;
    // Whatever way the measurement ends, the program ends with it.
    struct Ender
    {
        ~Ender()
        {
            process.kill();
            process.waitForFinished(5000);
        }
        QProcess& process;
    } const ender{process};
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(start.program, start.arguments);
    if (!process.waitForStarted(timeoutMs))
        return std::nullopt;
    Figures figures;
    if (!display.waitForMap(clock))
        return std::nullopt;
    figures.mappedMs = double(clock.nsecsElapsed()) / 1e6;
    QByteArray errors;
    for (QByteArray const& line : start.lines)
    {
        while (!errors.contains(line) && clock.elapsed() < timeoutMs)
        {
            process.waitForReadyRead(10);
            errors += process.readAllStandardError();
        }
        if (!errors.contains(line))
            return std::nullopt;
        figures.linesMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        errors = errors.mid(errors.indexOf(line) + line.size());
    }
    if (start.idle)
    {
        QThread::msleep(idleMs);
        readUsage(process.processId(), figures);
    }
    return figures;
}

// Mean and range of one figure over the runs.
struct Spread
{
    explicit Spread(std::vector<double> values)
    {
        if (values.empty())
            return;
        mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
        auto const [low, high] = std::minmax_element(values.begin(), values.end());
        least = *low;
        most = *high;
    }

    double mean = -1;
    double least = -1;
    double most = -1;
};

template <class Pick>
Spread spreadOf(std::vector<Figures> const& runs, Pick pick)
{
    std::vector<double> values;
    for (Figures const& figures : runs)
        values.push_back(pick(figures));
    return Spread(values);
}

void printSpread(char const* what, Spread const& spread, char const* unit)
{
    std::printf("  %-14s %8.1f %s  (%.1f to %.1f)\n", what, spread.mean, unit, spread.least, spread.most);
}

void print(char const* name, std::vector<Figures> const& runs)
{
    if (runs.empty())
    {
        std::printf("%s did not come up\n", name);
        return;
    }
    std::printf("%s, %zu runs:\n", name, runs.size());
    printSpread("first window", spreadOf(runs, [](Figures const& f) { return f.mappedMs; }), "ms");
    if (!runs.front().linesMs.empty())
        printSpread("ready", spreadOf(runs, [](Figures const& f) { return f.linesMs.front(); }), "ms");
    printSpread("resident", spreadOf(runs, [](Figures const& f) { return f.residentKb / 1024.0; }), "MiB");
    printSpread("threads", spreadOf(runs, [](Figures const& f) { return double(f.threads); }), "");
}

// The program and the peer take turns, after one warm-up start each that fills the file cache,
// so that every measured start reads from memory and both see the same machine.
void compareStarts(Start const& ours, Start const& peer, int runs)
{
    std::vector<Figures> oursRuns;
    std::vector<Figures> peerRuns;
    measure(ours, 91);
    if (!peer.program.isEmpty())
        measure(peer, 92);
    for (int run = 0; run < runs; ++run)
    {
        if (auto figures = measure(ours, 93))
            oursRuns.push_back(*figures);
        if (peer.program.isEmpty())
            continue;
        if (auto figures = measure(peer, 94))
            peerRuns.push_back(*figures);
    }
    print("Pelorin", oursRuns);
    if (peer.program.isEmpty())
    {
        std::printf("shotcut is not installed (apt-get install shotcut): no ratios\n");
        return;
    }
    print("shotcut", peerRuns);
    if (oursRuns.empty() || peerRuns.empty())
        return;
    auto const mean = [](std::vector<Figures> const& of, auto pick) { return spreadOf(of, pick).mean; };
    auto const mapped = [](Figures const& f) { return f.mappedMs; };
    auto const resident = [](Figures const& f) { return double(f.residentKb); };
    auto const threads = [](Figures const& f) { return double(f.threads); };
    std::printf("first window  %.2fx shotcut's (goal at most 0.70x)\n", mean(oursRuns, mapped) / mean(peerRuns, mapped));
    std::printf("idle memory   %.2fx shotcut's (goal at most 0.70x)\n",
                mean(oursRuns, resident) / mean(peerRuns, resident));
    std::printf("threads       %.1f beside shotcut's %.1f (goal at most shotcut's)\n", mean(oursRuns, threads),
                mean(peerRuns, threads));
}

// From the start of the open to the timeline painted with the project.
void openLargeProject(QString const& pelorin, int runs)
{
    QTemporaryDir folder;
    QString const project = makeLargeProject(folder.path(), largeProjectClips);
    if (project.isEmpty())
        return;
    Start const start{pelorin, {project}, {openingLine, paintedLine}, false};
    measure(start, 95);
    std::vector<double> opens;
    for (int run = 0; run < runs; ++run)
    {
        if (auto figures = measure(start, 95))
            opens.push_back(figures->linesMs[1] - figures->linesMs[0]);
    }
    if (opens.empty())
    {
        std::printf("the program did not open the project of %d clips\n", largeProjectClips);
        return;
    }
    std::printf("opening %d clips, %zu runs:\n", largeProjectClips, opens.size());
    Spread const spread(opens);
    printSpread("to painted", spread, "ms");
    std::printf("open of %d clips %.0f ms (goal under 1500 ms)\n", largeProjectClips, spread.mean);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QString const pelorin = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStandardPaths::findExecutable("Pelorin");
    int const runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QString const peer = QStandardPaths::findExecutable(QStringLiteral("shotcut"));
    if (pelorin.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
    {
        std::printf("needs the installed Pelorin (argument or PATH) and Xvfb\n");
        return 1;
    }
    compareStarts(Start{pelorin, {}, {readyLine}}, Start{peer, {}, {}}, runs);
    openLargeProject(pelorin, runs);
    return 0;
}
