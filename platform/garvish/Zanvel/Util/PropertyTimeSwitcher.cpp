/*
 * Chooses between two property values by comparing a time with a range. The time is passed in
 * directly or read from a followed time line, whose valueChanged only prompts the reading. Until a
 * range is set, the bounds 0 and -1 make every time count as outside.
 */
#include "Zanvel/Util/PropertyTimeSwitcher.h"

#include <QTimeLine>

namespace Zanvel {
namespace Util {

PropertyTimeSwitcher::PropertyTimeSwitcher(QByteArray const& property, QVariant const& outside, QObject* target)
    : QObject(target)
    , m_property(property)
    , m_outside(outside)
{
}

void PropertyTimeSwitcher::setRange(int from, int to, QVariant const& inside)
{
    // Nothing is written here; the new range takes effect with the next time that arrives.
    m_from = from;
    m_to = to;
    m_inside = inside;
}

void PropertyTimeSwitcher::followTimeLine(QTimeLine const* timeLine)
{
    m_timeLine = timeLine;
    if (!timeLine)
        return;
    connect(timeLine, &QTimeLine::valueChanged, this, &PropertyTimeSwitcher::followTime);
    followTime();
}

void PropertyTimeSwitcher::setCurrentTime(int time)
{
    bool const inside = time >= m_from && time <= m_to;
    parent()->setProperty(m_property.constData(), inside ? m_inside : m_outside);
}

void PropertyTimeSwitcher::followTime()
{
    if (m_timeLine)
        setCurrentTime(m_timeLine->currentTime());
}

} // namespace Util
} // namespace Zanvel
