/*
 * Supplies the record definition of Puzzle under its archive name, Transition::Puzzle.
 */
#include "Transition/Puzzle.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Puzzle, "Transition::Puzzle")

} // namespace Transition
