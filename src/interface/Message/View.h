#pragma once

#include "Message/Publisher.h"
#include "Message/Subscriber.h"
#include "Message/Types/Messages.h"

#include <map>
#include <utility>

namespace Message {

// Owner and observer of records of T. The view owns some records (it answers the requests
// about them and announces their changes) and observes others by pointer; `records` holds
// all of them, with the mutable pointer for an owned record and null for an observed one.
// The callbacks run whenever a record arrives, changes or leaves for this view:
//     arrival:  added(r); changed(r, empty, r); changed(r); changed()
//     change:   changed(r, old, r); changed(r, old); changed(r); changed()
//     leaving:  changed(r, r, empty); changed(r); changed(); removed(r)
// where empty is a default-constructed T that lives for the call.
//
// A view that owns every new record of T subscribes `owner.adder` to all records (null);
// one that observes every record from its arrival subscribes `observer.adder` likewise.
// A view never does both for the same T.
template <class T>
class View : public virtual Details::Agent
{
public:
    using Add = Types::Add<T>;
    using Change = Types::Change<T>;
    using Remove = Types::Remove<T>;
    using Added = Types::Added<T>;
    using Changed = Types::Changed<T>;
    using Removed = Types::Removed<T>;

    // The observer side: hears the owner's notifications and sends the requests.
    class Observer
        : public Message::Subscriber<Added, Changed, Removed>
        , public Message::Publisher<Add, Change, Remove>
    {
    public:
        // Observes every record of T from its arrival once subscribed to all records.
        class Adder : public Message::Subscriber<Added>
        {
        public:
            explicit Adder(View& owningView)
                : Details::Agent(owningView)
                , view(&owningView)
            {
            }

            void notify(Added const& message) override
            {
                if (view->observer.objects.count(message.target) == 0)
                    view->observer.observeStep(message.target);
            }

            View* view;
        };

        explicit Observer(View& owningView)
            : Details::Agent(owningView)
            , adder(owningView)
            , view(owningView)
        {
        }

        void notify(Added const& message) override
        {
            observeStep(message.target);
        }

        void notify(Changed const& message) override
        {
            view.changeCallbacks(message.target, message.old);
        }

        void notify(Removed const& message) override
        {
            view.leavingCallbacks(message.target);
            view.records.erase(message.target);
            this->unsubscribe(message.target);
        }

        Adder adder;
        View& view;

    private:
        void observeStep(T const* record)
        {
            this->subscribe(record);
            view.records[record] = nullptr;
            view.arrivalCallbacks(record);
        }
    };

    // The owner side: answers the requests about owned records and announces the results.
    class Owner
        : public Message::Subscriber<Add, Change, Remove>
        , public Message::Publisher<Added, Changed, Removed>
    {
    public:
        // Takes every new record of T once subscribed to all records.
        class Adder : public Message::Subscriber<Add>
        {
        public:
            explicit Adder(View& owningView)
                : Details::Agent(owningView)
                , view(&owningView)
            {
            }

            // A request about a record the owner side already holds is its own receiver's.
            void notify(Add const& message) override
            {
                if (view->owner.objects.count(message.target) == 0 && message.object != nullptr)
                    view->addRequested(message.object);
            }

            View* view;
        };

        explicit Owner(View& owningView)
            : Details::Agent(owningView)
            , adder(owningView)
            , view(owningView)
        {
        }

        void notify(Add const& message) override
        {
            if (message.object != nullptr)
                view.addRequested(message.object);
        }

        // The requester's value is never touched: the owner swaps in a private copy.
        void notify(Change const& message) override
        {
            T* const owned = view.ownedPointer(message.target);
            if (owned == nullptr || message.value == nullptr)
                return;
            T value(*message.value);
            view.changeRequested(owned, &value);
        }

        void notify(Remove const& message) override
        {
            if (T* const owned = view.ownedPointer(message.target))
                view.removeRequested(owned);
        }

        Adder adder;
        View& view;
    };

    // A scoped edit of one record that commits when it ends. The add form works on the given
    // new record (or a new default record on the heap) and adds it, kept by this view when
    // `own` is set or requested from the owner otherwise; the change form works on a copy
    // of the target and commits it as a change (also when nothing was edited). A change form
    // on no record, and a chain that was moved from, commit nothing. The caller edits the
    // record through the chain:
    //     SetterChain chain(view, record);
    //     chain->total = 3;
    class SetterChain
    {
    public:
        SetterChain(View& committingView, T* record, bool ownRecord)
            : view(&committingView)
            , active(true)
            , own(ownRecord)
            , target(nullptr)
            , object(record != nullptr ? record : new T())
        {
        }

