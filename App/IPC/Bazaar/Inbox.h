#pragma once

#include "Packet.h"

#include <QObject>

class QLocalSocket;

namespace Zanvel {
namespace Bazaar {

// What a connection has sent and the bus has not handled yet. A child of its socket, it takes
// the socket's bytes as they come and hands out the packets they make up, so that reading
// never waits for a peer. It holds at most one packet's worth ahead: a peer that sends faster
// than the bus reads waits on its own socket.
class Inbox : public QObject
{
    Q_OBJECT

public:
    // How long a packet may stay incomplete after its first byte before its connection goes.
    static constexpr std::chrono::milliseconds stallLimit{1000};

    // The socket's inbox, made on the first call.
    static Inbox* Of(QLocalSocket* socket);

    // The next packet whose bytes have all come; false while none has.
    bool Next(Packet& packet);
    // Whether a packet under way has stayed incomplete beyond the limit, with the bytes the
    // socket already holds taken in first.
    bool Stalled();

private:
    explicit Inbox(QLocalSocket* socket);
    void take();

    QLocalSocket* const socket_;
    PacketBuffer buffer_;
};

} // namespace Bazaar
} // namespace Zanvel
