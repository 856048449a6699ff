#pragma once

#include "Transition/Details/SettingsNotification.h"
#include "Transition/Details/SettingsRequest.h"
#include "Transition/Object.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include "Zanvel/Proc/SettingsTransition.h"

#include <functional>
#include <string>

// Settings of a transition kind that no effect exists for.
class SettingsTransitionOfNoKind : public Zanvel::Proc::SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionOfNoKind";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

// Stands in for the transitions subsystem's settings conversion: answers every settings
// request with what `make` gives and counts the requests.
class TestTransitionSettings
    : public Message::Subscriber<Transition::Details::SettingsRequest>
    , public Message::Publisher<Transition::Details::SettingsNotification>
{
public:
    explicit TestTransitionSettings(std::function<Zanvel::Proc::SettingsTransition*()> make)
        : Message::Details::Agent("TestTransitionSettings")
        , make_(std::move(make))
    {
        subscribe(nullptr);
    }

    void notify(Transition::Details::SettingsRequest const& request) override
    {
        ++requests;
        Transition::Details::SettingsNotification answer;
        answer.target = request.target;
        answer.settings.reset(make_());
        publish(answer);
    }

    int requests = 0;

private:
    std::function<Zanvel::Proc::SettingsTransition*()> make_;
};
