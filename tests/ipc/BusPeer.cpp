// A scripted participant of the bus for the tests, driven through its standard input and
// telling what it hears on its standard output, one line each.
//
//   bus_peer <context> <client> <flags>       a participant with a context
//   bus_peer --raw <socket> <context> <client>  registers by hand, then reads only when told
//   bus_peer --raw <socket> <context> -       connects without registering
//   bus_peer --server <socket>                listens at the socket and accepts, nothing more
//   bus_peer --server-drip <socket>           sends each connection the first 30 bytes of a
//                                             STATUS, then one more byte every 200 ms
//   --uid <uid> before any form               becomes that user first
//
// Commands of a participant: "say <recipient> <data>", "members", "exit". Commands of a raw
// peer: "status" (reads one packet and prints the member names of a STATUS in body order),
// "oversize" (announces a body beyond the bound), "drip <registration|message> <n>" (sends the
// first n bytes of a registration as "Drip" or of a message to "H", then one more byte every
// 200 ms; prints "dripped" once all are sent or "closed" once the server closes the
// connection), "closed?" (whether the server closed the connection), "exit".
#include "Bazaar.h"
#include "UserSwitch.h"
#include "IOUtils.h"
#include "Packet.h"
#include "Zanvel/Core/ThreadSanitizerDefaults.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <boost/make_shared.hpp>

#include <iostream>
#include <string>

#include <unistd.h>

using namespace Zanvel::Bazaar;

namespace {

void say(std::string const& line)
{
    std::cout << line << std::endl;
}

class Printer : public Listener
{
public:
    void OnMessage(QString const& sender, QByteArray const& data) override
    {
        say("message " + sender.toStdString() + " " + data.toStdString());
    }
    void OnResult(long long id, Error error, QString const&) override
    {
        say("result " + std::to_string(id) + " " + GetErrorString(error).toStdString());
    }
    void OnNewMember(QString const& name) override { say("new " + name.toStdString()); }
    void OnMemberQuit(QString const& name) override { say("quit " + name.toStdString()); }
};

int runParticipant(QString const& contextName, QString const& clientName, int flags)
{
    boost::shared_ptr<Printer> const printer = boost::make_shared<Printer>();
    Context context(contextName, clientName, printer, flags);
    say("ready " + context.Members().join(',').toStdString());

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    auto const run = [&](QString const& text) {
        if (text == QLatin1String("exit"))
        {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
        else if (text == QLatin1String("members"))
        {
            say("members " + context.Members().join(',').toStdString());
        }
        else if (text.startsWith(QLatin1String("say ")))
        {
            QString const recipient = text.section(' ', 1, 1);
            QByteArray const data = text.section(' ', 2).toUtf8();
            // "say <recipient> big:<n>" sends n bytes.
            QByteArray const payload = data.startsWith("big:") ? QByteArray(data.mid(4).toInt(), 'b') : data;
            say("id " + std::to_string(context.Say(recipient, payload)));
        }
    };
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        ssize_t const count = read(STDIN_FILENO, buffer, sizeof(buffer));
        if (count <= 0)
        {
            run(QStringLiteral("exit"));
            return;
        }
        pending.append(buffer, static_cast<int>(count));
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n'))
        {
            QString const line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            run(line);
        }
    });
    return QCoreApplication::exec();
}

void drip(QLocalSocket& socket, QByteArray const& contextName, QStringList const& command)
{
    QByteArray const packet
        = command.value(1) == QLatin1String("registration")
              ? CreatePacket(contextName, commandMessage, CreateBodyMessage(0, "", "Drip"))
              : CreatePacket(contextName, commandMessage, CreateBodyMessage(1, "H", "slowly"));
    int sent = command.value(2).toInt();
    socket.write(packet.left(sent));
    socket.waitForBytesWritten(3000);
    while (sent < packet.size())
    {
        if (socket.waitForDisconnected(200) || socket.state() != QLocalSocket::ConnectedState)
        {
            say("closed");
            return;
        }
        socket.write(packet.mid(sent++, 1));
        socket.waitForBytesWritten(3000);
    }
    say("dripped");
}

int runRaw(QString const& socketPath, QString const& contextName, QString const& clientName)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(3000))
    {
        say("unconnected");
        return 1;
    }
    if (clientName == QLatin1String("-"))
    {
        say("connected");
    }
    else
    {
        socket.write(
            CreatePacket(contextName.toUtf8(), commandMessage, CreateBodyMessage(0, "", clientName.toUtf8())));
        socket.waitForBytesWritten(3000);
        say("registered");
    }
    std::string command;
    while (std::getline(std::cin, command) && command != "exit")
    {
        if (command == "oversize")
        {
            QByteArray const header = Zanvel::PackNumber<int>(1) + "x" + Zanvel::PackNumber<int>(7) + "MESSAGE"
                                      + Zanvel::PackNumber<int>(0x7fffffff) + Zanvel::PackNumber<unsigned short>(0);
            socket.write(signature + Zanvel::PackNumber<int>(header.size()) + Zanvel::CalcCRC(header) + header
                         + QByteArray(64, 'x'));
            socket.waitForBytesWritten(3000);
            say("sent");
        }
        else if (command.rfind("drip ", 0) == 0)
        {
            drip(socket, contextName.toUtf8(), QString::fromStdString(command).split(' '));
        }
        else if (command == "status")
        {
            Packet const packet = ReadPacket(&socket);
            QStringList names;
            for (QByteArray const& name : ParseBodyStatus(packet.body).members)
                names << QString::fromUtf8(name);
            say("status " + names.join(',').toStdString());
        }
        else if (command == "closed?")
        {
            bool const closed = socket.state() != QLocalSocket::ConnectedState || socket.waitForDisconnected(10000);
            say(closed ? "closed" : "open");
        }
    }
    return 0;
}

int runServer(QString const& socketPath)
{
    QLocalServer server;
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    if (!server.listen(socketPath))
        return 1;
    say("listening");
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

int runDrippingServer(QString const& socketPath)
{
    QLocalServer server;
    if (!server.listen(socketPath))
        return 1;
    QByteArray const packet = CreatePacket("test", commandStatus, CreateBodyStatus({"D", "J"}));
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* const connection = server.nextPendingConnection();
        connection->write(packet.left(30));
        auto* const timer = new QTimer(connection);
        QObject::connect(timer, &QTimer::timeout, [connection, timer, packet, sent = 30]() mutable {
            if (sent < packet.size())
                connection->write(packet.mid(sent++, 1));
            else
                timer->stop();
        });
        timer->start(200);
    });
    say("listening");
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!SwitchUserAsAsked(arguments))
        return 2;
    QCoreApplication application(argc, argv);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--server"))
        return runServer(arguments[1]);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--server-drip"))
        return runDrippingServer(arguments[1]);
    if (arguments.size() == 4 && arguments[0] == QLatin1String("--raw"))
        return runRaw(arguments[1], arguments[2], arguments[3]);
    if (arguments.size() == 3)
        return runParticipant(arguments[0], arguments[1], arguments[2].toInt());
    return 2;
}
