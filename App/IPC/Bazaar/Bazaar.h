#pragma once

#include "UniquePtr.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

namespace Zanvel {
namespace Bazaar {

// The outcome of a message handed to Context::Say.
enum Error
{
    // The server wrote the whole message to the recipient's connection.
    ERROR_OK = 0,
    ERROR_UNKNOWN = 1,
    // This client failed to hand the packet to its own socket.
    ERROR_NOT_SENT = 2,
    // The server failed to write the whole message to the recipient's connection.
    ERROR_NOT_WRITTEN = 3,
    // The server has no live connection for the recipient's name.
    ERROR_NO_RECIPIENT = 4,
};

QString GetErrorString(Error error);

// What a participant hears from the bus. The context holds its listeners weakly: the owner
// keeps the shared pointer.
class Listener
{
public:
    virtual ~Listener() = default;
    virtual void OnMessage(QString const& sender, QByteArray const& data) {}
    virtual void OnResult(long long id, Error error, QString const& description) {}
    virtual void OnNewMember(QString const& name) {}
    virtual void OnMemberQuit(QString const& name) {}
};

// Makes the process a participant of a named bus over a local socket. The participants elect
// one of themselves to host the server; when the host goes away, the survivors elect again.
// Only processes of this user meet: each side checks the other's credentials. Everything runs
// on the thread that creates the context, whose event loop drives its 20 ms polls.
class Context
{
public:
    enum Flags
    {
        // Never host the server; without a server the context fails.
        NO_SERVER = 1,
        // A queued message leaves only while its recipient is a member.
        MEMBERS_ONLY = 2,
    };

    Context(QString contextName, QString clientName, boost::shared_ptr<Listener> listener, int flags);
    ~Context();

    Context(Context const&) = delete;
    Context& operator=(Context const&) = delete;

    // Queues a message for the named participant; the result is its id (1, 2, 3 ... per context).
    long long Say(QString const& recipient, QByteArray const& data);

    bool HasMember(QString const& name) const;
    // Sorted.
    QStringList Members() const;
    // Processes events until the name is a member or the time is up.
    bool WaitMember(QString const& name, long long msecs) const;

    void Listen(boost::shared_ptr<Listener> listener);

    class Impl;

private:
    UniquePtr<Impl> impl_;
};

} // namespace Bazaar
} // namespace Zanvel
