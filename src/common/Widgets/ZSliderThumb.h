#pragma once

#include <QToolButton>

#include <climits>
#include <memory>

class ZMagnet;
class ZSlider;

// A named handle of a ZSlider: a small checkable tool button laid over the slider at its value.
// It can be dragged, clicked to select it (checked), stepped by wheel and arrow keys (announced
// through `stepped`; whoever listens moves it) and attracted by a magnet's points.
class ZSliderThumb : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString styleTag READ styleTag WRITE setStyleTag)
    Q_PROPERTY(bool isSelectable READ isSelectable WRITE setIsSelectable)
    Q_PROPERTY(bool isDraggable READ isDraggable WRITE setIsDraggable)
    Q_PROPERTY(int pointOffset READ pointOffset WRITE setPointOffset)
    Q_PROPERTY(int parentMargin READ parentMargin WRITE setParentMargin)
    Q_PROPERTY(int zOrder READ zOrder WRITE setZOrder)

public:
    // The thumb is a child of `slider`.
    explicit ZSliderThumb(ZSlider* slider);
    ~ZSliderThumb() override;

    int value() const { return m_value; }
    // Clamps `value` into the slider's range and then the thumb's limits (the maximum wins
    // over a larger minimum), places the thumb and announces valueChanged, also unchanged.
    void setValue(int value);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setMinimum(int minimum);
    void setMaximum(int maximum);

    void step(int factor);

    // The thumb's magnet, made on first use at the thumb's value.
    ZMagnet* magnet();

    QString styleTag() const { return m_styleTag; }
    void setStyleTag(QString const& tag);
    bool isSelectable() const { return m_isSelectable; }
    void setIsSelectable(bool selectable);
    bool isDraggable() const { return m_isDraggable; }
    void setIsDraggable(bool draggable);
    // Pixels from the thumb's left (or top) edge to the point that marks its value.
    int pointOffset() const { return m_pointOffset; }
    void setPointOffset(int offset);
    // Distance from the slider's top (or left) edge, across the groove.
    int parentMargin() const { return m_parentMargin; }
    void setParentMargin(int margin);
    // Stacking among the slider's thumbs: higher lies on top, then the later name.
    int zOrder() const { return m_zOrder; }
    void setZOrder(int order);

    // Applies style-sheet selectors on the thumb's properties again.
    void repolish();
    void relayout();

    virtual QSize minimalSizeHint() const;

signals:
    void valueChanged(int value);
    void dragStarted();
    void dragFinished();
    void stepped(int factor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setCheckableSilently(bool checkable, bool checked);

    ZSlider* m_slider;
    std::unique_ptr<ZMagnet> m_magnet;
    QPoint m_pressPosition{-1, -1};
    QString m_styleTag;
    bool m_pressed = false;
    bool m_dragging = false;
    int m_value;
    int m_maximum = INT_MAX;
    int m_minimum = INT_MIN;
    int m_zOrder = 0;
    int m_pointOffset = 7;
    int m_parentMargin = 0;
    bool m_isSelectable = true;
    bool m_isDraggable = true;
};
