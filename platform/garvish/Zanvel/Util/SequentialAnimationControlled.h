#pragma once

#include <QSequentialAnimationGroup>

namespace Zanvel {
namespace Util {

class PropertyAnimationControlled;

// A sequence of animations that is never started: setting its current time puts every member
// into its state for that time, whatever time was set before, so that a time reached forwards,
// backwards or first shows the same picture.
class SequentialAnimationControlled : public QSequentialAnimationGroup
{
    Q_OBJECT

public:
    explicit SequentialAnimationControlled(QObject* parent);

    void addAnimation(PropertyAnimationControlled* animation);

protected:
    void updateCurrentTime(int currentTime) override;
};

} // namespace Util
} // namespace Zanvel
