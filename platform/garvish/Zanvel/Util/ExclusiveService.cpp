/*
 * Passes one resource between clients and announces each change. Attached clients are held as
 * plain pointers, so one that dies must detach first, and the destructor clears the back pointer
 * of those still attached. Taking, giving back and breaking all set holder_ before they emit, so a
 * receiver that calls back in sees the new state. After emitting they check through a QPointer
 * that the service still exists and that holder_ is still what they set.
 */
#include "Zanvel/Util/ExclusiveService.h"

#include "Zanvel/Util/ExclusiveClient.h"

#include <QPointer>

namespace Zanvel {
namespace Util {

ExclusiveService::ExclusiveService(QObject* parent)
    : QObject(parent)
{
}

ExclusiveService::~ExclusiveService()
{
    for (ExclusiveClient* client : qAsConst(clients_))
        client->service_ = nullptr;
}

QObject* ExclusiveService::currentClient() const
{
    return holder_;
}

void ExclusiveService::attach(ExclusiveClient* client)
{
    if (!clients_.contains(client))
        clients_.append(client);
}

void ExclusiveService::detach(ExclusiveClient* client)
{
    clients_.removeAll(client);
    if (holder_ != client)
        return;
    holder_ = nullptr;
    emit clientChanged(nullptr);
}

// Each announcement below is sent only while the change it reports still stands: a receiver
// may take or give back the service, or delete the service, before the next one goes out.
void ExclusiveService::take(ExclusiveClient* client)
{
    if (holder_ == client)
        return;
    ExclusiveClient* const former = holder_;
    holder_ = client;
    QPointer<ExclusiveService> const self(this);
    if (former)
        emit former->intercepted();
    if (!self || holder_ != client)
        return;
    emit clientChanged(client);
    if (self && holder_ == client)
        announceOthers(client, former);
}

void ExclusiveService::announceOthers(ExclusiveClient* holder, ExclusiveClient* former)
{
    // Receivers may attach, detach or delete clients during the loop, so it walks a copy whose
    // guarded pointers turn null when a client dies.
    QList<QPointer<ExclusiveClient>> const others(clients_.begin(), clients_.end());
    QPointer<ExclusiveService> const self(this);
    for (QPointer<ExclusiveClient> const& other : others) {
        if (!self || holder_ != holder)
            return;
        // The former holder has already been told by intercepted(), and a client may have moved to
        // another service since the copy was made.
        if (other && other != holder && other != former && other->service_ == this)
            emit other->otherClientAppeared();
    }
}

void ExclusiveService::giveBack(ExclusiveClient* client)
{
    if (holder_ != client)
        return;
    holder_ = nullptr;
    QPointer<ExclusiveService> const self(this);
    emit client->finished();
    if (self && !holder_)
        emit clientChanged(nullptr);
}

void ExclusiveService::breakAll()
{
    ExclusiveClient* const former = holder_;
    if (!former)
        return;
    holder_ = nullptr;
    QPointer<ExclusiveService> const self(this);
    emit former->intercepted();
    if (self && !holder_)
        emit clientChanged(nullptr);
}

} // namespace Util
} // namespace Zanvel
