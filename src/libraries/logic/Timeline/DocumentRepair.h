#pragma once

namespace Timeline {

class Object;

// Brings a document from outside (a project file, a pasted copy) into the shape the edit rules
// rely on: no null clips, no negative lengths, no part shared between clips (each clip's
// engine deletes its own), and links only from a slave to a master the document holds on the
// video or overlay track, so that following masters always ends.
void repairDocument(Object& timeline);

} // namespace Timeline
