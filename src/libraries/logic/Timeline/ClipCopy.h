#pragma once

namespace Timeline {

class Clip;
class Object;

// A new clip with every field of `clip`, but with copies of its own of what a clip owns: the
// transition, the title preset, the rhythm and each effect, in the same order. The caller owns
// the new clip; its engine, once it has one, owns the copies.
Clip* copyWithOwnParts(Clip const& clip);

// Gives each clip of a document from outside (a project file may name one transition, title
// preset, rhythm or effect from several clips) parts of its own: a part that a clip before it,
// in the document's order, already names is replaced by a copy. The clip records are changed
// in place, so the document's keys and links stay as they are; nobody may own them yet.
void ownSharedParts(Object& timeline);

} // namespace Timeline
