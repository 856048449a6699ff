/*
 * Turns each settings request into a published answer; convertToSettings does the choosing, and
 * this agent only carries the result.
 */
#include "Transition/SettingsFactory.h"

#include "Transition/SettingsConversion.h"

#include <memory>

namespace Transition {

SettingsFactory::SettingsFactory()
    : Message::Details::Agent("Transition::SettingsFactory")
{
    // A null target subscribes to requests about every transition.
    subscribe(nullptr);
}

void SettingsFactory::notify(Details::SettingsRequest const& request)
{
    std::unique_ptr<Zanvel::Proc::SettingsTransition> settings = convertToSettings(*request.target);
    // Publishing nothing leaves the requester's `settings` null.
    if (!settings)
        return;
    Details::SettingsNotification notification;
    notification.target = request.target;
    // Ownership travels inside the notification, from which SettingsRequester releases it.
    notification.settings = std::move(settings);
    publish(notification);
}

} // namespace Transition
