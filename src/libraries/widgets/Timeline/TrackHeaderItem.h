#pragma once

#include "Timeline/TimelineScene.h"

#include <QGraphicsItem>

// The header left of a tape: the track's icon (the normal half of its picture, or the hovered
// half while the header offers to select the track's clips) and the delimiter at the edge the
// tape grows from. It keeps its pixel size at every zoom; a left press selects the track.
class TimelineScene::TrackHeaderItem
    : public QGraphicsItem
    , public TimelineScene::BaseItem<TimelineScene::TrackHeaderItem>
{
public:
    // Where the tape lies: below the header's top edge, or above its bottom edge.
    enum TrackAlignment
    {
        TopAligned = 0,
        BottomAligned = 1,
    };

    // Heights by track, and the width the scene gives every header.
    static constexpr qreal VideoHeight = 96;
    static constexpr qreal PipHeight = 72;
    static constexpr qreal NativeAudioHeight = 24;
    static constexpr qreal AudioHeight = 43;
    static constexpr qreal TitleHeight = 42;
    static constexpr qreal Width = 76;

    // A new header of the track's height (0 for a value that is no track).
    static TrackHeaderItem* create(Timeline::TrackType track);

    void resize(QSizeF const& size);
    void enableTrackSelection(bool enabled);
    void setTrackAlignment(TrackAlignment value);
    Timeline::TrackType trackType() const;
    // The height it had when it was made.
    static qreal heightOf(Timeline::TrackType track);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    explicit TrackHeaderItem(Timeline::TrackType track);
    void placeIndicator();
    QPixmap trackPixmap() const;

    Timeline::TrackType track;
    QRectF rect;
    TapeIndicator* indicator;
    bool selectionEnabled = false;
    TrackAlignment alignment = BottomAligned;
};
