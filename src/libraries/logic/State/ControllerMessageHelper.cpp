/*
 * Turns the four kinds of state request into calls on the controller. Each notify holds a table of
 * functions indexed by the request's action code, checks that the controller follows the target
 * and lets dispatch run the matching entry. The tables carry no names, so their order has to agree
 * with the action codes the senders use.
 */
#include "State/ControllerMessageHelper.h"

#include <array>
#include <cstdint>

namespace State {

namespace {

using Document = Timeline::Object const*;

// The operation of each action code, indexed by the code.
template <class Request, std::size_t Count>
using Operations = std::array<void (*)(Controller&, Request const&), Count>;

template <class Request, std::size_t Count>
void dispatch(Operations<Request, Count> const& operations, Controller& controller, Request const& request)
{
    // The action is a plain number filled in by the sender, so it is checked before it is used as
    // an index. With a table of three, code 2 runs the last entry and code 3 does nothing.
    if (request.action < operations.size())
        operations[request.action](controller, request);
}

QString pathOf(SaveLoad<Timeline::Object> const& request)
{
    return request.path != nullptr ? QString(*request.path) : QString();
}

} // namespace

Controller::MessageHelper::MessageHelper(Controller& owner)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(owner))
    , controller(owner)
{
    // The null document asks for the requests of every timeline instead of one. The destructor has
    // to drop the subscription with the same null key.
    subscribe(static_cast<Document>(nullptr));
}

Controller::MessageHelper::~MessageHelper()
{
    unsubscribe(static_cast<Document>(nullptr));
}

void Controller::MessageHelper::notify(SaveLoad<Timeline::Object> const& request)
{
    using Request = SaveLoad<Timeline::Object>;
    // The place in the list is the action code: 0 saves, 1 loads, 6 autosaves at once. Inserting
    // an entry in the middle would shift the meaning of all codes after it.
    static Operations<Request, 7> const operations = {
        [](Controller& c, Request const& r) { c.save(r.target, pathOf(r)); },
        [](Controller& c, Request const& r) { c.load(r.target, pathOf(r)); },
        [](Controller& c, Request const& r) { c.prepare(r.target); },
        [](Controller& c, Request const& r) { c.ready(r.target); },
        [](Controller& c, Request const& r) { c.restore(r.target); },
        [](Controller& c, Request const& r) { c.flush(r.target); },
        [](Controller& c, Request const& r) { c.autoSaveNow(r.target); },
    };
    // A target without an engine stops here, so the functions in the table run only for followed
    // documents.
    if (controller.engine(request.target) != nullptr)
        dispatch(operations, controller, request);
}

void Controller::MessageHelper::notify(UndoRedo<Timeline::Object> const& request)
{
    using Request = UndoRedo<Timeline::Object>;
    static Operations<Request, 3> const operations = {
        [](Controller& c, Request const& r) { c.undo(r.target); },
        [](Controller& c, Request const& r) { c.redo(r.target); },
        [](Controller& c, Request const& r) { c.nodo(r.target); },
    };
    if (controller.engine(request.target) != nullptr)
        dispatch(operations, controller, request);
}

void Controller::MessageHelper::notify(CopyPaste<Timeline::Object> const& request)
{
    using Request = CopyPaste<Timeline::Object>;
    static Operations<Request, 3> const operations = {
        [](Controller& c, Request const& r) { c.copy(r.target); },
        [](Controller& c, Request const& r) { c.cut(r.target); },
        [](Controller& c, Request const& r) { c.paste(r.target, r.position); },
    };
    if (controller.engine(request.target) != nullptr)
        dispatch(operations, controller, request);
}

void Controller::MessageHelper::notify(Transaction<Timeline::Object> const& request)
{
    using Request = Transaction<Timeline::Object>;
    static Operations<Request, 3> const operations = {
        [](Controller& c, Request const& r) { c.transactionStart(r.target); },
        [](Controller& c, Request const& r) { c.transactionCommit(r.target); },
        [](Controller& c, Request const& r) { c.transactionRollback(r.target); },
    };
    if (controller.engine(request.target) != nullptr)
        dispatch(operations, controller, request);
}

} // namespace State
