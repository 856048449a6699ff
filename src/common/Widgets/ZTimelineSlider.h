#pragma once

#include "Widgets/ZSlider.h"

#include <QStringList>

// A ZSlider over a span of time in milliseconds, with positions 0 to 1000. It announces the
// time of the position whenever the position changes, and shows the time under the mouse as a
// tool tip, written in the display format that loses the least of it.
class ZTimelineSlider : public ZSlider
{
    Q_OBJECT
    Q_PROPERTY(qlonglong startTime READ startTime WRITE setStartTime)
    Q_PROPERTY(qlonglong endTime READ endTime WRITE setEndTime)
    Q_PROPERTY(qlonglong time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(QString styleTag READ styleTag WRITE setStyleTag)
    Q_PROPERTY(QStringList displayFormatList READ displayFormatList WRITE setDisplayFormatList)

public:
    explicit ZTimelineSlider(QWidget* parent = nullptr);

    long long startTime() const { return m_startTime; }
    long long endTime() const { return m_endTime; }
    void setStartTime(long long start);
    void setEndTime(long long end);
    void setTimeRange(long long start, long long end);
    // The time of the current position, a whole position's time.
    long long time() const { return m_time; }
    // Moves to the position of `time`, clamped into the span.
    void setTime(long long time);

    // Position 0 is the start of the span, the maximum its end; an empty span gives position 0.
    int time2position(long long time) const;
    long long position2time(int position) const;

    // Back to position 0 without announcing anything; the thumbs stay where they are.
    void reset();

    QString styleTag() const { return m_styleTag; }
    void setStyleTag(QString const& tag);
    // QTime formats offered for the hover tool tip; "hh:mm:ss" when empty.
    QStringList displayFormatList() const { return m_displayFormatList; }
    void setDisplayFormatList(QStringList const& formats);

signals:
    void timeChanged(qlonglong time);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void onValueChanged(int value);

private:
    void placeStoredTime();
    QString hoverText(int x) const;

    QString m_styleTag;
    QStringList m_displayFormatList;
    long long m_startTime = 0;
    long long m_endTime = 0;
    long long m_time = 0;
};
