// The server side of a hosting context: accepting, registering, routing and member lists.
#include "ContextImpl.h"
#include "Inbox.h"
#include "SocketLocation.h"

#include <glog/logging.h>

#include <unistd.h>

namespace Zanvel {
namespace Bazaar {

namespace {

constexpr int serverPollInterval = 20;
// How long an accepted connection may take to register before it is released.
constexpr int registrationLimit = 5000;

// These texts must equal the ones in the client's error table, or the client reports
// ERROR_UNKNOWN.
QByteArray const resultOk("OK");
QByteArray const resultNotWritten("NOT WRITTEN");
QByteArray const resultNoRecipient("NO RECIPIENT");

bool isLive(QPointer<QLocalSocket> const& connection)
{
    return !connection.isNull();
}

// A socket object can outlive its connection, so being live is not enough for writing to it.
bool isConnected(QPointer<QLocalSocket> const& connection)
{
    return isLive(connection) && connection->state() == QLocalSocket::ConnectedState;
}

// Closes a connection on a later event pass, out of any walk over the clients.
void closeLater(QLocalSocket* connection)
{
    // The connection is also the timer's context, so nothing fires if it is deleted first.
    // Aborting a registered client raises its disconnected signal, which takes it out of the
    // client map.
    QTimer::singleShot(0, connection, [connection] { connection->abort(); });
}

} // namespace

void Context::Impl::StartServer()
{
    // Emptied before the old server is deleted with its accepted sockets, so that handlers running
    // meanwhile find nothing to release.
    clients.clear();
    unregistered.clear();
    delete server;
    server = new QLocalServer;
    isFirst = true;
    if (!server->listen(serverName))
        LOG(ERROR) << "Can't listen on " << serverName.toStdString() << ": " << server->errorString().toStdString();
    // Connections made between listen and this line are not lost, as the signal comes from the
    // event loop.
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (server->hasPendingConnections())
            AddClient(server->nextPendingConnection());
    });
    serverPollTimer.start(serverPollInterval);
}

// Drops peers of other users, takes the host's own connection without a registration packet, and
// parks the rest as unregistered until their first packet names them.
void Context::Impl::AddClient(QLocalSocket* connection)
{
    PeerCredentials const peer = PeerCredentialsOf(connection->socketDescriptor());
    if (!peer.valid || peer.uid != getuid())
    {
        LOG(WARNING) << "Dropped a connection of the user " << peer.uid;
        connection->abort();
        connection->deleteLater();
        return;
    }
    // Only the first connection from this process counts as the host's; a later one, such as
    // another context's, has to register by packet.
    if (isFirst && peer.pid == getpid())
    {
        isFirst = false;
        // The host's name is the host's, even if a participant that came first took it.
        QPointer<QLocalSocket> const impostor = clients.value(clientName);
        if (isLive(impostor))
        {
            LOG(WARNING) << "The client name " << clientName.toStdString() << " of the host was taken by a participant";
            // Detached, so that its end does not run RemoveDisconnectedClients for a name that now
            // belongs to the host.
            impostor->disconnect(this);
            impostor->deleteLater();
        }
        clients[clientName] = connection;
        // The host is in its own list at once, so the status that follows does not report it as a
        // new member.
        if (!members.contains(clientName))
            members.push_back(clientName);
        SendStatus();
        return;
    }
    if (isFirst)
        LOG(INFO) << "A participant connected before the host's own connection";
    unregistered.insert(connection);
    // Creates the inbox now, so that its buffer limit and stall check apply from the first byte.
    Inbox::Of(connection);
    connect(connection, &QLocalSocket::readyRead, this, [this, connection] { ReadRegistration(connection); });
    connect(connection, &QLocalSocket::disconnected, this, [this, connection] { ReleaseUnregistered(connection); });
    // Catches silent peers after 5 s; one that sends half a packet goes earlier, through the 1 s
    // stall limit. The check is needed because a registered connection outlives this timer.
    QTimer::singleShot(registrationLimit, connection, [this, connection] {
        if (unregistered.contains(connection))
        {
            LOG(WARNING) << "A connection did not register in time";
            ReleaseUnregistered(connection);
        }
    });
    // Bytes may have come before readyRead was connected, and no signal would follow for them.
    ReadRegistration(connection);
}

