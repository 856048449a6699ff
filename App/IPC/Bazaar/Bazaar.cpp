/*
 * Joins a named bus over a local socket and hosts the server itself when no server answers. The
 * constructor adds the listener and runs Init, which claims the name pair, connects or starts a
 * server, and starts the client timer. Each tick runs CheckSocket, which calls Init again, reads
 * packets, reports them to the listeners and then sends the queue that Say filled. A lost
 * connection only sets a flag; the next tick's Init drops the socket and goes through the election
 * again. Callers must keep the event loop running, since sending and receiving hang on it.
 */
#include "Bazaar.h"

#include "ContextImpl.h"
#include "Inbox.h"
#include "SocketLocation.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QThread>

#include <glog/logging.h>

#include <mutex>
#include <set>
#include <utility>

#include <unistd.h>

namespace Zanvel {
namespace Bazaar {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int pollInterval = 20;
// For this long after connecting, CheckSocket holds back member lists and leaves the queue unsent.
constexpr auto settlingTime = std::chrono::milliseconds(300);
// The share of one tick that may go to reading packets; the rest waits for the next tick.
constexpr auto readingTime = std::chrono::milliseconds(100);
// How long a new participant waits for the server's first member list, and how long at most it
// waits for the socket at a time meanwhile.
constexpr auto registrationTime = std::chrono::milliseconds(5000);
constexpr int registrationStep = 10;

QString const noError = QStringLiteral("OK");
QString const errorUnknown = QStringLiteral("UNKNOWN");
QString const errorNotSent = QStringLiteral("NOT SENT");
QString const errorNotWritten = QStringLiteral("NOT WRITTEN");
QString const errorNoRecipient = QStringLiteral("NO RECIPIENT");

// One table serves both directions: ConvertErrorCode looks up the text, GetErrorString the value.
// ERROR_UNKNOWN has no entry, so both reach it through their default. The texts travel in result
// packets and must match those the server sends.
QMap<QString, Error> const& GetErrorCodes()
{
    static QMap<QString, Error> const codes{
        {noError, ERROR_OK},
        {errorNotSent, ERROR_NOT_SENT},
        {errorNotWritten, ERROR_NOT_WRITTEN},
        {errorNoRecipient, ERROR_NO_RECIPIENT},
    };
    return codes;
}

// Within one process a (context name, client name) pair belongs to one live context.
std::mutex usedContextAndClientPairsMutex;
// Guarded by usedContextAndClientPairsMutex.
std::set<std::pair<QString, QString>> usedContextAndClientPairs;

std::pair<QString, QString> pairOf(QByteArray const& contextName, QByteArray const& clientName)
{
    return {QString::fromUtf8(contextName), QString::fromUtf8(clientName)};
}

void releasePair(QByteArray const& contextName, QByteArray const& clientName)
{
    std::lock_guard<std::mutex> lock(usedContextAndClientPairsMutex);
    usedContextAndClientPairs.erase(pairOf(contextName, clientName));
}

void removeSocketFile(QString const& path)
{
    if (!QFile::remove(path))
        VLOG(30) << "Can't remove an old local socket file: " << path.toStdString();
}

} // namespace

QString GetErrorString(Error error)
{
    return GetErrorCodes().key(error, errorUnknown);
}

Context::Context(QString contextName, QString clientName, boost::shared_ptr<Listener> listener, int flags)
    : impl_(new Impl(contextName, clientName, flags))
{
    // Must come before Init, which may already report the first members while it registers.
    Listen(listener);
    impl_->Init();
}

Context::~Context()
{
    // The queue empties while polling still works. Setting the flag earlier would make
    // OnConnectionLost ignore a lost connection during the drain; setting it later would let the
    // teardown of the connections trigger new status packets.
    impl_->Drain();
    impl_->destroying = true;
    releasePair(impl_->contextName, impl_->clientName);
}

long long Context::Say(QString const& recipient, QByteArray const& data)
{
    // Nothing is sent here. The packet waits in the queue for a settled tick, and the outcome
    // comes later through OnResult with this id. The first call returns 1.
    long long const id = impl_->lastMessageId + 1;
    QByteArray const name = recipient.toUtf8();
    QByteArray const packet = CreatePacket(impl_->contextName, commandMessage, CreateBodyMessage(id, name, data));
    impl_->queue.push_back({id, name, packet});
    impl_->lastMessageId = id;
    return id;
}

bool Context::HasMember(QString const& name) const
{
    return impl_->members.contains(name.toUtf8());
}

QStringList Context::Members() const
{
    QStringList names;
    for (QByteArray const& member : impl_->members)
        names.push_back(DecodeName(member));
    names.sort();
    return names;
}

bool Context::WaitMember(QString const& name, long long msecs) const
{
    // Spins on the event loop without sleeping, so listener callbacks can run inside this call.
    // With 0 msecs it only checks the present list.
    auto const start = Clock::now();
    while (!HasMember(name) && Clock::now() - start < std::chrono::milliseconds(msecs))
        QCoreApplication::processEvents();
    return HasMember(name);
}

void Context::Listen(boost::shared_ptr<Listener> listener)
{
    // A null listener is ignored. Adding the same listener twice makes it hear everything twice.
    if (listener)
        impl_->listeners.push_back(listener);
}

Context::Impl::Impl(QString const& contextName, QString const& clientName, int flags)
    : flags(flags)
    , contextName(contextName.toUtf8())
    , clientName(clientName.toUtf8())
    , serverName(SocketPath(contextName))
{
    connect(&clientPollTimer, &QTimer::timeout, this, [this] { CheckSocket(); });
    connect(&serverPollTimer, &QTimer::timeout, this, [this] { CheckClients(); });
    if (QCoreApplication::instance() != nullptr)
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { Drain(); });
}

