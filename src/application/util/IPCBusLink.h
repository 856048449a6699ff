#pragma once

#include "Bazaar.h"
#include "DefaultProtocol.h"

#include <QString>

#include <boost/shared_ptr.hpp>

namespace IPC {

// The controller's place on the bus: its context and the text protocol over it. They live in a
// module of their own (IPCBusModule.cpp), opened when the controller joins the bus: only the
// module links Qt's network library, which the program then loads after its first window.
class BusLink
{
public:
    virtual ~BusLink() = default;

    virtual bool HasMember(QString const& name) const = 0;
    // Processes events until the name is a member or the time is up.
    virtual bool WaitMember(QString const& name, long long msecs) const = 0;
    // The message id the context gave the command.
    virtual long long StartFrom(QString const& recipient, QString const& from) = 0;
};

// The module's functions, looked up once by the first caller; nullptr, and logged, when the
// module or one of them cannot be found. GUI thread only.
struct BusLinkLibrary
{
    // Joins the bus `context` as `client`: the context reports to `listener`, which it holds
    // weakly, and the protocol to `events` until the link goes. Owned by the caller.
    using Open = BusLink* (*)(QString const& context, QString const& client,
                              boost::shared_ptr<Zanvel::Bazaar::Listener> const& listener,
                              Zanvel::App::DefaultProtocolEvents* events);

    Open open = nullptr;

    static BusLinkLibrary const* get();
};

} // namespace IPC