void Context::Impl::DropStalledRegistrations()
{
    // Walks a copy, because ReleaseUnregistered removes from the set.
    for (QLocalSocket* const connection : QSet<QLocalSocket*>(unregistered))
    {
        if (Inbox::Of(connection)->Stalled())
        {
            LOG(WARNING) << "A connection's registration stayed incomplete";
            ReleaseUnregistered(connection);
        }
    }
}

void Context::Impl::ReleaseUnregistered(QLocalSocket* connection)
{
    // The disconnect, the time limit and the stall check can all lead here; only the first finds
    // the entry. Deletion is deferred because the call may come from the socket's own signal.
    if (!unregistered.remove(connection))
        return;
    connection->disconnect(this);
    connection->deleteLater();
}

void Context::Impl::ReadRegistration(QLocalSocket* connection)
{
    Packet packet;
    // While the packet is incomplete, the next readyRead tries again.
    if (!unregistered.contains(connection) || !Inbox::Of(connection)->Next(packet))
        return;
    // One packet decides. The handlers go too, so that later messages are left to CheckClients and
    // not read as registrations.
    unregistered.remove(connection);
    connection->disconnect(this);
    if (!packet.IsComplete())
    {
        LOG(ERROR) << "Can't read a packet";
        connection->deleteLater();
        return;
    }
    if (packet.command != commandMessage)
    {
        LOG(ERROR) << "Got the command " << packet.command.toStdString() << " (expected: "
                   << commandMessage.toStdString() << ")";
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        return;
    }
    BodyMessage const message = ParseBodyMessage(packet.body);
    // A deviation is logged but accepted, since the name is taken from the data alone.
    if (message.id != 0 || !message.name.isEmpty())
    {
        LOG(WARNING) << "Something strange with the initial message (MESSAGE ID: " << message.id
                     << "; RECIPIENT NAME: \"" << message.name.toStdString() << "\"; MESSAGE: \""
                     << message.data.toStdString() << "\")";
    }
    RegisterClient(connection, message);
}

void Context::Impl::RegisterClient(QLocalSocket* connection, BodyMessage const& message)
{
    QByteArray const& name = message.data;
    // Clears dead entries first, so that a client whose connection broke can take its name again.
    // A name that is still live is refused.
    RemoveDisconnectedClients();
    if (isLive(clients.value(name)))
    {
        LOG(ERROR) << "The client with the name \"" << name.toStdString() << "\" has alredy connected";
        connection->deleteLater();
        return;
    }
    clients[name] = connection;
    connect(connection, &QLocalSocket::disconnected, this, [this] { RemoveDisconnectedClients(); });
    // This list is the answer Register waits for, and it also tells the other clients of the
    // newcomer.
    SendStatus();
}

void Context::Impl::CheckClients()
{
    DropStalledRegistrations();
    // Walks a copy, since handling a packet can change the map. A socket deleted meanwhile shows
    // up as a null pointer.
    auto const registered = clients;
    for (auto entry = registered.cbegin(); entry != registered.cend(); ++entry)
    {
        QPointer<QLocalSocket> const connection = entry.value();
        if (!isLive(connection))
            continue;
        Inbox* const inbox = Inbox::Of(connection);
        if (inbox->Stalled())
        {
            LOG(WARNING) << "Closing the connection of " << entry.key().toStdString()
                         << ": its packet stayed incomplete";
            closeLater(connection);
            continue;
        }
        Packet packet;
        // Takes at most one packet per client and tick, so a busy client cannot crowd out the
        // others.
        if (!inbox->Next(packet))
            continue;
        if (!packet.IsComplete())
        {
            LOG(ERROR) << "Can't read a packet";
            if (packet.oversized)
                closeLater(connection);
        }
        else if (packet.command != commandMessage)
        {
            LOG(ERROR) << "Unexpected command \"" << packet.command.toStdString() << "\" from the client "
                       << entry.key().toStdString();
        }
        else
        {
            BodyMessage const message = ParseBodyMessage(packet.body);
            // The sender is the registered name of the connection, not something the packet says.
            SendMessage(entry.key(), message.name, message.data, message.id);
        }
    }
}

