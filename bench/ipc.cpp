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

int runRawEcho(QString const& path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(3000))
        return 1;
    while (socket.state() == QLocalSocket::ConnectedState)
    {
        if (socket.waitForReadyRead(-1))
        {
            socket.write(socket.readAll());
            socket.flush();
        }
    }
    return 0;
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

    // What the idle polls of both processes cost over the same time, to take off below.
    double const idleStart = cpuOfBoth(peer);
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < roundTrips * 40)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    double const idlePerMs = (cpuOfBoth(peer) - idleStart) / idle.elapsed();

    Figures figures;
    double const start = cpuOfBoth(peer);
    QElapsedTimer all;
    all.start();
    for (int i = 0; i < roundTrips; ++i)
    {
        QElapsedTimer trip;
        trip.start();
        int const expected = reply->replies + 1;
        context.Say(QStringLiteral("Echo"), command);
        while (reply->replies < expected)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        figures.roundTripMs.push_back(trip.nsecsElapsed() / 1e6);
    }
    double const busy = cpuOfBoth(peer) - start - idlePerMs * all.elapsed();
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
        while (echoed.size() < packet.size() && socket->waitForReadyRead(5000))
            echoed += socket->readAll();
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

    // A bus round trip goes through five polls: the sender's client poll, the server poll,
    // the echo's client poll (which answers in the same pass), the server poll, the sender's
    // client poll.
    std::printf("round trips: %d on the bus, %d bare echoes of the same %d packet bytes\n", roundTrips, roundTrips,
                static_cast<int>(CreatePacket("bench", commandMessage, CreateBodyMessage(1, "Echo", command)).size()));
    std::printf("bus round trip: median %.2f ms, mean %.2f ms, max %.2f ms\n", bus.median(), bus.mean(), bus.max());
    std::printf("bare echo round trip: median %.3f ms, mean %.3f ms, max %.3f ms\n", bare.median(), bare.mean(),
                bare.max());
    std::printf("poll periods waited per bus round trip: mean %.2f, max %.2f (goal: at most 5, the polls on the road)\n",
                (bus.mean() - bare.mean()) / pollPeriodMs, (bus.max() - bare.median()) / pollPeriodMs);
    // Four packet handlings a round trip on the bus (two routed by the server, two received).
    std::printf("processing per packet (CPU of both processes, idle polling taken off): bus %.1f us, bare echo %.1f us "
                "per round trip\n",
                bus.cpuPerRoundTrip * 1e6 / 4, bare.cpuPerRoundTrip * 1e6);
    std::printf("bus processing per round trip / bare echo: %.2f (goal: at most 2)\n",
                bus.cpuPerRoundTrip / std::max(1e-9, bare.cpuPerRoundTrip));
    return 0;
}
