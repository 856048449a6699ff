/*
 * Links the stock collection to the download queue. The answer to the request gives the container
 * to observe; its items arrive in itemsAdded(), which queues missing files, and the monitor
 * reports results by address through markDownloaded() and markErrored(). Statuses gather in a map
 * and are written to the container later.
 */
#include "Import/ResourceMonitorImpl.h"

#include "Import/StockFiles.h"

#include "Zanvel/Util/StringConversion.h"

#include <QFileInfo>

namespace Import {

Object const subscriptionObject;

namespace {

int constexpr kDownloading = 0;
int constexpr kReady = 3;
int constexpr kDownloadError = 4;

} // namespace

ResourceMonitor::Impl::Impl(ResourceMonitor* owningMonitor)
    : Message::Details::Agent("Import::ResourceMonitor")
    , QObject(owningMonitor)
    , monitor(owningMonitor)
    , statusScheduler(this, &Impl::updateItemsStatuses)
    , requestScheduler(this, &Impl::requestCollection)
{
    selectionFollowsItems = false;
    // The request is deferred because the monitor is still being constructed: its downloader and
    // manifest are initialized after this object.
    requestScheduler.schedule();
}

ResourceMonitor::Impl::~Impl() = default;

void ResourceMonitor::Impl::requestCollection()
{
    subscribe(&subscriptionObject);
    EditorCollection::GetStockCollectionRequest<Object> request;
    request.target = &subscriptionObject;
    publish(request);
    // The subscription spans just the publish() call, so the answer has to arrive within it.
    unsubscribe(&subscriptionObject);
}

void ResourceMonitor::Impl::notify(EditorCollection::GetStockCollectionNotification<Object> const& notification)
{
    // The first container wins; later answers and null ones are ignored.
    if (collection != nullptr || notification.container == nullptr)
        return;
    collection = notification.container;
    collectionObserve(collection);
}

void ResourceMonitor::Impl::itemsAdded(Items const& items)
{
    for (Object const* item : items)
    {
        if (item->type != Object::FILE)
            continue;
        QString const path = Zanvel::Util::fromUtf8(item->location);
        if (QFileInfo::exists(path))
            continue;
        QString const address = file2url(path);
        // A file without an address or without its checks is never fetched.
        if (address.isEmpty() || monitor->expectation(path) == nullptr)
        {
            setStatus(item, kDownloadError);
            continue;
        }
        // Both the address and the status are stored before download(), since a result reported at
        // once is matched by address and must not be overwritten by kDownloading.
        addresses.insert(address, item);
        setStatus(item, kDownloading);
        monitor->download(path, address);
    }
}

void ResourceMonitor::Impl::itemsRemoved(Items const& items)
{
    for (Object const* item : items)
    {
        statuses.remove(item);
        // An item that never waited has no address, so the two calls below find nothing. A running
        // download goes on, but its result no longer matches an item.
        QString const address = addresses.key(item);
        addresses.remove(address);
        monitor->cancel(address);
    }
}

void ResourceMonitor::Impl::collectionRemoved(EditorCollection::Container<Object> const* container)
{
    if (container == collection)
        collection = nullptr;
}

void ResourceMonitor::Impl::markDownloaded(QString const& address)
{
    if (Object const* const item = addresses.value(address))
        setStatus(item, kReady);
}

void ResourceMonitor::Impl::markErrored(QString const& address)
{
    if (Object const* const item = addresses.value(address))
        setStatus(item, kDownloadError);
}

void ResourceMonitor::Impl::setStatus(Object const* item, int status)
{
    statuses.insert(item, status);
    statusScheduler.schedule();
}

void ResourceMonitor::Impl::updateItemsStatuses()
{
    if (collection == nullptr || !collectionIsObserved(collection))
        return;
    Message::View<EditorCollection::Container<Object>>::SetterChain chain(*this, collection);
    // The whole map is written each time, so an update skipped for lack of a container loses
    // nothing.
    for (auto entry = statuses.cbegin(); entry != statuses.cend(); ++entry)
        chain->item2status[entry.key()] = entry.value();
}

} // namespace Import
