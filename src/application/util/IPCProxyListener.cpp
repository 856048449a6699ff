/*
 * Hands each bus callback to the engine at once with its arguments unchanged; the engine pointer
 * is not owned and must outlive the calls.
 */
#include "IPCProxyListener.h"

namespace IPC {

ProxyListener::ProxyListener(Zanvel::Bazaar::Listener* engine)
    : engine_(engine)
{
}

void ProxyListener::OnResult(long long id, Zanvel::Bazaar::Error error, QString const& description)
{
    engine_->OnResult(id, error, description);
}

void ProxyListener::OnNewMember(QString const& name)
{
    engine_->OnNewMember(name);
}

void ProxyListener::OnMemberQuit(QString const& name)
{
    engine_->OnMemberQuit(name);
}

} // namespace IPC
