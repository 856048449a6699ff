#include "Zanvel/Util/RelativeTimeMediator.h"

#include <QTimeLine>

#include <algorithm>

namespace Zanvel {
namespace Util {

// The time line's value changes with every change of its time, also where its frame number
// stays (or is one less than the time); the time itself is read from the time line.
RelativeTimeMediator::RelativeTimeMediator(QTimeLine const* timeLine, QObject* parent)
    : QObject(parent)
    , m_timeLine(timeLine)
{
    if (timeLine)
        connect(timeLine, &QTimeLine::valueChanged, this, &RelativeTimeMediator::follow);
}

void RelativeTimeMediator::setRelativeRange(int from, int to)
{
    m_from = from;
    m_to = std::max(from, to);
    follow();
}

void RelativeTimeMediator::follow()
{
    if (m_timeLine)
        emit timeChanged(std::clamp(m_timeLine->currentTime(), m_from, m_to) - m_from);
}

} // namespace Util
} // namespace Zanvel
