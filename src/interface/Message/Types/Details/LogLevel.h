#pragma once

#include "Message/Details/MessageLevel.h"
#include "Message/Types/Details/IsSignificantChangeHelper.h"
#include "Message/Types/Messages.h"

namespace Message {
namespace Types {
namespace Details {

// A change judged insignificant is logged this many levels above its record type's level.
constexpr int insignificantChangeOffset = 10;

template <class T>
int changeLevel(T const* old, T const* now)
{
    int const level = ::Message::Details::MessageLevel<T>::value;
    return IsSignificantChangeHelper<T>::helper(old, now) ? level : level + insignificantChangeOffset;
}

// The level at which a publication of the message is logged.
template <class M>
int logLevel(M const&)
{
    return ::Message::Details::defaultMessageLevel;
}

template <class T>
int logLevel(Add<T> const&)
{
    return ::Message::Details::MessageLevel<T>::value;
}

template <class T>
int logLevel(Change<T> const& message)
{
    return changeLevel(message.target, message.value);
}

template <class T>
int logLevel(Remove<T> const&)
{
    return ::Message::Details::MessageLevel<T>::value;
}

template <class T>
int logLevel(Added<T> const&)
{
    return ::Message::Details::MessageLevel<T>::value;
}

template <class T>
int logLevel(Changed<T> const& message)
{
    return changeLevel(message.old, message.target);
}

template <class T>
int logLevel(Removed<T> const&)
{
    return ::Message::Details::MessageLevel<T>::value;
}

} // namespace Details
} // namespace Types
} // namespace Message
