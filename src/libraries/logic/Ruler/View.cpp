/*
 * Publishes a clip set for a ruler; the controller replaces its earlier set.
 */
#include "Ruler/View.h"

namespace Ruler {

void View::excludeBeatsOfClips(Object const* ruler, std::set<Timeline::Clip const*> const& clips)
{
    ExcludeClipsBeats message;
    message.target = ruler;
    message.clips = clips;
    publish(message);
}

} // namespace Ruler
