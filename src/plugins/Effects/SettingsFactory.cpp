/*
 * Answers a settings request by converting the effect it points to and publishing the engine
 * settings, with the implementation name, for that same target. A null target or a failed
 * conversion publishes nothing.
 */
#include "Effects/SettingsFactory.h"

#include "Effects/SettingsConversion.h"

namespace Effect {

SettingsFactory::SettingsFactory()
    : Message::Details::Agent("Effect::SettingsFactory")
{
    subscribe(nullptr);
}

void SettingsFactory::notify(Details::SettingsRequest const& request)
{
    if (request.target == nullptr)
        return;
    SettingsConversion conversion = convertToSettings(*request.target);
    if (!conversion.settings)
        return;
    Details::SettingsNotification notification;
    notification.target = request.target;
    // Ownership of the settings moves into the notification, so conversion.settings is empty from
    // here on.
    notification.settings = std::move(conversion.settings);
    notification.implementationName = std::move(conversion.implementationName);
    publish(notification);
}

} // namespace Effect
