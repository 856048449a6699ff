/*
 * Passes the client's requests on to its service, which knows the current holder; the client keeps
 * no record of its own use. Without a service the requests do nothing and isInUse is false.
 */
#include "Zanvel/Util/ExclusiveClient.h"

#include "Zanvel/Util/ExclusiveService.h"

namespace Zanvel {
namespace Util {

ExclusiveClient::ExclusiveClient(ExclusiveService* service, QObject* parent)
    : QObject(parent)
{
    setService(service);
}

ExclusiveClient::~ExclusiveClient()
{
    if (service_)
        service_->detach(this);
}

void ExclusiveClient::setService(ExclusiveService* service)
{
    if (service == service_)
        return;
    // Must come before service_ changes, since finalize gives back whatever service that pointer
    // names.
    finalize();
    if (service_)
        service_->detach(this);
    service_ = service;
    if (service_)
        service_->attach(this);
}

bool ExclusiveClient::isInUse() const
{
    return service_ && service_->currentClient() == this;
}

void ExclusiveClient::use()
{
    if (service_)
        service_->take(this);
}

void ExclusiveClient::finalize()
{
    if (service_)
        service_->giveBack(this);
}

void ExclusiveClient::breakAll()
{
    if (service_)
        service_->breakAll();
}

} // namespace Util
} // namespace Zanvel
