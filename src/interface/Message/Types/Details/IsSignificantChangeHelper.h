#pragma once

#include <type_traits>
#include <utility>

namespace Message {
namespace Types {
namespace Details {

// Whether a change of a T from `old` to `now` is significant. A record type may declare
//     static bool isSignificantChange(T const* old, T const* now);
// a type that declares none treats every change as significant. Only the log level of a
// change depends on the answer.
template <class T, class = void>
struct IsSignificantChangeHelper
{
    static constexpr bool declared = false;

    static bool helper(T const*, T const*)
    {
        return true;
    }
};

template <class T>
struct IsSignificantChangeHelper<T,
    std::enable_if_t<std::is_same_v<bool,
        decltype(T::isSignificantChange(std::declval<T const*>(), std::declval<T const*>()))>>>
{
    static constexpr bool declared = true;

    // A change without both records has nothing to compare and counts as significant.
    static bool helper(T const* old, T const* now)
    {
        return old == nullptr || now == nullptr || T::isSignificantChange(old, now);
    }
};

} // namespace Details
} // namespace Types
} // namespace Message
