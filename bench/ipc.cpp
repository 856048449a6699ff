// Round trips of "<START_FROM:x>" between this process and an echoing peer process over the bus,
// after the hold that follows connecting, beside a bare local-socket echo of the same packet
// bytes between the same two processes. Prints the round trips, how many 20 ms poll periods a
// bus round trip waited, and the processing per packet as CPU time of both processes, beside
// the bare echo's.
//
//   bench_ipc                      runs the benchmark
//   bench_ipc --bus-echo <context> the bus peer: answers every message to its sender
//   bench_ipc --raw-echo <socket>  the bare peer: writes back whatever it reads

#include "Bazaar.h"
#include "Packet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <boost/make_shared.hpp>

#include <glog/logging.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include <unistd.h>

using namespace Zanvel::Bazaar;

namespace {

constexpr int roundTrips = 60;
constexpr int stretches = 6;
constexpr double pollPeriodMs = 20.0;
QByteArray const command("<START_FROM:x>");

// CPU seconds of a process's main thread (the bus runs there), in nanoseconds' resolution.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return stat.readAll().split(' ').value(0).toDouble() / 1e9;
}

double cpuOfBoth(QProcess const& peer)
{
    return cpuSeconds(QCoreApplication::applicationPid()) + cpuSeconds(peer.processId());
}

class Echo : public Listener
{
public:
    explicit Echo(Context*& context)
        : context_(context)
    {
    }
    void OnMessage(QString const& sender, QByteArray const& data) override { context_->Say(sender, data); }

private:
    Context*& context_;
};

int runBusEcho(QString const& contextName)
{
    Context* context = nullptr;
    auto const echo = boost::make_shared<Echo>(context);
    Context own(contextName, QStringLiteral("Echo"), echo, 0);
    context = &own;
    return QCoreApplication::exec();
}

// Driven by the event loop, as the bus is.
int runRawEcho(QString const& path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(3000))
        return 1;
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] {
        socket.write(socket.readAll());
        socket.flush();
    });
    QObject::connect(&socket, &QLocalSocket::disconnected, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

class Reply : public Listener
{
public:
    void OnMessage(QString const&, QByteArray const&) override { ++replies; }
    int replies = 0;
};

struct Figures
{
    std::vector<double> roundTripMs;
    double cpuPerRoundTrip = 0;

    double median() const
    {
        std::vector<double> sorted = roundTripMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double mean() const { return std::accumulate(roundTripMs.begin(), roundTripMs.end(), 0.0) / roundTripMs.size(); }
    double max() const { return *std::max_element(roundTripMs.begin(), roundTripMs.end()); }
};

Figures measureBus(QString const& program)
{
    QString const contextName = QStringLiteral("bench");
    auto const reply = boost::make_shared<Reply>();
    Context context(contextName, QStringLiteral("Bench"), reply, 0);
    QProcess peer;
    peer.start(program, {QStringLiteral("--bus-echo"), contextName});
    peer.waitForStarted();
    while (!context.HasMember(QStringLiteral("Echo")))
        QCoreApplication::processEvents();
    // Past the hold that follows every connection.
    QElapsedTimer hold;
    hold.start();
    while (hold.elapsed() < 400)
        QCoreApplication::processEvents();

    // Busy stretches of round trips alternate with idle stretches of the same length, so that
    // what the idle polls of both processes cost can be taken off under a changing load.
    Figures figures;
    double busy = 0;
    for (int stretch = 0; stretch < stretches; ++stretch)
    {
        double const start = cpuOfBoth(peer);
        QElapsedTimer length;
        length.start();
        for (int i = 0; i < roundTrips / stretches; ++i)
        {
            QElapsedTimer trip;
            trip.start();
            int const expected = reply->replies + 1;
            context.Say(QStringLiteral("Echo"), command);
            while (reply->replies < expected)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            figures.roundTripMs.push_back(trip.nsecsElapsed() / 1e6);
        }
        qint64 const busyLength = length.elapsed();
        double const idleStart = cpuOfBoth(peer);
        busy += idleStart - start;
        length.restart();
        while (length.elapsed() < busyLength)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        busy -= cpuOfBoth(peer) - idleStart;
    }
    figures.cpuPerRoundTrip = std::max(0.0, busy) / roundTrips;
    peer.kill();
    peer.waitForFinished();
    return figures;
}

Figures measureBare(QString const& program, QString const& folder)
{
    QByteArray const packet = CreatePacket("bench", commandMessage, CreateBodyMessage(1, "Echo", command));
    QLocalServer server;
    QString const path = folder + QStringLiteral("/bare");
    server.listen(path);
    QProcess peer;
    peer.start(program, {QStringLiteral("--raw-echo"), path});
    peer.waitForStarted();
    server.waitForNewConnection(5000);
    QLocalSocket* const socket = server.nextPendingConnection();

    Figures figures;
    double const start = cpuOfBoth(peer);
    for (int i = 0; i < roundTrips; ++i)
    {
        QElapsedTimer trip;
        trip.start();
        socket->write(packet);
        socket->flush();
        QByteArray echoed;
        while (echoed.size() < packet.size())
        {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            echoed += socket->readAll();
        }
        figures.roundTripMs.push_back(trip.nsecsElapsed() / 1e6);
    }
    figures.cpuPerRoundTrip = (cpuOfBoth(peer) - start) / roundTrips;
    peer.kill();
    peer.waitForFinished();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    FLAGS_minloglevel = google::GLOG_WARNING;
    QCoreApplication application(argc, argv);
    QStringList const arguments = application.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--bus-echo"))
        return runBusEcho(arguments[2]);
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--raw-echo"))
        return runRawEcho(arguments[2]);

    QTemporaryDir folder;
    qputenv("XDG_RUNTIME_DIR", folder.path().toUtf8());
    QString const program = QCoreApplication::applicationFilePath();
    Figures const bare = measureBare(program, folder.path());
    Figures const bus = measureBus(program);

    int const packetBytes = CreatePacket("bench", commandMessage, CreateBodyMessage(1, "Echo", command)).size();
    // On the bus a round trip writes and reads six packets: each way the message, its forward
    // to the recipient and the result to the sender. The bare echo writes and reads two.
    double const busPacketUs = bus.cpuPerRoundTrip * 1e6 / 6;
    double const barePacketUs = bare.cpuPerRoundTrip * 1e6 / 2;
    std::printf("bus: %d round trips of \"%s\" (%d-byte packets, 6 packets a round trip)\n", roundTrips,
                command.constData(), packetBytes);
    std::printf("bare echo: %d round trips of the same %d bytes over a local socket (2 packets a round trip)\n",
                roundTrips, packetBytes);
    std::printf("round trip: bus median %.2f ms (mean %.2f, max %.2f); bare echo median %.3f ms (mean %.3f, max %.3f)\n",
                bus.median(), bus.mean(), bus.max(), bare.median(), bare.mean(), bare.max());
    // The polls on the road: the sender's client poll, the server poll, the echo's client poll
    // (which answers in the same pass), the server poll, the sender's client poll.
    std::printf("poll periods of %.0f ms waited per bus round trip: mean %.2f, max %.2f (goal: at most the 5 polls on "
                "the road)\n",
                pollPeriodMs, (bus.mean() - bare.mean()) / pollPeriodMs, (bus.max() - bare.median()) / pollPeriodMs);
    std::printf("processing per packet, CPU time of both processes (idle polling taken off): bus %.1f us, bare echo "
                "%.1f us, ratio %.2f (goal: at most 2)\n",
                busPacketUs, barePacketUs, busPacketUs / std::max(1e-9, barePacketUs));
    return 0;
}
