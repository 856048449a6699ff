#pragma once

#include "Transition/Details/SettingsNotification.h"
#include "Transition/Details/SettingsRequest.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

namespace Transition {

// Asks for the engine settings of one transition; the answer arrives inside the constructor.
// When nobody answers, `settings` stays null. Apply the settings before the requester ends:
// its destructor deletes them. A requester takes only the answer to its own request, so two
// requesters of one transition may be alive at once.
class SettingsRequester
    : public Message::Subscriber<Details::SettingsNotification>
    , public Message::Publisher<Details::SettingsRequest>
{
public:
    // `transition` must not be null.
    explicit SettingsRequester(Transition::Object const* transition);
    ~SettingsRequester() override;

    SettingsRequester(SettingsRequester const&) = delete;
    SettingsRequester& operator=(SettingsRequester const&) = delete;

    void notify(Details::SettingsNotification const& notification) override;

    // Owned by the requester and deleted with it.
    Zanvel::Proc::SettingsTransition* settings = nullptr;

private:
    // True while the constructor's request is out (GUI thread only, as all message traffic).
    bool m_awaitingAnswer = false;
};

} // namespace Transition
