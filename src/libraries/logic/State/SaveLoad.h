#pragma once

#include "Message/Types/Messages.h"

#include <cstdint>

namespace Types {
class String;
} // namespace Types

namespace State {

// Asks the state controller for a file operation on the target document. `path` belongs to
// the sender and is read during the delivery only. An action outside the list asks for
// nothing.
template <class T>
struct SaveLoad : ::Message::Types::Message<T>
{
    enum Action : std::uint32_t
    {
        // Write the document to `path` and take it as the save path.
        Save = 0,
        // Start loading the project file at `path`; the load reports through a LoadState.
        Load = 1,
        // Begin a new project: hold undo recording and empty the document.
        Prepare = 2,
        // End the new project's setup: a fresh history, an empty clipboard, saved without a path.
        Ready = 3,
        // Start loading the document's own autosave copy.
        Restore = 4,
        // Delete the autosave copy and forget its path.
        Flush = 5,
        // Write the autosave copy now if the document has changes it lacks, as when the
        // program is asked to end and the user cannot be asked.
        AutoSave = 6,
    };

    Types::String const* path = nullptr;
    std::uint32_t action = Save;
};

} // namespace State
