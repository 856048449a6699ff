#pragma once

#include "Composition/View.h"
#include "Message/Publisher.h"
#include "Ruler/View.h"
#include "State/Transaction.h"
#include "Timeline/View.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPixmap>
#include <QPointer>

#include <memory>

class QScrollBar;
class TimelineStyle;

namespace Zanvel {
namespace Util {
namespace QtRAII {
class CursorGuard;
} // namespace QtRAII
} // namespace Util
} // namespace Zanvel

// The time ruler over the timeline view: ticks and time labels for the zoom, the beat marks of
// the ruler record, and the play-head picker. A press or a drag on it moves the play head and
// scrolls the view at its ends; its menu clears the beats of every clip. It follows the
// timeline document for its composition, whose marker is the play head. Colours, pictures, the
// font and metrics come from the style sheet, which may give any values: a tick step that comes
// to nothing draws no ticks. GUI thread only.
class TimelineRuler
    : public QFrame
    , protected Timeline::View
    , protected Ruler::View
    , protected Composition::View
    , protected Message::Publisher<State::Transaction<Timeline::Object>>
{
    Q_OBJECT
    Q_PROPERTY(int bigTickSize MEMBER bigTickSize)
    Q_PROPERTY(int smallTickSize MEMBER smallTickSize)
    Q_PROPERTY(int ticksCount MEMBER ticksCount)
    Q_PROPERTY(QFont textFont MEMBER textFont)
    Q_PROPERTY(QColor ticksColor MEMBER ticksColor)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QPixmap markerIndicator READ markerIndicatorPicture WRITE setMarkerIndicator)
    Q_PROPERTY(QColor delimiterLineColor MEMBER delimiterLineColor)
    Q_PROPERTY(int autoscrollMargin MEMBER autoscrollMargin)
    Q_PROPERTY(int autoscrollSpeed MEMBER autoscrollSpeed)
    Q_PROPERTY(QPixmap beatIndicator READ beatIndicatorPicture WRITE setBeatIndicator)
    Q_PROPERTY(QPixmap beatSelectedIndicator READ beatSelectedIndicatorPicture WRITE setBeatSelectedIndicator)

public:
    explicit TimelineRuler(QWidget* parent = nullptr);
    ~TimelineRuler() override;

    // The view's horizontal scroll bar: the ruler repaints on every scroll.
    void setScrollBar(QScrollBar* bar);
    void setObject(Timeline::Object const* timeline);
    void setRuler(Ruler::Object const* ruler);
    // The timeline's style, for the play-head line's colour.
    void setTimelineStyle(TimelineStyle const* style);
    // The play-head time (ms).
    void setPosition(long long time);

    // The pixel, counted from time 0, that the ruler's left edge shows.
    int leftOffset() const;
    // Where the play-head picker stands, the full height of the ruler.
    QRect pickerRect() const;
    // Moves the play head to the time under the widget x, scrolling at the ends.
    void changePosition(int x);

signals:
    void focusRequested();

public slots:
    void setBeginPadding(int pixels);
    void setLeftMargin(int pixels);
    void setScaleFactor(double msPerPixel);
    void setBigIntervalTime(qlonglong milliseconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

    using Timeline::View::timelineChanged;
    void timelineChanged(Timeline::Object const* timeline, Timeline::Object const* old,
                         Timeline::Object const* now) override;
    using Ruler::Details::ObjectViewBase::rulerChanged;
    void rulerChanged(Ruler::Object const* ruler) override;
    using Composition::View::markerChanged;
    void markerAdded(Composition::Marker const* marker) override;
    void markerChanged(Composition::Marker const* marker) override;
    void markerRemoved(Composition::Marker const* marker) override;

private:
    // The pictures are properties with setters: a member property compares its new value with
    // the old one, and pictures compare only by being turned into mouse cursors.
    QPixmap markerIndicatorPicture() const { return markerIndicator; }
    void setMarkerIndicator(QPixmap const& picture) { markerIndicator = picture; }
    QPixmap beatIndicatorPicture() const { return beatIndicator; }
    void setBeatIndicator(QPixmap const& picture) { beatIndicator = picture; }
    QPixmap beatSelectedIndicatorPicture() const { return beatSelectedIndicator; }
    void setBeatSelectedIndicator(QPixmap const& picture) { beatSelectedIndicator = picture; }

    void paintTicks(QPainter& painter) const;
    void paintBeats(QPainter& painter) const;
    void paintPicker(QPainter& painter) const;
    Composition::Marker const* marker() const;
    Timeline::Object const* timeline() const;
    Ruler::Object const* ruler() const;
    // The resize cursor while the pointer may move the play head; only the ruler's own.
    void holdCursor();
    void restoreCursor();
    // Every clip loses its beats, in one undo step.
    void clearBeats();

    int bigTickSize = 15;
    int smallTickSize = 5;
    int ticksCount = 5;
    QFont textFont;
    QColor ticksColor;
    QColor textColor;
    QPixmap markerIndicator;
    QColor delimiterLineColor;
    int autoscrollMargin = 10;
    int autoscrollSpeed = 30;
    QPixmap beatIndicator;
    QPixmap beatSelectedIndicator;

    int beginPadding = 0;
    int leftMargin = 0;
    QPointer<QScrollBar> scrollBar;
    double scaleFactor = 50.0;
    long long bigIntervalTime = 5000;
    long long position = 0;
    bool dragging = false;
    TimelineStyle const* timelineStyle = nullptr;
    std::unique_ptr<Zanvel::Util::QtRAII::CursorGuard> cursor;
};
