#pragma once

#include <functional>

namespace Zanvel {
namespace Util {

// Runs an enter action now (when `enterNow` is set) and a leave action when the scope ends,
// also when an exception unwinds it.
class ScopedFunctionCall
{
public:
    ScopedFunctionCall(std::function<void()> enter, std::function<void()> leave, bool enterNow);
    ~ScopedFunctionCall();

    ScopedFunctionCall(ScopedFunctionCall const&) = delete;
    ScopedFunctionCall& operator=(ScopedFunctionCall const&) = delete;

private:
    std::function<void()> leave_;
};

} // namespace Util
} // namespace Zanvel
