#pragma once

#include "Message/Types/Messages.h"

#include <cstdint>

namespace State {

// Asks the state controller to step through the target document's history. Every action
// first commits the steps still pending. An action outside the list asks for nothing.
template <class T>
struct UndoRedo : ::Message::Types::Message<T>
{
    enum Action : std::uint32_t
    {
        Undo = 0,
        Redo = 1,
        // Drop the whole history; the document stays as it is.
        Nodo = 2,
    };

    std::uint32_t action = Undo;
};

} // namespace State