Context::Impl::~Impl()
{
    // The listeners go before the connections, so nothing is reported during teardown. The
    // accepted sockets are children of the server and are deleted with it; the own socket is
    // detached first so that its end does not reach OnConnectionLost.
    serverPollTimer.stop();
    listeners.clear();
    clients.clear();
    delete server;
    server = nullptr;
    clientPollTimer.stop();
    if (socket != nullptr)
        socket->disconnect(this);
    delete socket;
}

// Runs once from the constructor and then on every tick. While a socket exists and no reconnect is
// due, it returns at once; otherwise it claims the name, connects and, if allowed, becomes the
// host.
bool Context::Impl::Init()
{
    if (reconnect)
    {
        reconnect = false;
        if (socket != nullptr)
            socket->disconnect(this);
        delete socket;
        socket = nullptr;
        // Without this the claim below would find the pair taken by this very context and fail.
        releasePair(contextName, clientName);
    }
    if (socket != nullptr)
        return true;

    {
        // The insert tests and claims the pair in one step. The lock ends with this block, so
        // other contexts are not held up by the slow connect that follows.
        std::lock_guard<std::mutex> lock(usedContextAndClientPairsMutex);
        if (!usedContextAndClientPairs.insert(pairOf(contextName, clientName)).second)
        {
            LOG(ERROR) << "The context name " << contextName.toStdString() << " is already in use with the client name "
                       << clientName.toStdString();
            return false;
        }
    }

    if (Connect(3000))
    {
        SetConnected();
    }
    else if (flags & NO_SERVER)
    {
        serverPollTimer.stop();
        LOG(WARNING) << "Can't connect to a server and the NO SERVER flag is set (" << clientName.toStdString()
                     << "): " << (QFile::exists(serverName) ? 1 : 0);
        return false;
    }
    else
    {
        // A socket file left by a dead host would make listen fail.
        removeSocketFile(serverName);
        StartServer();
    }

    // True after StartServer, since the attempt above left the socket unconnected: the host now
    // joins its own server like any client. Also true if the connection broke during Register.
    if (socket->state() != QLocalSocket::ConnectedState)
    {
        if (!Connect(30000))
        {
            LOG(ERROR) << clientName.toStdString() << " couldn't connect to the server (" << serverName.toStdString()
                       << ")";
            return false;
        }
        SetConnected();
    }

    // Connected only after registration, which watches the socket's state itself. One failure can
    // raise both signals; OnConnectionLost acts on the first.
    connect(socket, &QLocalSocket::disconnected, this, [this] { OnConnectionLost(); });
    connect(socket, &QLocalSocket::errorOccurred, this, [this] { OnConnectionLost(); });
    clientPollTimer.start(pollInterval);
    return true;
}

// A fresh own socket, connected to a server of this user or not connected at all.
bool Context::Impl::Connect(int msecs)
{
    // Detached before deletion, so that dropping the old socket does not count as a lost
    // connection. On failure the new socket stays allocated but unconnected, because Init reads
    // its state afterwards.
    if (socket != nullptr)
        socket->disconnect(this);
    delete socket;
    socket = new QLocalSocket;
    if (serverName.isEmpty())
        return false;
    socket->connectToServer(serverName, QIODevice::ReadWrite);
    if (!socket->waitForConnected(msecs))
        return false;
    if (ServerIsOurs())
        return true;
    // Init must see a server of another user as not connected.
    socket->abort();
    return false;
}

