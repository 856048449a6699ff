#pragma once

#include "Bazaar.h"
#include "Packet.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <boost/weak_ptr.hpp>

#include <chrono>
#include <functional>

namespace Zanvel {
namespace Bazaar {

// The client side of a context (its own connection, the queue, the member list and the
// election) and, while it hosts, the server side. Owned by and used on the context's thread.
class Context::Impl : public QObject
{
public:
    Impl(QString const& contextName, QString const& clientName, int flags);
    ~Impl() override;

    struct PendingMessage
    {
        long long id = 0;
        QByteArray recipient;
        QByteArray packet;
    };

    // Client side.
    bool Init();
    void CheckSocket();
    void DispatchMembership(BodyStatus const& status);
    void ForAllListeners(std::function<void(boost::shared_ptr<Listener> const&)> const& call);
    void CancelMessagaesWithoutRecipient();
    void Drain();
    Error ConvertErrorCode(QByteArray const& text) const;

    // Server side.
    void AddClient(QLocalSocket* connection);
    void CheckClients();
    void SendMessage(QByteArray const& sender, QByteArray const& recipient, QByteArray const& data, long long id);
    void SendResult(QLocalSocket* connection, long long id, QByteArray const& text);
    void SendStatus();
    void RemoveDisconnectedClients();

    int const flags;
    QByteArray const contextName;
    QByteArray const clientName;
    QString const serverName;
    bool destroying = false;
    std::chrono::steady_clock::time_point connectTime;
    QLocalSocket* socket = nullptr;
    QTimer clientPollTimer;
    long long lastMessageId = 0;
    bool reconnect = false;
    bool hasHeldStatus = false;
    BodyStatus heldStatus;
    QVector<PendingMessage> queue;
    QVector<QByteArray> members;
    QLocalServer* server = nullptr;
    // Registered connections by client name; a null pointer is a dead entry.
    QMap<QByteArray, QPointer<QLocalSocket>> clients;
    // Accepted connections that have not registered yet.
    QSet<QLocalSocket*> unregistered;
    QVector<boost::weak_ptr<Listener>> listeners;
    QTimer serverPollTimer;
    // Set while the server waits for the host's own connection.
    bool isFirst = false;

private:
    bool Connect(int msecs);
    bool ServerIsOurs() const;
    void Register();
    void StartServer();
    void OnConnectionLost();
    void ReadIncoming();
    void HandlePacket(Packet const& packet, bool settled);
    void SendQueue();
    void SetConnected();
    void ReadRegistration(QLocalSocket* connection);
    void DropStalledRegistrations();
    void ReleaseUnregistered(QLocalSocket* connection);
    void RegisterClient(QLocalSocket* connection, BodyMessage const& message);
    bool WriteWithoutWaiting(QLocalSocket* connection, QByteArray const& packet);
    bool Settled() const;
};

} // namespace Bazaar
} // namespace Zanvel
