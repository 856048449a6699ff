#pragma once

#include "Bazaar.h"

namespace IPC {

// Forwards the bus's results and membership changes to the engine, which the context cannot
// own: the context holds its listeners weakly, and the engine keeps this one alive.
class ProxyListener : public Zanvel::Bazaar::Listener
{
public:
    explicit ProxyListener(Zanvel::Bazaar::Listener* engine);

    void OnResult(long long id, Zanvel::Bazaar::Error error, QString const& description) override;
    void OnNewMember(QString const& name) override;
    void OnMemberQuit(QString const& name) override;

private:
    Zanvel::Bazaar::Listener* engine_;
};

} // namespace IPC