bool Context::Impl::ServerIsOurs() const
{
    PeerCredentials const peer = PeerCredentialsOf(socket->socketDescriptor());
    if (peer.valid && peer.uid == getuid())
        return true;
    LOG(ERROR) << "The server at " << serverName.toStdString() << " belongs to another user (" << peer.uid << ")";
    return false;
}

void Context::Impl::SetConnected()
{
    // Restarts the settling time. A host sends no registration packet, because AddClient
    // recognises its connection by the process id.
    connectTime = Clock::now();
    LOG(INFO) << clientName.toStdString() << " has connected to a server (" << serverName.toStdString() << ")";
    if (server == nullptr)
        Register();
}

void Context::Impl::Register()
{
    // The registration is a message with id 0, no recipient and the own name as its data. The
    // server answers with a member list.
    socket->write(CreatePacket(contextName, commandMessage, CreateBodyMessage(0, QByteArray(), clientName)));
    socket->flush();
    Inbox* const inbox = Inbox::Of(socket);
    auto const start = Clock::now();
    Packet packet;
    bool answered = false;
    while (!(answered = inbox->Next(packet)) && socket->state() == QLocalSocket::ConnectedState
           && Clock::now() - start < registrationTime && !inbox->Stalled())
    {
        socket->waitForReadyRead(registrationStep);
        QCoreApplication::processEvents();
    }
    // A failure here is only logged: Init carries on and starts polling, so a list that comes late
    // can still be handled by CheckSocket.
    if (!answered)
    {
        LOG(ERROR) << "No answer of the server to the registration of " << clientName.toStdString();
        return;
    }
    if (!packet.IsComplete())
    {
        LOG(ERROR) << "Can't read a packet";
        return;
    }
    if (packet.command != commandStatus)
    {
        LOG(ERROR) << "Expected " << commandStatus.toStdString() << " got " << packet.command.toStdString();
        return;
    }
    BodyStatus const status = ParseBodyStatus(packet.body);
    // The server lists each client it writes to, so a valid list holds at least this client and an
    // empty one means a parse failure.
    if (status.members.isEmpty())
    {
        LOG(ERROR) << "Can't parse a body of the command " << packet.command.toStdString();
        return;
    }
    // Not held back for settling, so the member list is filled before the constructor returns.
    DispatchMembership(status);
}

void Context::Impl::OnConnectionLost()
{
    // Leaves the socket alone, since this may run inside one of its signals; Init deletes it on
    // the next tick.
    if (reconnect || destroying)
        return;
    QThread::msleep(20);
    if (server != nullptr)
        removeSocketFile(serverName);
    // Sleeps from 20 ms to just under 170 ms; a draw of 30000 gives 50 ms. The random part spreads
    // the survivors, so that one can be listening before the others try to connect.
    QThread::usleep(20000 + QRandomGenerator::global()->bounded(150000));
    reconnect = true;
}

bool Context::Impl::Settled() const
{
    return Clock::now() - connectTime >= settlingTime;
}

void Context::Impl::CheckSocket()
{
    // Taken before Init, which restarts the settling time on a reconnect, so this tick still goes
    // by the age of the former connection.
    bool const settled = Settled();
    if (!Init())
    {
        // The empty list reports every known member as quit, because no server is there to say so.
        if (settled && (flags & NO_SERVER))
            DispatchMembership(BodyStatus());
        return;
    }
    // Only the latest list is kept. With lists at 50 ms and 200 ms after connecting, the second
    // alone is reported, on the first tick from 300 ms on.
    if (settled && hasHeldStatus)
    {
        hasHeldStatus = false;
        DispatchMembership(heldStatus);
    }
    Inbox* const inbox = Inbox::Of(socket);
    if (inbox->Stalled())
    {
        LOG(WARNING) << "The server's packet stayed incomplete; " << clientName.toStdString() << " reconnects";
        socket->abort();
        return;
    }
    auto const start = Clock::now();
    Packet packet;
    // The time is checked between packets, so one slow listener can exceed it. A packet that ends
    // the connection does not delete the socket, so the inbox stays valid through the loop.
    while (Clock::now() - start < readingTime && inbox->Next(packet))
        HandlePacket(packet, settled);
    if (settled)
        SendQueue();
}

