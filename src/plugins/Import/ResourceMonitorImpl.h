#pragma once

#include "Import/ResourceMonitor.h"

#include "EditorCollection/GetStockCollectionNotification.h"
#include "EditorCollection/GetStockCollectionRequest.h"
#include "EditorCollection/View.h"
#include "Import/Object.h"
#include "Util/Scheduler.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QMap>
#include <QObject>
#include <QString>

namespace Import {

// The key record of the monitor's stock-collection query.
extern Object const subscriptionObject;

// The monitor's view of the stock media collection: it asks for the stock container on the
// first turn of the event loop, queues the missing file of every file entry that arrives,
// forgets the entries that leave, and writes the statuses back as one change per turn.
class ResourceMonitor::Impl
    : public QObject
    , public EditorCollection::View<Object>
    , public Message::Publisher<EditorCollection::GetStockCollectionRequest<Object>>
    , public Message::Subscriber<EditorCollection::GetStockCollectionNotification<Object>>
{
public:
    explicit Impl(ResourceMonitor* monitor);
    ~Impl() override;

    void markDownloaded(QString const& address);
    void markErrored(QString const& address);

private:
    using Items = EditorCollection::View<Object>::Items;

    void requestCollection();
    void notify(EditorCollection::GetStockCollectionNotification<Object> const& notification) override;
    void itemsAdded(Items const& items) override;
    void itemsRemoved(Items const& items) override;
    void collectionRemoved(EditorCollection::Container<Object> const* container) override;
    void updateItemsStatuses();
    void setStatus(Object const* item, int status);

    // Download addresses to the entry that waits for each.
    QMap<QString, Object const*> addresses;
    // The statuses this monitor gave to entries.
    QMap<Object const*, int> statuses;
    ResourceMonitor* const monitor;
    // The stock container being observed; null until the answer came.
    EditorCollection::Container<Object> const* collection = nullptr;
    Zanvel::Util::Scheduler<Impl> statusScheduler;
    Zanvel::Util::Scheduler<Impl> requestScheduler;
};

} // namespace Import
