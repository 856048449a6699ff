/*
 * Turns a change of a slideshow into observed records and reports for a derived view.
 * slideshowChanged() compares the old record with the new one: slides and audios that entered are
 * observed and mapped to their slideshow, those that left are dropped, and then the changed
 * durations, transition pack and beat switch are reported. The handlers are empty here, so a
 * derived view defines just those it needs; SlideshowBuilder::Impl defines none.
 */
#include "Slideshow/View.h"

#include <deque>
#include <map>

namespace Slideshow {

namespace {

// For each record: its entries in the new list minus its entries in the old one, counting
// only records that enter (+1: none before) or leave (-1: none after).
template <class Record>
std::map<Record const*, int> slideshowListMoves(std::deque<Record const*> const& old,
                                                std::deque<Record const*> const& now)
{
    // An old list of a, a, b and a new list of a, c give +1 for c and -1 for b; a stays out
    // although its count fell, as it is still listed. Null entries are counted but give no move.
    std::map<Record const*, int> before;
    std::map<Record const*, int> after;
    for (Record const* record : old)
        ++before[record];
    for (Record const* record : now)
        ++after[record];
    std::map<Record const*, int> moves;
    for (auto const& [record, count] : after)
    {
        if (record && before.count(record) == 0)
            moves[record] = 1;
    }
    for (auto const& [record, count] : before)
    {
        if (record && after.count(record) == 0)
            moves[record] = -1;
    }
    return moves;
}

} // namespace

View::~View()
{
    slideToSlideshow.clear();
    audioToSlideshow.clear();
}

void View::slideDefaultDurationChanged(Slideshow::Object const*, long long)
{
}

void View::slideMinimumDurationChanged(Slideshow::Object const*, long long)
{
}

void View::slideTransitionMaxDurationChanged(Slideshow::Object const*, long long)
{
}

void View::slideshowDurationChanged(Slideshow::Object const*, long long)
{
}

void View::transitionPackChanged(Slideshow::Object const*, Transition::TransitionsPack)
{
}

void View::adjustSlidesToBeatsChanged(Slideshow::Object const*, bool)
{
}

void View::slideshowChanged(Slideshow::Object const* slideshow, Slideshow::Object const* old,
                            Slideshow::Object const* now)
{
    // Lists go before fields, so the entered slides and audios are observed and mapped by the time
    // a field handler runs. Both records must be non-null, as they are dereferenced here.
    followSlides(slideshow, *old, *now);
    followAudios(slideshow, *old, *now);
    reportFields(slideshow, *old, *now);
}

void View::followSlides(Slideshow::Object const* slideshow, Slideshow::Object const& old,
                        Slideshow::Object const& now)
{
    for (auto const& [slide, move] : slideshowListMoves(old.slides, now.slides))
    {
        if (move > 0)
        {
            slideToSlideshow[slide] = slideshow;
            if (!slideIsObserved(slide))
                slideObserve(slide);
            continue;
        }
        // An owned slide is not forgotten, as the view holds it in its own right and not just
        // through the slideshow.
        if (!slideIsOwned(slide) && slideIsObserved(slide))
            slideForget(slide);
        slideToSlideshow.erase(slide);
    }
}

void View::followAudios(Slideshow::Object const* slideshow, Slideshow::Object const& old,
                        Slideshow::Object const& now)
{
    for (auto const& [audio, move] : slideshowListMoves(old.audios, now.audios))
    {
        if (move > 0)
        {
            audioToSlideshow[audio] = slideshow;
            if (!audioIsObserved(audio))
                audioObserve(audio);
            continue;
        }
        // As with slides, owned audios stay with the view and only their link to the slideshow
        // goes.
        if (!audioIsOwned(audio) && audioIsObserved(audio))
            audioForget(audio);
        audioToSlideshow.erase(audio);
    }
}

void View::reportFields(Slideshow::Object const* slideshow, Slideshow::Object const& old,
                        Slideshow::Object const& now)
{
    // Handlers get the old value: a default duration going from 3000 to 5000 calls
    // slideDefaultDurationChanged with 3000.
    if (old.slideDefaultDuration != now.slideDefaultDuration)
        slideDefaultDurationChanged(slideshow, old.slideDefaultDuration);
    if (old.slideMinDuration != now.slideMinDuration)
        slideMinimumDurationChanged(slideshow, old.slideMinDuration);
    if (old.transitionMaxDuration != now.transitionMaxDuration)
        slideTransitionMaxDurationChanged(slideshow, old.transitionMaxDuration);
    if (old.slideshowDuration != now.slideshowDuration)
        slideshowDurationChanged(slideshow, old.slideshowDuration);
    if (old.transitionPack != now.transitionPack)
        transitionPackChanged(slideshow, old.transitionPack);
    if (old.adjustSlidesToBeats != now.adjustSlidesToBeats)
        adjustSlidesToBeatsChanged(slideshow, old.adjustSlidesToBeats);
}

} // namespace Slideshow
