#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QTimeLine;

namespace Zanvel {
namespace Util {

// Sets a property of its target (also its parent) to one value while a time lies within a
// range, both bounds included, and to another value outside it.
class PropertyTimeSwitcher : public QObject
{
    Q_OBJECT

public:
    PropertyTimeSwitcher(QByteArray const& property, QVariant const& outside, QObject* target);

    void setRange(int from, int to, QVariant const& inside);
    // Follows the exact time of the time line from now on, starting with its current time.
    void followTimeLine(QTimeLine const* timeLine);

public slots:
    void setCurrentTime(int time);

private:
    void followTime();

    QByteArray m_property;
    QVariant m_outside;
    QVariant m_inside;
    int m_from = 0;
    int m_to = -1;
    QPointer<QTimeLine const> m_timeLine;
};

} // namespace Util
} // namespace Zanvel
