#pragma once

#include "Effect/Details/SettingsNotification.h"
#include "Effect/Details/SettingsRequest.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

namespace Effect {

// Answers every settings request with a new engine settings object of the effect's kind,
// picked by the record's class, and the engine that is to run it. A record of no kind, and a
// flying-objects preset outside 0 .. 15, get no answer.
class SettingsFactory
    : private Message::Publisher<Details::SettingsNotification>
    , private Message::Subscriber<Details::SettingsRequest>
{
public:
    SettingsFactory();
    ~SettingsFactory() override = default;

    SettingsFactory(SettingsFactory const&) = delete;
    SettingsFactory& operator=(SettingsFactory const&) = delete;

private:
    void notify(Details::SettingsRequest const& request) override;
};

} // namespace Effect
