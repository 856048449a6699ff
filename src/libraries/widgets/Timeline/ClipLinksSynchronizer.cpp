/*
 * Makes a link mark for a slave item and points it at its master, on creation and on later
 * updates, through the same updateLink call.
 */
#include "Timeline/ClipLinksSynchronizer.h"

#include "Timeline/LinkItem.h"

#include <QGraphicsScene>

TimelineScene::ClipLinksSynchronizer::ClipLinksSynchronizer(QObject* parent)
    : StickyLinksSynchronizer(parent)
{
}

QGraphicsItem* TimelineScene::ClipLinksSynchronizer::createLinkIndicator(QGraphicsItem* master, QGraphicsItem* slave)
{
    auto* const link = new LinkItem(slave);
    if (QGraphicsScene* const scene = slave->scene())
        scene->addItem(link);
    link->updateLink(master);
    return link;
}

void TimelineScene::ClipLinksSynchronizer::updateLinkIndicator(QGraphicsItem* indicator, QGraphicsItem* master,
                                                               QGraphicsItem* slave)
{
    if (!indicator || !master || !slave)
        return;
    // An indicator that is not a LinkItem is left as it is.
    if (auto* const link = dynamic_cast<LinkItem*>(indicator))
        link->updateLink(master);
}
