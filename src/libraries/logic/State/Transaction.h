#pragma once

#include "Message/Types/Messages.h"

#include <cstdint>

namespace State {

// Groups the edits of the target document into one undo step. An action outside the list
// asks for nothing.
template <class T>
struct Transaction : ::Message::Types::Message<T>
{
    enum Action : std::uint32_t
    {
        // From now on edits gather into one pending step and only note that the document changed.
        Start = 0,
        // The gathered edits become one undo step; the document is unsaved when any was noted.
        Commit = 1,
        // The gathered edits are undone and dropped; the saved flags stay.
        Rollback = 2,
    };

    std::uint32_t action = Start;
};

} // namespace State