void Context::Impl::SendMessage(QByteArray const& sender, QByteArray const& recipient, QByteArray const& data,
                                long long id)
{
    QPointer<QLocalSocket> const connection = clients.value(recipient);
    if (!isLive(connection))
    {
        SendResult(clients.value(sender), id, resultNoRecipient);
        return;
    }
    if (connection->state() != QLocalSocket::ConnectedState)
    {
        clients.remove(recipient);
        connection->deleteLater();
        LOG(WARNING) << "Client " << recipient.toStdString() << " is not connected";
        return;
    }
    // The recipient sees id 0 and the sender's name; the real id goes back only in the result. If
    // a sends message 7 to b, b gets id 0 from a, and a gets result 7 with OK once the write
    // succeeds.
    bool const written
        = WriteWithoutWaiting(connection, CreatePacket(contextName, commandMessage, CreateBodyMessage(0, sender, data)));
    SendResult(clients.value(sender), id, written ? resultOk : resultNotWritten);
}

void Context::Impl::SendResult(QLocalSocket* connection, long long id, QByteArray const& text)
{
    // The sender may have gone since it sent the message; its result is then dropped.
    if (connection != nullptr)
        WriteWithoutWaiting(connection, CreatePacket(contextName, commandResult, CreateBodyResult(id, text)));
}

void Context::Impl::SendStatus()
{
    // Sends the whole list, not the change; each client works out who joined or quit in
    // DispatchMembership.
    QVector<QByteArray> live;
    for (auto entry = clients.cbegin(); entry != clients.cend(); ++entry)
    {
        if (isConnected(entry.value()))
            live.push_back(entry.key());
    }
    QByteArray const packet = CreatePacket(contextName, commandStatus, CreateBodyStatus(live));
    for (auto entry = clients.cbegin(); entry != clients.cend(); ++entry)
    {
        if (isConnected(entry.value()))
            WriteWithoutWaiting(entry.value(), packet);
    }
}

void Context::Impl::RemoveDisconnectedClients()
{
    // During teardown the closing sockets must not cause new status packets.
    if (destroying || server == nullptr)
        return;
    for (auto entry = clients.begin(); entry != clients.end();)
    {
        QPointer<QLocalSocket> const connection = entry.value();
        if (isConnected(connection))
        {
            ++entry;
            continue;
        }
        // Deferred, because this often runs inside the disconnected signal of that very socket.
        if (isLive(connection))
            connection->deleteLater();
        entry = clients.erase(entry);
    }
    // Sent even if nothing was removed; a repeated list reports nothing at the client.
    SendStatus();
}

// Never blocks: a peer that stops reading is closed once its unsent bytes pass the body bound.
bool Context::Impl::WriteWithoutWaiting(QLocalSocket* connection, QByteArray const& packet)
{
    // Checked before the write, so the unsent bytes can pass the bound by one packet; the next
    // write is refused if the peer has still not read. The sender then gets NOT WRITTEN.
    if (connection->bytesToWrite() > maxBodySize)
    {
        LOG(WARNING) << "Closing a connection that does not read: " << connection->bytesToWrite() << " bytes unsent";
        closeLater(connection);
        return false;
    }
    return WriteAtOnce(connection, packet);
}

} // namespace Bazaar
} // namespace Zanvel
