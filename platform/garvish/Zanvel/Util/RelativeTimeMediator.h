#pragma once

#include <QObject>
#include <QPointer>

class QTimeLine;

namespace Zanvel {
namespace Util {

// Turns the time of a time line into the time within a range of it. On every change of the
// time line, and at once when the range is set, it emits the exact current time minus the
// range's start, the time held to the range.
class RelativeTimeMediator : public QObject
{
    Q_OBJECT

public:
    RelativeTimeMediator(QTimeLine const* timeLine, QObject* parent);

    // Emits timeChanged for the time line's current time. Connect to timeChanged first.
    void setRelativeRange(int from, int to);

signals:
    void timeChanged(int relativeTime);

private:
    void follow();

    QPointer<QTimeLine const> m_timeLine;
    int m_from = 0;
    int m_to = 0;
};

} // namespace Util
} // namespace Zanvel
