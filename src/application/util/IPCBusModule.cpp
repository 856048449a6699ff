// The module of the controller's bus link (IPCBusLink.h): the bus and its text protocol, with
// Qt's network library that the bus's local sockets need.

#include "IPCBusLink.h"

#include <boost/make_shared.hpp>

#include <type_traits>

namespace {

// Owns the bus context and the protocol over it, and forwards each call to one of them. The order
// of the members matters: the protocol is built from the context, so the context is declared first
// and destroyed after it.
class ModuleBusLink : public IPC::BusLink
{
public:
    ModuleBusLink(QString const& context, QString const& client,
                  boost::shared_ptr<Zanvel::Bazaar::Listener> const& listener,
                  Zanvel::App::DefaultProtocolEvents* events)
        : context_(boost::make_shared<Zanvel::Bazaar::Context>(context, client, nullptr, 0))
        , protocol_(context_)
        , events_(events)
    {
        context_->Listen(listener);
        protocol_.RegisterEventHandler(events_);
    }

    // The destructor's body runs before the members go, so the protocol still exists when the
    // events pointer is withdrawn from it.
    ~ModuleBusLink() override { protocol_.UnregisterEventHandler(events_); }

    bool HasMember(QString const& name) const override { return context_->HasMember(name); }

    bool WaitMember(QString const& name, long long msecs) const override { return context_->WaitMember(name, msecs); }

    long long StartFrom(QString const& recipient, QString const& from) override
    {
        return protocol_.StartFrom(recipient, from);
    }

private:
    boost::shared_ptr<Zanvel::Bazaar::Context> const context_;
    Zanvel::App::DefaultProtocol protocol_;
    Zanvel::App::DefaultProtocolEvents* const events_;
};

} // namespace

// C linkage keeps the name unmangled for the lookup by string, and default visibility exports it
// even if the module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) IPC::BusLink*
pelorin_bus_link_open(QString const& context, QString const& client,
                      boost::shared_ptr<Zanvel::Bazaar::Listener> const& listener,
                      Zanvel::App::DefaultProtocolEvents* events)
{
    return new ModuleBusLink(context, client, listener, events);
}

// A lookup by name checks no types, so a changed parameter list has to stop the build here.
static_assert(std::is_same_v<decltype(&pelorin_bus_link_open), IPC::BusLinkLibrary::Open>,
              "The module's function is the one its callers look up");
