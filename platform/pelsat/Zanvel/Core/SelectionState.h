#pragma once

namespace Zanvel {
namespace Core {

// How many of a group of implementations are switched on.
enum SelectionState
{
    SELECTION_NONE = 0,
    SELECTION_SOME = 1,
    SELECTION_ALL = 2,
};

} // namespace Core
} // namespace Zanvel
