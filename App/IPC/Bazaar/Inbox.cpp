/*
 * Moves a socket's bytes into a packet buffer as they arrive and hands out complete packets
 * without waiting. Next and Stalled both take in what the socket holds before they answer.
 */
#include "Inbox.h"

#include <QLocalSocket>

namespace Zanvel {
namespace Bazaar {

namespace {

// What the socket itself may hold beyond the inbox.
constexpr qint64 socketBufferSize = 64 * 1024;

} // namespace

constexpr std::chrono::milliseconds Inbox::stallLimit;

Inbox* Inbox::Of(QLocalSocket* socket)
{
    Inbox* inbox = socket->findChild<Inbox*>(QString(), Qt::FindDirectChildrenOnly);
    return inbox != nullptr ? inbox : new Inbox(socket);
}

Inbox::Inbox(QLocalSocket* socket)
    : QObject(socket)
    , socket_(socket)
{
    socket->setReadBufferSize(socketBufferSize);
    connect(socket, &QLocalSocket::readyRead, this, &Inbox::take);
    // Bytes that came before the signal was connected would otherwise wait for the next arrival.
    take();
}

bool Inbox::Next(Packet& packet)
{
    take();
    bool const found = buffer_.Next(packet);
    // The packet handed out left room, so waiting bytes can move up.
    if (found)
        take();
    return found;
}

bool Inbox::Stalled()
{
    take();
    return buffer_.Stalled(PacketBuffer::Clock::now(), stallLimit);
}

void Inbox::take()
{
    // With no room left, bytes stay in the socket, whose own limit then holds the peer back.
    qint64 const room = static_cast<qint64>(maxPacketSize) - buffer_.Size();
    qint64 const available = socket_->bytesAvailable();
    if (room > 0 && available > 0)
        buffer_.Append(socket_->read(qMin(room, available)), PacketBuffer::Clock::now());
}

} // namespace Bazaar
} // namespace Zanvel
