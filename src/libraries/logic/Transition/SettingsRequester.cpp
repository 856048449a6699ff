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
    // Another requester of the same transition hears this answer too, and a second answer to
    // our own request finds the object taken already.
    if (!m_awaitingAnswer || settings != nullptr || !notification.settings)
        return;
    settings = notification.settings.release();
}

} // namespace Transition
