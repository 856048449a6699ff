/*
 * Captures the calling thread's return addresses and turns them into lines of text, demangling C++
 * names where it can.
 */
#include "Zanvel/CallStack.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace Zanvel {
namespace {

// Frames beyond this depth are left out.
constexpr int maxFrames = 64;

// backtrace_symbols gives "binary(mangled+offset) [address]"; demangle the middle part.
std::string describeFrame(char const* symbol)
{
    std::string text(symbol);
    auto const open = text.find('(');
    auto const plus = text.find('+', open);
    // A frame without a symbol name, as in "binary(+0x1a)", stays as it is.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
        return text;

    std::string const mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    // Names that are not mangled C++, such as main, fail here and keep their text.
    if (status != 0 || !demangled)
        return text;
    return text.substr(0, open + 1) + demangled.get() + text.substr(plus);
}

} // namespace

std::string GetCallStack()
{
    void* frames[maxFrames];
    int const count = backtrace(frames, maxFrames);
    // The array and its strings are one allocation, so a single free releases them all.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    if (!symbols)
        return {};

    std::string stack;
    for (int i = 1; i < count; ++i) { // frame 0 is this function
        stack += describeFrame(symbols.get()[i]);
        stack += '\n';
    }
    return stack;
}

} // namespace Zanvel
