#pragma once

#include <type_traits>

namespace Message {
namespace Details {

// The log level of the add, change and remove requests and notifications about a record
// type: 25 unless the record type declares
//     static constexpr int messageLevel = 10;
// (or the trait is specialised for it). Messages of the domains are always logged at
// `defaultMessageLevel`.
constexpr int defaultMessageLevel = 25;

template <class T, class = void>
struct MessageLevel
{
    static constexpr int value = defaultMessageLevel;
};

template <class T>
struct MessageLevel<T, std::void_t<decltype(T::messageLevel)>>
{
    static constexpr int value = T::messageLevel;
};

} // namespace Details
} // namespace Message
