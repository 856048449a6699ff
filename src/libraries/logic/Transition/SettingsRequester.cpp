#include "Transition/SettingsRequester.h"

#include <stdexcept>

namespace Transition {

SettingsRequester::SettingsRequester(Transition::Object const* transition)
    : Message::Details::Agent("Transition::SettingsRequester")
{
    // A null target would subscribe to the answers about every transition.
    if (transition == nullptr)
        throw std::invalid_argument("Transition::SettingsRequester: no transition to ask settings for");
    subscribe(transition);
    Details::SettingsRequest request;
    request.target = transition;
    publish(request);
}

SettingsRequester::~SettingsRequester()
{
    delete settings;
}

void SettingsRequester::notify(Details::SettingsNotification const& notification)
{
    // Each answer hands over a new object; a second answer must not leak the first.
    if (settings != notification.settings)
        delete settings;
    settings = notification.settings;
}

} // namespace Transition
