// How fast the installed program comes up: from exec to its first mapped window and to the
// moment its window is ready, and its memory and threads 5 s later, beside Debian's shotcut
// started the same way in the same run (its first mapped window). Each program runs on a
// virtual X display of its own, with a private HOME.
//
//   bench_startup [path of the installed Pelorin]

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

#include <cstdio>
#include <optional>

namespace {

constexpr int timeoutMs = 60000;
constexpr int idleMs = 5000;

struct Figures
{
    double mappedMs = -1;
    double readyMs = -1;
    long residentKb = -1;
    int threads = -1;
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

// Starts the program on its own display and measures it; `readyLine` is what it prints on
// stderr once its window is ready (empty: the first map counts as ready).
std::optional<Figures> measure(QString const& program, QStringList const& arguments, int displayNumber,
                               QByteArray const& readyLine)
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
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs))
        return std::nullopt;
    Figures figures;
    if (!display.waitForMap(clock))
        return std::nullopt;
    figures.mappedMs = double(clock.nsecsElapsed()) / 1e6;
    QByteArray errors;
    while (!readyLine.isEmpty() && figures.readyMs < 0 && clock.elapsed() < timeoutMs)
    {
        process.waitForReadyRead(10);
        errors += process.readAllStandardError();
        if (errors.contains(readyLine))
            figures.readyMs = double(clock.nsecsElapsed()) / 1e6;
    }
    if (readyLine.isEmpty())
        figures.readyMs = figures.mappedMs;
    QThread::msleep(idleMs);
    readUsage(process.processId(), figures);
    process.kill();
    process.waitForFinished(5000);
    return figures;
}

void print(char const* name, std::optional<Figures> const& figures)
{
    if (!figures)
    {
        std::printf("%-10s did not come up\n", name);
        return;
    }
    std::printf("%-10s first window %8.1f ms   ready %8.1f ms   resident %8.1f MiB   threads %3d\n", name,
                figures->mappedMs, figures->readyMs, figures->residentKb / 1024.0, figures->threads);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QString const pelorin = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStandardPaths::findExecutable("Pelorin");
    QString const peer = QStandardPaths::findExecutable(QStringLiteral("shotcut"));
    if (pelorin.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
    {
        std::printf("needs the installed Pelorin (argument or PATH) and Xvfb\n");
        return 1;
    }
    // One warm-up start each fills the file cache, so both measured starts read from memory.
    measure(pelorin, {}, 91, "window ready");
    auto const ours = measure(pelorin, {}, 92, "window ready");
    std::optional<Figures> theirs;
    if (!peer.isEmpty())
    {
        measure(peer, {}, 93, {});
        theirs = measure(peer, {}, 94, {});
    }
    print("Pelorin", ours);
    print("shotcut", theirs);
    if (!ours || !theirs)
    {
        std::printf("shotcut is not installed (apt-get install shotcut): no ratios\n");
        return ours ? 0 : 1;
    }
    std::printf("first window  %.2fx shotcut's (goal at most 0.70x)\n", ours->mappedMs / theirs->mappedMs);
    std::printf("idle memory   %.2fx shotcut's (goal at most 0.70x)\n",
                double(ours->residentKb) / double(theirs->residentKb));
    std::printf("threads       %d beside shotcut's %d (goal at most shotcut's)\n", ours->threads, theirs->threads);
    return 0;
}
