#pragma once

#include "Timeline/ClipItem.h"

#include <QGraphicsItem>

#include <memory>

class QGraphicsPixmapItem;
class StickyLinksSynchronizer;

namespace Zanvel {
namespace Util {
namespace QtRAII {
class CursorGuard;
} // namespace QtRAII
} // namespace Util
} // namespace Zanvel

// The two handles at the ends of the clip that may be resized, and the resize they drive: a
// press on a handle starts it, moves ask the clip for the edge within its limits, and the
// release applies it; the scene hears of the start, every move and the end, and exports the
// result. On the video track, and wherever the tape stops the requested edge, the part that
// will be cut shows as a spacer inside the clip until the release.
//
// The decoration itself is invisible and draws nothing; it owns its handles and puts them into
// its scene.
class TimelineScene::ResizeDecoration
    : public QGraphicsItem
    , public TimelineScene::BaseItem<TimelineScene::ResizeDecoration>
{
public:
    explicit ResizeDecoration(StickyLinksSynchronizer* synchronizer);
    ~ResizeDecoration() override;

    // Offers the handles on this item; null (or an item of no clip) for none. Ignored while a
    // resize runs.
    void enableResize(ClipItem* item);
    ClipItem* resizedItem() const;
    bool resizeInProgress() const;
    // The timeline time of the edge being moved.
    long long resizeTimestamp() const;
    // The context the item shows.
    ClipItem::ResizeContext clipContext() const;
    // Ends a resize at once, without telling the scene.
    void abortResize();
    // Places the handles at the clip's ends.
    void updateDecoration();
    void updateSpacing();
    void resizeStart(QGraphicsItem const* handle, long long x);
    void resizeProcess(long long x);
    void resizeFinish();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

protected:
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, QVariant const& value) override;

private:
    TimelineScene* timelineScene() const;
    // The edge's time for the clip's context and the border being moved.
    long long edgeTime() const;

    StickyLinksSynchronizer* synchronizer;
    QGraphicsPixmapItem* leftHandle;
    QGraphicsPixmapItem* rightHandle;
    std::unique_ptr<Zanvel::Util::QtRAII::CursorGuard> cursorGuard;
    bool inFilter = false;
    long long grabOffset = 0;
    ClipItem* clip = nullptr;
    ClipItem::ResizeContext startContext;
    ClipItem::ResizeContext latestContext;
    bool spacingActive = false;
    bool aborting = false;
};
