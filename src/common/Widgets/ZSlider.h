#pragma once

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QSlider>

#include <memory>

class ZSliderThumb;

// A slider with any number of named thumbs laid over it. The thumb named "default" is coupled
// to the slider's own value both ways. A click on the body moves the current thumb (the last
// one selected), or the default thumb when none is. Wheel and arrow keys move nothing: the
// current thumb announces them as steps. Value ranges are painted into the groove from four
// pictures that a hidden slider renders from the groove styles; QSlider's own look is
// switched off by the slider's style sheet.
class ZSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(int grooveOffset READ grooveOffset WRITE setGrooveOffset)
    Q_PROPERTY(QString grooveEmptyStyle READ grooveEmptyStyle WRITE setGrooveEmptyStyle)
    Q_PROPERTY(QString grooveNormalStyle READ grooveNormalStyle WRITE setGrooveNormalStyle)
    Q_PROPERTY(QString grooveSelectedStyle READ grooveSelectedStyle WRITE setGrooveSelectedStyle)
    Q_PROPERTY(QString grooveBorderStyle READ grooveBorderStyle WRITE setGrooveBorderStyle)

public:
    // A span of values painted into the groove, from the selected picture when `isSelected`.
    struct Range
    {
        int from = 0;
        int to = 0;
        bool isSelected = false;
    };

    explicit ZSlider(QWidget* parent = nullptr);
    ~ZSlider() override;

    // Replaces a thumb of that name.
    ZSliderThumb* addThumb(QString const& name);
    void removeThumb(QString const& name);

    void setRanges(QList<Range> const& ranges);

    // Places the thumb so that its value point lies over `value`.
    void moveThumbTo(ZSliderThumb* thumb, int value);
    // The value at a point in slider coordinates, clamped to the groove.
    int pointToValue(QPoint const& point) const;
    // With stick on, a value near the default thumb's value (within the stick threshold, per
    // mille of the maximum) becomes that value, for every thumb but the default one.
    int correctStickValue(ZSliderThumb* thumb, int value) const;
    void setStick(bool stick);
    void setStickThreshold(int perMille);

    // Raises the thumbs in the order of their zOrder, equal ones in name order.
    void updateThumbLayout();
    // Renders the groove pictures again and requests a repaint.
    void updateBackground();

    // Distance from each end of the slider to the ends of the groove.
    int grooveOffset() const { return m_grooveOffset; }
    void setGrooveOffset(int offset);
    // Style-sheet declarations of the groove of each picture.
    QString grooveEmptyStyle() const { return m_grooveEmptyStyle; }
    void setGrooveEmptyStyle(QString const& style);
    QString grooveNormalStyle() const { return m_grooveNormalStyle; }
    void setGrooveNormalStyle(QString const& style);
    QString grooveSelectedStyle() const { return m_grooveSelectedStyle; }
    void setGrooveSelectedStyle(QString const& style);
    QString grooveBorderStyle() const { return m_grooveBorderStyle; }
    void setGrooveBorderStyle(QString const& style);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void thumbToggled(bool checked);
    void defaultSliderSetValue(int value);
    void defaultSliderValueChanged(int value);

private:
    QString controlName() const;
    void stepCurrentThumb(int factor);
    void moveClickedThumb(QPoint const& point);
    void renderGroovePictures();
    int grooveX(int value) const;

    // Hidden and never shown; a window of its own, so no style sheet of the slider or its
    // parents reaches it.
    std::unique_ptr<QSlider> m_renderSlider;
    ZSliderThumb* m_currentThumb = nullptr;
    ZSliderThumb* m_defaultThumb = nullptr;
    QList<Range> m_ranges;
    QMap<QString, ZSliderThumb*> m_thumbs;
    bool m_pressed = false;
    // Guards thumbToggled, defaultSliderSetValue and defaultSliderValueChanged against the
    // slider's own signals.
    bool m_busy = false;
    bool m_backgroundDirty = true;
    QPixmap m_emptyPicture;
    QPixmap m_normalPicture;
    QPixmap m_selectedPicture;
    QPixmap m_borderPicture;
    QString m_grooveEmptyStyle;
    QString m_grooveNormalStyle;
    QString m_grooveSelectedStyle;
    QString m_grooveBorderStyle;
    int m_grooveOffset = 6;
    bool m_stick = false;
    int m_stickThreshold = 20;
};
