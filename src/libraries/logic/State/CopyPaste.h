#pragma once

#include "Message/Types/Messages.h"

#include <cstdint>

namespace State {

// Asks the state controller for a clipboard operation on the target document's selected
// clips; `position` is where a paste goes, in milliseconds of timeline time. An action outside
// the list asks for nothing.
template <class T>
struct CopyPaste : ::Message::Types::Message<T>
{
    enum Action : std::uint32_t
    {
        Copy = 0,
        // Copy, then remove the copied clips.
        Cut = 1,
        Paste = 2,
    };

    std::uint32_t action = Copy;
    long long position = 0;
};

} // namespace State
