#include "Effect/SettingsRequester.h"

#include <stdexcept>

namespace Effect {

SettingsRequester::SettingsRequester(Effect::Object const* effect)
    : Message::Details::Agent("Effect::SettingsRequester")
{
    // A null target would subscribe to the answers about every effect.
    if (effect == nullptr)
        throw std::invalid_argument("Effect::SettingsRequester: no effect to ask settings for");
    subscribe(effect);
    Details::SettingsRequest request;
    request.target = effect;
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
    implementationName = notification.implementationName;
}

} // namespace Effect
