#pragma once

#include "Ruler/View.h"

#include "Timeline/View.h"

#include "Message/Subscriber.h"
#include "Util/Scheduler.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <set>

namespace Ruler {

// Puts the beats of every clip that carries a rhythm on the ruler objects it owns, at the
// timeline time where they sound, flagged when their clip is selected. Every change of a
// timeline, a clip, the selection or the excluded clips only schedules one recomputation on
// the next pass of the event loop. It owns every ruler object that is offered, but frees none:
// whoever created one deletes it after its removal. GUI thread only.
class Controller
    : protected Timeline::View
    , protected Ruler::View
    , protected Message::Subscriber<ExcludeClipsBeats>
{
public:
    class Engine;

    using Marks = std::map<long long, bool>;

    Controller();
    ~Controller() override;

    Controller(Controller const&) = delete;
    Controller& operator=(Controller const&) = delete;

    // Recomputes the marks of every clip that is not excluded and gives them to every ruler
    // object, also when they did not change.
    void updateBeats();

protected:
    using Timeline::View::timelineChanged;
    // Clips with a rhythm that came into the timeline get an engine; clips that left lose it.
    void timelineChanged(Timeline::Object const* timeline, Timeline::Object const* old) override;
    // The marks of the timeline's clips stay on the ruler until the next update.
    void timelineRemoved(Timeline::Object const* timeline) override;

    using Timeline::Details::ClipViewBase::clipChanged;
    // A clip that gained a rhythm gets an engine; one that lost it loses it. A new picture alone
    // schedules nothing.
    void clipChanged(Timeline::Clip const* clip, Timeline::Clip const* old) override;

    using Selection::View<Timeline::Clip>::selectionChanged;
    void selectionChanged() override;

    // Whatever ruler object the message names, the clips it lists are left out from now on.
    void notify(ExcludeClipsBeats const& message) override;

private:
    void addEngine(Timeline::Clip const* clip);
    void publishMarks(Marks const& marks);

    std::map<Timeline::Clip const*, boost::shared_ptr<Engine>> engines;
    Zanvel::Util::Scheduler<Controller> scheduler;
    std::set<Timeline::Clip const*> excluded;
};

} // namespace Ruler
