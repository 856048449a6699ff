#include "Zanvel/Util/ExclusiveService.h"

namespace Zanvel {
namespace Util {

ExclusiveService::ExclusiveService(QObject* parent)
    : QObject(parent)
{
}

bool ExclusiveService::acquire(QObject* client)
{
    if (client_ == client)
        return false;
    client_ = client;
    emit clientChanged(client);
    return true;
}

void ExclusiveService::release(QObject* client)
{
    if (client && client_ == client)
        acquire(nullptr);
}

} // namespace Util
} // namespace Zanvel
