/*
 * Keeps records of T in step between the view that owns them and the views that follow them.
 * `records` maps a followed record to null and an owned one to its writable pointer. A change or
 * removal of an owned record is carried out here and announced with Changed or Removed; for any
 * other record it goes out as a request. The owner's view carries the request out, and its
 * announcement triggers the callbacks of the requesting view. All of this runs inside the
 * publishing call, so a callback may re-enter the view.
 */
#pragma once

// The members of Message::View (Message/View.h includes this file at its end).

namespace Message {

template <class T>
View<T>::Observer::Adder::Adder(View& owningView)
    : Details::Agent(owningView)
    , view(&owningView)
{
}

template <class T>
void View<T>::Observer::Adder::notify(Added const& message)
{
    // A message reaches the subscribers of its record before those of all records. After doAdd the
    // observer is already subscribed and has handled Added, so this test keeps the arrival
    // callbacks from running twice.
    if (view->observer.objects.count(message.target) == 0)
        view->observer.observeStep(message.target);
}

template <class T>
View<T>::Observer::Observer(View& owningView)
    : Details::Agent(owningView)
    , adder(owningView)
    , view(owningView)
{
}

template <class T>
void View<T>::Observer::notify(Added const& message)
{
    observeStep(message.target);
}

template <class T>
void View<T>::Observer::notify(Changed const& message)
{
    view.changeCallbacks(message.target, message.old);
}

template <class T>
void View<T>::Observer::notify(Removed const& message)
{
    // The callbacks run while the record still has its entry in `records`.
    view.leavingCallbacks(message.target);
    view.records.erase(message.target);
    this->unsubscribe(message.target);
}

template <class T>
void View<T>::Observer::observeStep(T const* record)
{
    this->subscribe(record);
    view.records[record] = nullptr;
    view.arrivalCallbacks(record);
}

template <class T>
View<T>::Owner::Adder::Adder(View& owningView)
    : Details::Agent(owningView)
    , view(&owningView)
{
}

template <class T>
void View<T>::Owner::Adder::notify(Add const& message)
{
    // An owner part already subscribed to the target takes the request itself; handling it here
    // too would add the object twice.
    if (view->owner.objects.count(message.target) == 0 && message.object != nullptr)
        view->addRequested(message.object);
}

template <class T>
View<T>::Owner::Owner(View& owningView)
    : Details::Agent(owningView)
    , adder(owningView)
    , view(owningView)
{
}

template <class T>
void View<T>::Owner::notify(Add const& message)
{
    if (message.object != nullptr)
        view.addRequested(message.object);
}

template <class T>
void View<T>::Owner::notify(Change const& message)
{
    T* const owned = view.ownedPointer(message.target);
    if (owned == nullptr || message.value == nullptr)
        return;
    // A spare is given up by the requester, so it is swapped in without a copy and ends up holding
    // the old content.
    if (message.spare != nullptr)
    {
        view.changeRequested(owned, message.spare);
        return;
    }
    // The swap overwrites its argument, so without a spare it works on a copy.
    T value(*message.value);
    view.changeRequested(owned, &value);
}

template <class T>
void View<T>::Owner::notify(Remove const& message)
{
    if (T* const owned = view.ownedPointer(message.target))
        view.removeRequested(owned);
}

template <class T>
View<T>::SetterChain::SetterChain(View& committingView, T* record, bool ownRecord)
    : view(&committingView)
    , active(true)
    , own(ownRecord)
    , target(nullptr)
    , object(record != nullptr ? record : new T())
{
}

// A null target makes the chain inactive: edits land in a default T and are dropped. Otherwise
// they collect in a copy, and the record stays unchanged until the chain ends.
template <class T>
View<T>::SetterChain::SetterChain(View& committingView, T const* changeTarget)
    : view(&committingView)
    , active(changeTarget != nullptr)
    , own(false)
    , target(changeTarget)
    , object(&value)
    , value(changeTarget != nullptr ? T(*changeTarget) : T())
{
}

// Only the new chain commits. A change chain's `object` points at its own `value`, so it must be
// aimed at the new one; an add chain's pointer is carried over.
template <class T>
View<T>::SetterChain::SetterChain(SetterChain&& other)
    : view(other.view)
    , active(std::exchange(other.active, false))
    , own(other.own)
    , target(other.target)
    , object(other.object == &other.value ? &value : other.object)
    , value(std::move(other.value))
{
}

// Committing runs callbacks and receivers; without noexcept(false) an exception from them would
// end the program.
template <class T>
View<T>::SetterChain::~SetterChain() noexcept(false)
{
    if (!active)
        return;
    if (target != nullptr)
        view->commitChange(target, object, true);
    else
        view->doAdd(object, own);
}

template <class T>
T* View<T>::SetterChain::operator->() const
{
    return object;
}

template <class T>
T& View<T>::SetterChain::operator*() const
{
    return *object;
}

template <class T>
View<T>::View()
    : observer(*this)
    , owner(*this)
{
}

template <class T>
View<T>::~View()
{
    // The callbacks may alter `records`, so the first entry is looked up afresh each round.
    // Overrides in a derived class no longer run at this point.
    while (!records.empty())
        forget(records.begin()->first);
}

template <class T>
void View<T>::observe(T const* record)
{
    records[record] = nullptr;
    observer.subscribe(record);
    arrivalCallbacks(record);
}

template <class T>
void View<T>::forget(T const* record)
{
    records.erase(record);
    observer.unsubscribe(record);
    leavingCallbacks(record);
}

template <class T>
void View<T>::doAdd(T* record, bool own)
{
    if (own)
    {
        addRequested(record);
        return;
    }
    // The owner answers with Added inside the publish call, so subscribing afterwards would miss
    // it.
    observer.subscribe(record);
    observer.publish(Add{record, record});
}

template <class T>
void View<T>::doChange(T const* target, T* value)
{
    commitChange(target, value, false);
}

template <class T>
void View<T>::commitChange(T const* target, T* value, bool dropped)
{
    T* const owned = ownedPointer(target);
    if (owned == nullptr)
    {
        observer.publish(Change{target, value, dropped ? value : nullptr});
        return;
    }
    using std::swap;
    // With a record of 3 and a value of 5, `old` takes 3, the record ends at 5 and the caller's
    // value is left as a default T.
    T old{};
    swap(old, *owned);
    swap(*owned, *value);
    changeCallbacks(owned, &old);
    owner.publish(Changed{owned, &old});
}

template <class T>
void View<T>::doRemove(T const* record)
{
    T* const owned = ownedPointer(record);
    if (owned == nullptr)
    {
        observer.publish(Remove{record, record});
        return;
    }
    owner.publish(Removed{owned});
    owner.unsubscribe(owned);
    leavingCallbacks(owned);
    records.erase(owned);
}

template <class T>
void View<T>::added(T const*)
{
    // Only the overload with the record is called on arrival, so overriding it silences this one
    // unless the override calls it.
    added();
}

template <class T>
void View<T>::removed(T const*)
{
    removed();
}

template <class T>
void View<T>::changed(T const*, T const*)
{
}

template <class T>
void View<T>::changed(T const*, T const*, T const*)
{
}

template <class T>
void View<T>::added()
{
}

template <class T>
void View<T>::removed()
{
}

template <class T>
void View<T>::changed()
{
}

template <class T>
void View<T>::changed(T const*)
{
}

template <class T>
void View<T>::addRequested(T* record)
{
    records[record] = record;
    arrivalCallbacks(record);
    // Subscribed before the announcement, so that a request made by a receiver of Added already
    // finds the owner.
    owner.subscribe(record);
    owner.publish(Added{record});
}

template <class T>
void View<T>::changeRequested(T* record, T* value)
{
    using std::swap;
    // With a record of 3 and a value of 5, the record becomes 5 and `value` 3, which then serves
    // as the old content.
    swap(*value, *record);
    changeCallbacks(record, value);
    owner.publish(Changed{record, value});
}

template <class T>
void View<T>::removeRequested(T* record)
{
    owner.publish(Removed{record});
    leavingCallbacks(record);
    records.erase(record);
    owner.unsubscribe(record);
}

template <class T>
T* View<T>::ownedPointer(T const* record) const
{
    auto const entry = records.find(record);
    return entry == records.end() ? nullptr : entry->second;
}

template <class T>
void View<T>::arrivalCallbacks(T const* record)
{
    // An arrival is reported as a change from a default T, which exists only while the callbacks
    // run.
    T const empty{};
    added(record);
    changed(record, &empty, record);
    changed(record);
    changed();
}

template <class T>
void View<T>::changeCallbacks(T const* record, T const* old)
{
    changed(record, old, record);
    changed(record, old);
    changed(record);
    changed();
}

template <class T>
void View<T>::leavingCallbacks(T const* record)
{
    T const empty{};
    // Leaving mirrors arrival: a change to a default T, with `removed` last.
    changed(record, record, &empty);
    changed(record);
    changed();
    removed(record);
}

} // namespace Message
