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
    m_awaitingAnswer = true;
    try {
        publish(request);
    } catch (...) {
        m_awaitingAnswer = false;
        throw;
    }
    m_awaitingAnswer = false;
}

SettingsRequester::~SettingsRequester()
{
    delete settings;
}

void SettingsRequester::notify(Details::SettingsNotification const& notification)
{
    // Another requester of the same effect hears this answer too, and a second answer to our
    // own request finds the object taken already.
    if (!m_awaitingAnswer || settings != nullptr || !notification.settings)
        return;
    settings = notification.settings.release();
    implementationName = notification.implementationName;
}

} // namespace Effect
