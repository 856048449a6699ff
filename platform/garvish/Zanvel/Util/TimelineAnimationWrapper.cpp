/*
 * Passes times on to an animation while it exists; a negative time such as -5 becomes 0.
 */
#include "Zanvel/Util/TimelineAnimationWrapper.h"

#include <QAbstractAnimation>

namespace Zanvel {
namespace Util {

TimelineAnimationWrapper::TimelineAnimationWrapper(QAbstractAnimation* animation, QObject* parent)
    : QObject(parent)
    , m_animation(animation)
{
}

void TimelineAnimationWrapper::setCurrentTime(int time)
{
    if (m_animation)
        m_animation->setCurrentTime(qMax(0, time));
}

} // namespace Util
} // namespace Zanvel
