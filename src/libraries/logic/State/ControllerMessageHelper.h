#pragma once

#include "State/Controller.h"

#include "Message/Subscriber.h"

namespace State {

// Hears the four state requests for every timeline and hands each action to the controller.
// A request for a timeline the controller does not follow, or with an action outside its
// list, does nothing.
class Controller::MessageHelper
    : public Message::Subscriber<SaveLoad<Timeline::Object>, UndoRedo<Timeline::Object>, CopyPaste<Timeline::Object>,
                                 Transaction<Timeline::Object>>
{
public:
    explicit MessageHelper(Controller& controller);
    ~MessageHelper() override;

    void notify(SaveLoad<Timeline::Object> const& request) override;
    void notify(UndoRedo<Timeline::Object> const& request) override;
    void notify(CopyPaste<Timeline::Object> const& request) override;
    void notify(Transaction<Timeline::Object> const& request) override;

private:
    Controller& controller;
};

} // namespace State
