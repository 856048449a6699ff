#pragma once

#include <QObject>
#include <QPointer>

class QAbstractAnimation;

namespace Zanvel {
namespace Util {

// Sets an animation that is never started to the times it is given.
class TimelineAnimationWrapper : public QObject
{
    Q_OBJECT

public:
    TimelineAnimationWrapper(QAbstractAnimation* animation, QObject* parent);

public slots:
    void setCurrentTime(int time);

private:
    QPointer<QAbstractAnimation> m_animation;
};

} // namespace Util
} // namespace Zanvel
