#pragma once

namespace Timeline {

class Clip;

// A new clip with every field of `clip`, but with copies of its own of what a clip owns: the
// transition, the title preset, the rhythm and each effect, in the same order. The caller owns
// the new clip; its engine, once it has one, owns the copies.
Clip* copyWithOwnParts(Clip const& clip);

} // namespace Timeline
