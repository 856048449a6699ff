#pragma once

#include "Timeline/TimelineScene.h"

#include "Timeline/Clip.h"
#include "Timeline/ClipTiming.h"

#include <QFont>
#include <QGraphicsItem>
#include <QMarginsF>
#include <QPixmap>
#include <QString>

class StickyArea;
class StickyLinksSynchronizer;
class TimelineStyle;
class VideoTrackShifts;

// The item that shows one clip of the timeline: its horizontal position and width are the
// clip's start and duration in its own copy of the clip's timing, so that it can be dragged and
// resized before the document changes; the scene reads the result back through timing().
//
// Painting runs in a fixed order of layers (spacer, background, picture, text, border), each in
// view pixels, so that indents, pictures and text keep their size at every zoom. The kinds of
// clip give the height, the colours, the handles and the picture.
class TimelineScene::ClipItem
    : public QGraphicsItem
    , public TimelineScene::BaseItem<TimelineScene::ClipItem>
{
public:
    class IndicationItem;

    enum ResizeBorder
    {
        LeftBorder = 0,
        RightBorder = 1,
        NoBorder = 2,
    };

    // A resize as the item shows it: the edge being moved, the strip that a shortening will cut
    // (ms) and the timing.
    struct ResizeContext
    {
        ResizeBorder border = NoBorder;
        long long spacing = 0;
        Timeline::ClipTiming timing;
    };

    // Bits of the highlight.
    enum Highlight
    {
        // The play head lies inside the clip.
        HighlightPlayback = 1,
        // A clip tool edits the clip.
        HighlightEdited = 2,
    };

    // The graphics item type of every clip item, so that code walking a tape's items tells them
    // from placeholders without a dynamic_cast; apart from the title editor's picture item
    // (UserType + 1).
    enum
    {
        Type = UserType + 2
    };

    // The shortest clip a resize leaves, besides the clip's transitions (ms).
    static constexpr long long MIN_DURATION = Timeline::Clip::MIN_DURATION;

    // Null clip: a placeholder that stands for no clip; it is never selectable, movable or
    // resizable.
    ClipItem(StickyLinksSynchronizer* synchronizer, Timeline::Clip const* clip);
    ~ClipItem() override;

    int type() const override;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

    // The stored timing with the start and duration that position and width give now.
    Timeline::ClipTiming timing() const;
    // Places the item by the timing (x and width; y stays) and updates its content.
    void setTiming(Timeline::ClipTiming const& timing);
    // The same without updating the content: an item outside a scene has no style to read.
    void placeByTiming(Timeline::ClipTiming const& timing);
    // Whether the item shows the timing as it is: setTiming would change nothing.
    bool showsTiming(Timeline::ClipTiming const& timing) const;
    void setStickyArea(StickyArea* area);
    StickyArea* stickyArea();
    StickyArea const* stickyArea() const;
    void setHighlight(int bits);
    int highlightBits() const;
    // The text the item shows after its picture.
    virtual QString const& displayName() const;
    void setDisplayName(QString const& text);

    // The start of the clip that the previous video clip's transition covers (ms).
    long long leftShift() const;
    // Sets it from the clip's timing in its document and the transitions of the document's
    // video track.
    void updateLeftShift(VideoTrackShifts const& videoTrack, Timeline::ClipTiming const& own);
    // Whether setTiming and updateLeftShift would change nothing.
    bool showsTimingIn(VideoTrackShifts const& videoTrack, Timeline::ClipTiming const& own) const;
    // The transition at the clip's end, from the timing last given (ms).
    long long transitionDuration() const;

    // Item coordinates: the bounds less the painted indents; that less the resize spacer; the
    // spacer itself.
    QRectF marginArea() const;
    QRectF paintedRect() const;
    QMarginsF spacerMargins() const;
    QRectF spacerRect() const;
    // View pixels: where the picture and the text go.
    QRectF imageContentRect() const;
    QRectF textContentRect() const;
    QBrush backgroundBrush(QStyleOptionGraphicsItem const* option) const;

    // Resizing (ClipItemResize.cpp): the context shown now; the context that moves the border to
    // the time within the clip's limits; showing a context on the item and on what follows it;
    // the end of a resize.
    ResizeContext currentContext() const;
    ResizeContext prepareResize(ResizeContext const& context, ResizeBorder border, long long time) const;
    void applyResize(ResizeContext const& context);
    void finishResize();

    // Reads the clip again: the kinds take their picture, colours and indications; the base has
    // nothing to read.
    virtual void updateContent();
    // Whether the content has parts placed in view pixels, which a zoom places again; the rest
    // of the content does not change with the zoom.
    virtual bool measuresInPixels() const;
    // The tool tip (the name and the duration) as they are now. Made only when a tool tip is
    // asked for: eliding a name is costly, and a scene of thousands of clips would elide every
    // name at every change.
    void updateToolTip();
    virtual QPixmap leftResizeHandler() const = 0;
    virtual QPixmap rightResizeHandler() const = 0;
    virtual QColor normalBgColor() const = 0;
    virtual QColor hoverBgColor() const = 0;
    virtual QColor pressedBgColor() const = 0;
    virtual QColor selectedBgColor() const = 0;
    virtual int height() const = 0;

    // The model clip shown; null for the placeholder of a recording.
    Timeline::Clip const* const clip;
    // Raised on every clip item while the scene drags clips.
    bool dragging = false;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, QVariant const& value) override;

    virtual void drawBackground(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget);
    virtual void drawBorder(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget);
    virtual void drawSpacer(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget);
    virtual void drawImageContent(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget);
    virtual void drawTextContent(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget);

    // The style of the view that shows the item; null outside a timeline scene with a view.
    TimelineStyle const* style() const;
    // The document that holds the clip; null for none.
    Timeline::Object const* document() const;
    // Pixels of a duration in the view.
    qreal pixels(qreal duration) const;
    // The track the item's timing lies on.
    int track() const;

    QRectF bounds;
    StickyLinksSynchronizer* synchronizer;
    int highlight = 0;
    bool applyingResize = false;
    Timeline::ClipTiming storedTiming;
    StickyArea* area = nullptr;
    long long leftShiftDuration = 0;
    ResizeBorder resizeBorder = NoBorder;
    long long spacing = 0;
    QPixmap contentPixmap;
    QString name;

private:
    // The tool tip's text and what it was made of, so that it is made again only when these
    // change.
    struct ToolTipSource
    {
        QString name;
        long long duration = -1;
        QFont font;
    };

    // The scene looks again at where the item stands once the change of the document that
    // follows is over.
    void disturb();
    // The scene looks again at whether the item is shown and how deep it lies.
    void noteState();
    // What updateLeftShift sets.
    long long leftShiftIn(VideoTrackShifts const& videoTrack, Timeline::ClipTiming const& own) const;
    // Makes the item as wide as the duration, and tells the links synchronizer when that
    // changes its width.
    void setDuration(long long duration);
    // Offsets of the linked clips that a resize keeps where they were.
    void restoreSlavesAfterResize(ResizeContext const& context, long long oldSourcePosition);
    void fadeSlavesOutside(ResizeContext const& context);

    ToolTipSource toolTipSource;
};
