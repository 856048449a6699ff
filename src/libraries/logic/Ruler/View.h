#pragma once

#include "Ruler/Details/ObjectViewBase.h"
#include "Ruler/ExcludeClipsBeats.h"

#include "Message/Publisher.h"

#include <set>

namespace Ruler {

// The base of the classes that show or compute the ruler's beat marks. The class that
// derives from it names the message agent.
class View
    : public Details::ObjectViewBase
    , public Message::Publisher<ExcludeClipsBeats>
{
public:
    View() = default;
    ~View() override = default;

    // Asks that the clips' beats be left off the ruler (an empty set: none left off).
    void excludeBeatsOfClips(Object const* ruler, std::set<Timeline::Clip const*> const& clips);
};

} // namespace Ruler
