/*
 * Calls one function on entry and another on destruction; either may be empty, and leave_ runs
 * even when enterNow is false.
 */
#include "Zanvel/Util/ScopedFunctionCall.h"

#include <utility>

namespace Zanvel {
namespace Util {

ScopedFunctionCall::ScopedFunctionCall(std::function<void()> enter, std::function<void()> leave, bool enterNow)
    : leave_(std::move(leave))
{
    if (enterNow && enter)
        enter();
}

ScopedFunctionCall::~ScopedFunctionCall()
{
    if (leave_)
        leave_();
}

} // namespace Util
} // namespace Zanvel
