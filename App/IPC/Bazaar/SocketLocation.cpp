/*
 * Finds the place for this user's bus sockets and helps with connected ones. SocketPath builds on
 * SocketFolder, which tries the runtime folder first and then a private one below the temp folder.
 * An empty string means that neither passed its check, so callers must test for it. The peer
 * lookup and the write work on the socket they are given and share no state with the paths.
 */
#include "SocketLocation.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <glog/logging.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zanvel {
namespace Bazaar {

namespace {

QString const baseServerName = QStringLiteral("zanvel:bazaar:ipc:1.0");

// A real folder (no symbolic link) that this user owns; with `privateOnly`, closed to others.
bool isOwnFolder(QString const& path, bool privateOnly)
{
    struct stat info = {};
    // lstat looks at a link itself, so a link to a folder fails the S_ISDIR test below even when
    // its target is ours.
    if (path.isEmpty() || lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    // 077 covers the group and other bits: mode 0700 leaves 0 and passes, 0750 leaves 050 and
    // fails.
    return !privateOnly || (info.st_mode & 077) == 0;
}

QString privateTempFolder()
{
    QString const path = QDir::tempPath() + QStringLiteral("/zanvel-bazaar-") + QString::number(getuid());
    // The result is ignored because mkdir also fails when the folder is already there; the check
    // below decides either way.
    mkdir(QFile::encodeName(path).constData(), 0700);
    if (isOwnFolder(path, true))
        return path;
    LOG(ERROR) << "The bus folder " << path.toStdString() << " is not a private folder of this user";
    return QString();
}

} // namespace

QString SocketFolder()
{
    QString const runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (isOwnFolder(runtime, false))
        return runtime;
    return privateTempFolder();
}

QString SocketPath(QString const& contextName)
{
    QString const folder = SocketFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + baseServerName + QLatin1Char(':') + QString::number(getuid())
           + QLatin1Char(':') + contextName;
}

PeerCredentials PeerCredentialsOf(qintptr socketDescriptor)
{
    // On failure uid stays 0, which is also root's, so callers must test valid first.
    PeerCredentials result;
    struct ucred credentials = {};
    socklen_t length = sizeof(credentials);
    if (socketDescriptor >= 0
        && getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0)
    {
        result.valid = true;
        result.pid = credentials.pid;
        result.uid = credentials.uid;
    }
    return result;
}

bool WriteAtOnce(QLocalSocket* socket, QByteArray const& bytes)
{
    qint64 sent = 0;
    // With bytes already queued, a direct send would overtake them.
    if (socket->bytesToWrite() == 0 && socket->state() == QLocalSocket::ConnectedState)
    {
        ssize_t const result = send(static_cast<int>(socket->socketDescriptor()), bytes.constData(),
                                    static_cast<size_t>(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        // On an error the socket's own write below meets it again and reports it its way.
        if (result > 0)
            sent = result;
    }
    // If send takes 60 of 100 bytes, the other 40 are queued.
    qint64 const rest = bytes.size() - sent;
    return rest == 0 || socket->write(bytes.constData() + sent, rest) == rest;
}

} // namespace Bazaar
} // namespace Zanvel
