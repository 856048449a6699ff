#pragma once

#include "Composition/CompositionView.h"
#include "Composition/MarkerView.h"
#include "Composition/Object.h"
#include "Composition/RangeView.h"

#include "Media/View.h"

#include <set>
#include <unordered_map>

namespace Composition {

// The base of every participant that follows compositions. Following a composition also
// follows the markers, ranges and outputs it lists, as they come and go, and reports when
// one of its four main records (play position marker, root range, output video and audio)
// is replaced or changes its contents.
//
// Callback order for a followed composition:
//     arrival:  compositionAdded(c); the main-record callbacks of every main pointer that is
//               set and the add callbacks of every newly followed child; compositionChanged(c),
//               compositionChanged()
//     change:   the main-record and child callbacks of what differs; compositionChanged(c, old),
//               compositionChanged(c), compositionChanged()
//     leaving:  the main-record callbacks and the remove callbacks of every child the view does
//               not own; compositionChanged(c), compositionChanged(), compositionRemoved(c)
// A change of a followed child runs markerChanged(c) (or rangeChanged, videoChanged,
// audioChanged) when the child is a main record of its composition c, then the child view's
// own change callbacks. The three-argument changes of the five views are never called.
//
// Children are followed by identity: a composition that drops a child the view owns leaves it
// owned here; every other dropped child is forgotten, even if another followed composition
// still lists it.
class View
    : protected CompositionView
    , protected MarkerView
    , protected RangeView
    , protected Media::View<Media::Video>
    , protected Media::View<Media::Audio>
{
protected:
    View() = default;

    using MarkerView::markerChanged;
    using RangeView::rangeChanged;
    using Media::View<Media::Video>::videoChanged;
    using Media::View<Media::Audio>::audioChanged;

    // The replaced three-argument changes of the child views (see above).
    void changed(Marker const* marker, Marker const* old, Marker const* now) override;
    void changed(Range const* range, Range const* old, Range const* now) override;
    void changed(Media::Video const* video, Media::Video const* old, Media::Video const* now) override;
    void changed(Media::Audio const* audio, Media::Audio const* old, Media::Audio const* now) override;

    // The composition's main record was replaced by another, or changed its contents. Each
    // calls its no-argument form.
    virtual void markerChanged(Object const* composition);
    virtual void rangeChanged(Object const* composition);
    virtual void videoChanged(Object const* composition);
    virtual void audioChanged(Object const* composition);

    // Run for every change of a followed child as well as for the main-record callbacks.
    void markerChanged() override;
    void rangeChanged() override;
    void videoChanged() override;
    void audioChanged() override;

    // Compares the main pointers and the child sets of old and now, in place of
    // compositionChanged(composition, old, now).
    void changed(Object const* composition, Object const* old, Object const* now) override;

    // The composition that listed each followed child last; every change of a child looks its
    // composition up here.
    template <class Child>
    using Parents = std::unordered_map<Child const*, Object const*>;
    Parents<Marker> markerParents;
    Parents<Range> rangeParents;
    Parents<Media::Video> videoParents;
    Parents<Media::Audio> audioParents;

    // The composition recorded for the child in one of the tables above, or null.
    template <class Child>
    static Object const* listingComposition(Parents<Child> const& parents, Child const* child);

private:
    template <class Child>
    void followChildren(Object const* composition, std::set<Child const*> const& before,
        std::set<Child const*> const& after, Parents<Child>& parents);
};

template <class Child>
Object const* View::listingComposition(Parents<Child> const& parents, Child const* child)
{
    auto const entry = parents.find(child);
    return entry == parents.end() ? nullptr : entry->second;
}

} // namespace Composition
