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
//
// The members are defined in Message/Details/ViewMembers.h, outside the classes: members
// defined inside a class are inline, and a domain's extern instantiations (see
// Message/Instantiation.h) would not keep every file that holds a view from compiling them.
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
            explicit Adder(View& owningView);

            void notify(Added const& message) override;

            View* view;
        };

        explicit Observer(View& owningView);

        void notify(Added const& message) override;
        void notify(Changed const& message) override;
        void notify(Removed const& message) override;

        Adder adder;
        View& view;

    private:
        void observeStep(T const* record);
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
            explicit Adder(View& owningView);

            // A request about a record the owner side already holds is its own receiver's.
            void notify(Add const& message) override;

            View* view;
        };

        explicit Owner(View& owningView);

        void notify(Add const& message) override;
        // The owner swaps in a private copy of the requester's value, which stays untouched,
        // or else the spare value that the requester drops.
        void notify(Change const& message) override;
        void notify(Remove const& message) override;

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
        SetterChain(View& committingView, T* record, bool ownRecord);
        SetterChain(View& committingView, T const* changeTarget);
        SetterChain(SetterChain&& other);

        SetterChain(SetterChain const&) = delete;
        SetterChain& operator=(SetterChain const&) = delete;
        SetterChain& operator=(SetterChain&&) = delete;

        // A commit runs the callbacks and publications, whose exceptions reach the caller.
        ~SetterChain() noexcept(false);

        T* operator->() const;
        T& operator*() const;

    private:
        View* view;
        bool active;
        bool own;
        T const* target;
        T* object;
        T value;
    };

    View();

    View(View const&) = delete;
    View& operator=(View const&) = delete;

    // Forgets every record with this view's own callbacks (derived classes are gone); owned
    // records are neither announced as removed nor deleted: their owner class frees them.
    virtual ~View();

    // Starts observing a record (an owned one becomes observed).
    void observe(T const* record);

    // Stops holding a record.
    void forget(T const* record);

    // Adds a record, kept by this view (own) or requested from its owner. A requested record
    // arrives here, observed, when the owner announces it.
    void doAdd(T* record, bool own);

    // Changes a record: an owned one takes the value at once and `value` is left empty;
    // otherwise the owner is asked to take it.
    void doChange(T const* target, T* value);

    // Removes a record: an owned one is announced as removed and dropped (not deleted);
    // otherwise the owner is asked to remove it.
    void doRemove(T const* record);

    Observer observer;
    Owner owner;
    std::map<T const*, T*> records;

protected:
    // The callbacks; added(r) calls added() and removed(r) calls removed(), the others do
    // nothing.
    virtual void added(T const*);
    virtual void removed(T const*);
    virtual void changed(T const*, T const*);
    virtual void changed(T const*, T const*, T const*);
    virtual void added();
    virtual void removed();
    virtual void changed();
    virtual void changed(T const*);

    // Owner steps; an override that keeps the standard behaviour calls these.

    // The record becomes owned: its callbacks run before any observer hears of it.
    virtual void addRequested(T* record);

    // The record takes the requested value, and `value` the old one.
    virtual void changeRequested(T* record, T* value);

    // Observers hear of the removal while the owner still holds the record; it is not deleted.
    virtual void removeRequested(T* record);

private:
    T* ownedPointer(T const* record) const;
    // doChange; a value the caller drops afterwards (`dropped`) goes to the owner as it is.
    void commitChange(T const* target, T* value, bool dropped);

    void arrivalCallbacks(T const* record);
    void changeCallbacks(T const* record, T const* old);
    void leavingCallbacks(T const* record);
};

} // namespace Message

#include "Message/Details/ViewMembers.h"