void Context::Impl::HandlePacket(Packet const& packet, bool settled)
{
    if (!packet.IsComplete())
    {
        LOG(ERROR) << "Can't read a packet";
        // An oversized packet costs the connection; any other broken one is dropped and reading
        // goes on.
        if (packet.oversized)
            socket->abort();
    }
    else if (packet.command == commandMessage)
    {
        // On the way from the server the name field holds the sender, not the recipient.
        BodyMessage const message = ParseBodyMessage(packet.body);
        QString const sender = DecodeName(message.name);
        ForAllListeners([&](boost::shared_ptr<Listener> const& listener) { listener->OnMessage(sender, message.data); });
    }
    else if (packet.command == commandStatus)
    {
        BodyStatus const status = ParseBodyStatus(packet.body);
        if (status.members.isEmpty())
        {
            LOG(ERROR) << "Can't parse a body of the command " << packet.command.toStdString();
        }
        else if (!settled)
        {
            heldStatus = status;
            hasHeldStatus = true;
        }
        else
        {
            DispatchMembership(status);
        }
    }
    else if (packet.command == commandResult)
    {
        BodyResult const result = ParseBodyResult(packet.body);
        Error const error = ConvertErrorCode(result.code);
        QString const description = DecodeName(result.description);
        ForAllListeners(
            [&](boost::shared_ptr<Listener> const& listener) { listener->OnResult(result.id, error, description); });
    }
    else
    {
        LOG(ERROR) << "Unexpected command \"" << packet.command.toStdString();
    }
}

void Context::Impl::SendQueue()
{
    // Each message is kept, written or reported as ERROR_NOT_SENT, without a retry. Under
    // MEMBERS_ONLY, those for absent recipients stay queued in their order. A successful write
    // reports nothing here; that result comes from the server.
    QVector<PendingMessage> kept;
    QVector<long long> notSent;
    bool const connected = socket->state() == QLocalSocket::ConnectedState;
    for (PendingMessage const& message : queue)
    {
        if ((flags & MEMBERS_ONLY) && !members.contains(message.recipient))
        {
            kept.push_back(message);
            continue;
        }
        bool const fits = message.packet.size() - packetPrefixSize <= maxHeaderSize + maxBodySize;
        if (!connected || !fits || !WriteAtOnce(socket, message.packet))
            notSent.push_back(message.id);
    }
    // Set before the callbacks, because a listener may call Say, and a later assignment would lose
    // the new message.
    queue = kept;
    for (long long const id : notSent)
    {
        ForAllListeners(
            [id](boost::shared_ptr<Listener> const& listener) { listener->OnResult(id, ERROR_NOT_SENT, QString()); });
    }
}

void Context::Impl::DispatchMembership(BodyStatus const& status)
{
    // Compares the old list with the new one: from A, B to B, C, it reports that A quit and then
    // that C joined.
    QVector<QByteArray> quit;
    for (QByteArray const& name : members)
    {
        if (!status.members.contains(name))
            quit.push_back(name);
    }
    QVector<QByteArray> joined;
    for (QByteArray const& name : status.members)
    {
        if (!members.contains(name))
            joined.push_back(name);
    }
    // Replaced before the callbacks, so that HasMember already gives the new state inside them.
    members = status.members;
    for (QByteArray const& name : quit)
    {
        QString const text = DecodeName(name);
        ForAllListeners([&](boost::shared_ptr<Listener> const& listener) { listener->OnMemberQuit(text); });
    }
    for (QByteArray const& name : joined)
    {
        QString const text = DecodeName(name);
        ForAllListeners([&](boost::shared_ptr<Listener> const& listener) { listener->OnNewMember(text); });
    }
}

void Context::Impl::ForAllListeners(std::function<void(boost::shared_ptr<Listener> const&)> const& call)
{
    // Walks by index and rereads the size, because a callback may add a listener, which is then
    // called too. The locked pointer keeps the listener alive during its call.
    for (int i = 0; i < listeners.size();)
    {
        boost::shared_ptr<Listener> const listener = listeners[i].lock();
        if (!listener)
        {
            listeners.remove(i);
            continue;
        }
        call(listener);
        ++i;
    }
}

void Context::Impl::CancelMessagaesWithoutRecipient()
{
    // Messages dropped here get no OnResult.
    QVector<PendingMessage> kept;
    for (PendingMessage const& message : queue)
    {
        if (members.contains(message.recipient))
            kept.push_back(message);
    }
    queue = kept;
}

void Context::Impl::Drain()
{
    // Each pass drops what has no present recipient, then lets the poll timer send the rest, which
    // happens only once the connection has settled.
    while (!queue.isEmpty())
    {
        CancelMessagaesWithoutRecipient();
        QCoreApplication::processEvents();
    }
}

Error Context::Impl::ConvertErrorCode(QByteArray const& text) const
{
    return GetErrorCodes().value(DecodeName(text), ERROR_UNKNOWN);
}

} // namespace Bazaar
} // namespace Zanvel
