/*
 * Runs a private pulseaudio as a child process and talks to it through pactl. Starting writes a
 * script, points the environment at a temporary folder, launches the daemon and polls it until it
 * answers. The environment comes before the launch because the daemon inherits it, as does each
 * later pactl. Starting and stopping share one static holder, where null means that no server is
 * held.
 */
#include "PulseServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <signal.h>
#include <sys/prctl.h>

namespace PulseServer {

namespace {

// The server goes with the test program, also when the program is killed.
class ServerProcess : public QProcess
{
protected:
    // Runs in the forked child before the server program is loaded, so the setting applies to the
    // server and not to the tests.
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }
};

struct Running
{
    // Declared before the process and so destroyed after it: the folder is removed once the daemon
    // is gone.
    QTemporaryDir folder;
    ServerProcess daemon;
};

std::unique_ptr<Running>& running()
{
    static std::unique_ptr<Running> server;
    return server;
}

QString script(QString const& socket)
{
    return QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                          "load-module module-null-sink sink_name=speakers\n"
                          "load-module module-sine-source source_name=tone frequency=440 rate=44100\n")
        .arg(socket);
}

} // namespace

bool start(QString& error)
{
    if (running())
        return true;
    auto server = std::make_unique<Running>();
    if (!server->folder.isValid())
    {
        error = QStringLiteral("No private runtime folder for the sound server");
        return false;
    }
    QString const root = server->folder.path();
    QString const socket = root + QStringLiteral("/native");
    QFile file(root + QStringLiteral("/test.pa"));
    if (!file.open(QIODevice::WriteOnly) || file.write(script(socket).toUtf8()) < 0)
    {
        error = QStringLiteral("Can not write the sound server's script");
        return false;
    }
    // Closing flushes the script, which the daemon reads from disk.
    file.close();
    QDir(root).mkpath(QStringLiteral("pulse"));
    qputenv("XDG_RUNTIME_DIR", root.toUtf8());
    qputenv("PULSE_RUNTIME_PATH", (root + QStringLiteral("/pulse")).toUtf8());
    qputenv("PULSE_STATE_PATH", (root + QStringLiteral("/state")).toUtf8());
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket).toUtf8());
    qputenv("PULSE_COOKIE", (root + QStringLiteral("/cookie")).toUtf8());
    server->daemon.setStandardOutputFile(QProcess::nullDevice());
    server->daemon.setStandardErrorFile(root + QStringLiteral("/server.log"));
    // Staying in the foreground keeps the daemon a direct child, so its state can be read and it
    // can be terminated. The idle time of -1 keeps it alive without clients, and -n skips the
    // default script, leaving only the modules loaded above.
    server->daemon.start(QStringLiteral("pulseaudio"),
                         {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                          QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                          QStringLiteral("--log-level=error"), QStringLiteral("-F"), file.fileName()});
    if (!server->daemon.waitForStarted(10000))
    {
        error = QStringLiteral("The sound server does not start: ") + server->daemon.errorString();
        return false;
    }
    // Handed over before the polling, because the loop and stop() reach the server through the
    // holder.
    running() = std::move(server);
    // The server is up once its socket answers.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        // Looking for the socket file first saves launching pactl too early. The pauses add up to
        // 10 seconds, 200 times 50 ms, plus the time pactl takes.
        if (QFileInfo::exists(socket) && !control({QStringLiteral("info")}).isEmpty())
            return true;
        // A daemon that has already exited will not answer, so the wait ends early.
        if (running()->daemon.state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    error = QStringLiteral("The sound server does not answer on ") + socket;
    stop();
    return false;
}

void stop()
{
    std::unique_ptr<Running>& server = running();
    if (!server)
        return;
    server->daemon.terminate();
    if (!server->daemon.waitForFinished(5000))
        server->daemon.kill();
    // Collects the process after a kill; if it has already finished, this returns at once.
    server->daemon.waitForFinished(5000);
    server.reset();
}

QString control(QStringList const& arguments)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), arguments);
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
        return {};
    QString const output = QString::fromUtf8(pactl.readAllStandardOutput());
    // A command may succeed without printing anything. The single space keeps that apart from the
    // empty string, which means failure.
    return output.isEmpty() ? QStringLiteral(" ") : output;
}

QStringList recordingStreams()
{
    QStringList streams;
    for (QString const& line : control({QStringLiteral("list"), QStringLiteral("source-outputs")}).split('\n'))
    {
        QString const trimmed = line.trimmed();
        // The prefix is 13 characters long, so a line ending in "Input peak" with its quotes
        // yields exactly that quoted name. A failed pactl call leaves one empty line, and so an
        // empty list.
        if (trimmed.startsWith(QStringLiteral("media.name = ")))
            streams << trimmed.mid(13);
    }
    return streams;
}

} // namespace PulseServer
