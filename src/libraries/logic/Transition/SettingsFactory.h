#pragma once

#include "Transition/Details/SettingsNotification.h"
#include "Transition/Details/SettingsRequest.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

namespace Transition {

// Answers every settings request with a new engine settings object of the transition's kind,
// picked by its type id. An id of no kind gets no answer; a record whose class is not the
// kind its id names raises std::bad_cast before anything is made.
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

} // namespace Transition
