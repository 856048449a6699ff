/*
 * Writes the animated value into the target's property, but only while a time is being set.
 * QVariantAnimation also calls updateCurrentValue when key values or the duration change, and
 * m_settingTime keeps those calls from reaching the target.
 */
#include "Zanvel/Util/PropertyAnimationControlled.h"

namespace Zanvel {
namespace Util {

PropertyAnimationControlled::PropertyAnimationControlled(QObject* target, QByteArray const& property,
                                                         QObject* parent)
    : QVariantAnimation(parent)
    , m_target(target)
    , m_property(property)
{
}

void PropertyAnimationControlled::updateCurrentTime(int currentTime)
{
    m_settingTime = true;
    QVariantAnimation::updateCurrentTime(currentTime);
    m_settingTime = false;
}

void PropertyAnimationControlled::updateCurrentValue(QVariant const& value)
{
    if (m_settingTime && m_target && value.isValid())
        m_target->setProperty(m_property.constData(), value);
}

} // namespace Util
} // namespace Zanvel
