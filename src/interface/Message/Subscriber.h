#pragma once

#include "Message/Details/Receiver.h"

#include <type_traits>

namespace Message {
namespace Details {

template <class... Ts>
struct TypeList
{
};

// Appends T to the list unless it is already there.
template <class List, class T>
struct AppendUnique;

template <class... Ts, class T>
struct AppendUnique<TypeList<Ts...>, T>
{
    using type = std::conditional_t<(std::is_same_v<T, Ts> || ...), TypeList<Ts...>, TypeList<Ts..., T>>;
};

// The distinct record types of the messages Ms, in order of first appearance.
template <class List, class... Ms>
struct RecordsOf
{
    using type = List;
};

template <class List, class M, class... Ms>
struct RecordsOf<List, M, Ms...>
{
    using type = typename RecordsOf<typename AppendUnique<List, RecordOf<M>>::type, Ms...>::type;
};

// Makes `subscribe` and `unsubscribe` of every record type callable without qualification.
template <class List>
class Subscriptions;

template <class... Ts>
class Subscriptions<TypeList<Ts...>> : public virtual Subscriber<Ts>...
{
public:
    using Subscriber<Ts>::subscribe...;
    using Subscriber<Ts>::unsubscribe...;
};

} // namespace Details

// What a participant receives: one receiver per message type, registered in the order
// given. The participant overrides `notify` for each of them and subscribes to the records
// (or, with null, to all records of a type) whose messages it wants.
template <class... Ms>
class Subscriber
    : public Details::Receiver<Ms>...
    , public Details::Subscriptions<typename Details::RecordsOf<Details::TypeList<>, Ms...>::type>
{
    using Subscriptions = Details::Subscriptions<typename Details::RecordsOf<Details::TypeList<>, Ms...>::type>;

public:
    // Declared here as well, so that lookup never has to merge the paths through the
    // receivers.
    using Subscriptions::subscribe;
    using Subscriptions::unsubscribe;
};

} // namespace Message
