#pragma once

#include <QString>

class QLocalSocket;

#include <sys/types.h>

namespace Zanvel {
namespace Bazaar {

// The folder of this user's bus sockets: $XDG_RUNTIME_DIR when it is a folder of ours, else a
// folder of ours below the temp folder, made with mode 0700. Empty when neither is safe.
QString SocketFolder();

// "zanvel:bazaar:ipc:1.0:<uid>:<context name>" in the socket folder; empty without a folder.
QString SocketPath(QString const& contextName);

// Who is at the other end of a connected local socket.
struct PeerCredentials
{
    bool valid = false;
    pid_t pid = 0;
    uid_t uid = 0;
};

PeerCredentials PeerCredentialsOf(qintptr socketDescriptor);

// Hands the bytes to the system in one call when none are queued before them, without waiting
// and without a trip through the event loop; what the system does not take at once is queued on
// the socket, which sends it in order. False when the bytes could not be queued.
bool WriteAtOnce(QLocalSocket* socket, QByteArray const& bytes);

} // namespace Bazaar
} // namespace Zanvel
