#include "Zanvel/Util/SequentialAnimationControlled.h"

#include "Zanvel/Util/PropertyAnimationControlled.h"

#include <vector>

namespace Zanvel {
namespace Util {

SequentialAnimationControlled::SequentialAnimationControlled(QObject* parent)
    : QSequentialAnimationGroup(parent)
{
}

void SequentialAnimationControlled::addAnimation(PropertyAnimationControlled* animation)
{
    QSequentialAnimationGroup::addAnimation(animation);
}

// The member that holds the time writes last, so it wins over the others on a shared property;
// members behind it are put to their beginning, nearest last, and those before it to their end.
void SequentialAnimationControlled::updateCurrentTime(int currentTime)
{
    int const count = animationCount();
    std::vector<int> begins(static_cast<std::size_t>(count));
    int active = -1;
    int begin = 0;
    for (int i = 0; i < count; ++i) {
        begins[static_cast<std::size_t>(i)] = begin;
        int const length = qMax(0, animationAt(i)->duration());
        if (active < 0 && currentTime < begin + length)
            active = i;
        begin += length;
    }
    if (active < 0)
        active = count - 1;
    for (int i = count - 1; i > active; --i)
        animationAt(i)->setCurrentTime(0);
    for (int i = 0; i < active; ++i)
        animationAt(i)->setCurrentTime(qMax(0, animationAt(i)->duration()));
    if (active >= 0)
        animationAt(active)->setCurrentTime(currentTime - begins[static_cast<std::size_t>(active)]);
}

} // namespace Util
} // namespace Zanvel