        SetterChain(View& committingView, T const* changeTarget)
            : view(&committingView)
            , active(changeTarget != nullptr)
            , own(false)
            , target(changeTarget)
            , object(&value)
            , value(changeTarget != nullptr ? T(*changeTarget) : T())
        {
        }

        SetterChain(SetterChain&& other)
            : view(other.view)
            , active(std::exchange(other.active, false))
            , own(other.own)
            , target(other.target)
            , object(other.object == &other.value ? &value : other.object)
            , value(std::move(other.value))
        {
        }

        SetterChain(SetterChain const&) = delete;
        SetterChain& operator=(SetterChain const&) = delete;
        SetterChain& operator=(SetterChain&&) = delete;

        // A commit runs the callbacks and publications, whose exceptions reach the caller.
        ~SetterChain() noexcept(false)
        {
            if (!active)
                return;
            if (target != nullptr)
                view->doChange(target, object);
            else
                view->doAdd(object, own);
        }

        T* operator->() const
        {
            return object;
        }

        T& operator*() const
        {
            return *object;
        }

    private:
        View* view;
        bool active;
        bool own;
        T const* target;
        T* object;
        T value;
    };

    View()
        : observer(*this)
        , owner(*this)
    {
    }

    View(View const&) = delete;
    View& operator=(View const&) = delete;

    // Forgets every record with this view's own callbacks (derived classes are gone); owned
    // records are neither announced as removed nor deleted: their owner class frees them.
    virtual ~View()
    {
        while (!records.empty())
            forget(records.begin()->first);
    }

    // Starts observing a record (an owned one becomes observed).
    void observe(T const* record)
    {
        records[record] = nullptr;
        observer.subscribe(record);
        arrivalCallbacks(record);
    }

    // Stops holding a record.
    void forget(T const* record)
    {
        records.erase(record);
        observer.unsubscribe(record);
        leavingCallbacks(record);
    }

    // Adds a record, kept by this view (own) or requested from its owner. A requested record
    // arrives here, observed, when the owner announces it.
    void doAdd(T* record, bool own)
    {
        if (own)
        {
            addRequested(record);
            return;
        }
        observer.subscribe(record);
        observer.publish(Add{record, record});
    }

    // Changes a record: an owned one takes the value at once and `value` is left empty;
    // otherwise the owner is asked to take it.
    void doChange(T const* target, T* value)
    {
        T* const owned = ownedPointer(target);
        if (owned == nullptr)
        {
            observer.publish(Change{target, value});
            return;
        }
        using std::swap;
        T old{};
        swap(old, *owned);
        swap(*owned, *value);
        changeCallbacks(owned, &old);
        owner.publish(Changed{owned, &old});
    }

    // Removes a record: an owned one is announced as removed and dropped (not deleted);
    // otherwise the owner is asked to remove it.
    void doRemove(T const* record)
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

    Observer observer;
    Owner owner;
    std::map<T const*, T*> records;

protected:
    virtual void added(T const*)
    {
        added();
    }

    virtual void removed(T const*)
    {
        removed();
    }

    virtual void changed(T const*, T const*)
    {
    }

    virtual void changed(T const*, T const*, T const*)
    {
    }

    virtual void added()
    {
    }

    virtual void removed()
    {
    }

    virtual void changed()
    {
    }

    virtual void changed(T const*)
    {
    }

    // Owner steps; an override that keeps the standard behaviour calls these.

    // The record becomes owned: its callbacks run before any observer hears of it.
    virtual void addRequested(T* record)
    {
        records[record] = record;
        arrivalCallbacks(record);
        owner.subscribe(record);
        owner.publish(Added{record});
    }

    // The record takes the requested value, and `value` the old one.
    virtual void changeRequested(T* record, T* value)
    {
        using std::swap;
        swap(*value, *record);
        changeCallbacks(record, value);
        owner.publish(Changed{record, value});
    }

    // Observers hear of the removal while the owner still holds the record; it is not deleted.
    virtual void removeRequested(T* record)
    {
        owner.publish(Removed{record});
        leavingCallbacks(record);
        records.erase(record);
        owner.unsubscribe(record);
    }

private:
    T* ownedPointer(T const* record) const
    {
        auto const entry = records.find(record);
        return entry == records.end() ? nullptr : entry->second;
    }

    void arrivalCallbacks(T const* record)
    {
        T const empty{};
        added(record);
        changed(record, &empty, record);
        changed(record);
        changed();
    }

    void changeCallbacks(T const* record, T const* old)
    {
        changed(record, old, record);
        changed(record, old);
        changed(record);
        changed();
    }

    void leavingCallbacks(T const* record)
    {
        T const empty{};
        changed(record, record, &empty);
        changed(record);
        changed();
        removed(record);
    }
};

} // namespace Message
