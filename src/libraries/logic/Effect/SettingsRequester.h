#pragma once

#include "Effect/Details/SettingsNotification.h"
#include "Effect/Details/SettingsRequest.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <string>

namespace Effect {

// Asks for the engine settings of one effect; the answer arrives inside the constructor. When
// nobody answers, `settings` stays null and `implementationName` empty.
class SettingsRequester
    : public Message::Subscriber<Details::SettingsNotification>
    , public Message::Publisher<Details::SettingsRequest>
{
public:
    // `effect` must not be null.
    explicit SettingsRequester(Effect::Object const* effect);
    ~SettingsRequester() override;

    SettingsRequester(SettingsRequester const&) = delete;
    SettingsRequester& operator=(SettingsRequester const&) = delete;

    void notify(Details::SettingsNotification const& notification) override;

    // Owned by the requester and deleted with it.
    Zanvel::Proc::Settings* settings = nullptr;
    std::string implementationName;

private:
    // True only while the constructor's request is out: answers at other times are not ours.
    bool m_awaitingAnswer = false;
};

} // namespace Effect
