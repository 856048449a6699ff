#pragma once

#include "Ruler/Controller.h"

#include <map>

namespace Ruler {

// The beat marks of one clip that carries a rhythm: its interval-filtered beats inside the
// part of the source that the clip plays, placed on the timeline.
class Controller::Engine
{
public:
    explicit Engine(Timeline::Clip const* clip);

    // Recomputes `beats` from the clip's rhythm and timing, each mark flagged with `selected`.
    // A clip that is in no timeline, or that its timeline does not list, has no marks.
    void map();

    Timeline::Clip const* clip;
    Marks beats;
    bool selected = false;
    // The clip's filtered rhythm, microseconds of its source to strength.
    std::map<long long, double> cache;
};

} // namespace Ruler
