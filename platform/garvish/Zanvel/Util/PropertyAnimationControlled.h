#pragma once

#include <QByteArray>
#include <QPointer>
#include <QVariantAnimation>

namespace Zanvel {
namespace Util {

// A property animation that is never started: whoever drives it sets its current time, and
// every time set writes the value for that time into the target's property, also while the
// animation is stopped. Setting it up (start and end values, duration) writes nothing.
class PropertyAnimationControlled : public QVariantAnimation
{
    Q_OBJECT

public:
    PropertyAnimationControlled(QObject* target, QByteArray const& property, QObject* parent);

protected:
    void updateCurrentTime(int currentTime) override;
    void updateCurrentValue(QVariant const& value) override;

private:
    bool m_settingTime = false;
    QPointer<QObject> m_target;
    QByteArray m_property;
};

} // namespace Util
} // namespace Zanvel
