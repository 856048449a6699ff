#pragma once

#include "Timeline/TimelineScene.h"

#include "Timeline/Sticky/StickyLinksSynchronizer.h"

// The timeline's links synchronizer: its indicators are the timeline's link marks.
class TimelineScene::ClipLinksSynchronizer : public StickyLinksSynchronizer
{
public:
    explicit ClipLinksSynchronizer(QObject* parent = nullptr);

protected:
    QGraphicsItem* createLinkIndicator(QGraphicsItem* master, QGraphicsItem* slave) override;
    void updateLinkIndicator(QGraphicsItem* indicator, QGraphicsItem* master, QGraphicsItem* slave) override;
};
