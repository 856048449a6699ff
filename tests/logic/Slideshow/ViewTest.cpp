/*
 * Checks how a slideshow view reacts when a slideshow is observed, edited and forgotten. The
 * keeper owns the slideshow and makes the edits through setter chains, while the watcher turns its
 * callbacks into text lines in one list. A test observes, often clears the list, edits inside a
 * block of its own and then compares the list with the expected lines, so the order of the
 * callbacks is tested along with their content.
 */
#include "Slideshow/Audio.h"
#include "Slideshow/Slide.h"
#include "Slideshow/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Owns the slideshow and announces its changes.
class SlideshowKeeper : public Slideshow::Details::ObjectViewBase
{
public:
    SlideshowKeeper()
        : Message::Details::Agent("SlideshowKeeper")
    {
    }

    void take(Slideshow::Object* slideshow)
    {
        // The chain is a temporary, so it ends with this statement, before take returns.
        SetterChain{*this, slideshow, true};
    }

    // The caller holds the chain. The tests close a block around it before they look at the
    // watcher, because the edit has to be finished by then.
    SetterChain edit(Slideshow::Object const* slideshow)
    {
        return SetterChain(*this, slideshow);
    }
};

// Writes down what the view reports, slide names by their angle.
class SlideshowWatcher : public Slideshow::View
{
public:
    SlideshowWatcher()
        : Message::Details::Agent("SlideshowWatcher")
    {
    }

    using Slideshow::View::slideToSlideshow;

    Calls calls;

protected:
    void slideshowAdded(Slideshow::Object const*) override
    {
        calls.push_back("slideshowAdded");
    }

    void slideshowChanged(Slideshow::Object const*) override
    {
        calls.push_back("slideshowChanged");
    }

    void slideAdded(Slideshow::Slide const* slide) override
    {
        calls.push_back("slideAdded " + std::to_string(slide->angle));
    }

    void slideRemoved(Slideshow::Slide const* slide) override
    {
        calls.push_back("slideRemoved " + std::to_string(slide->angle));
    }

    void audioAdded(Slideshow::Audio const*) override
    {
        calls.push_back("audioAdded");
    }

    void slideDefaultDurationChanged(Slideshow::Object const* slideshow, long long old) override
    {
        // The record already holds the new value when this is called, so the old one has to come
        // as an argument.
        calls.push_back("default " + std::to_string(old) + " now " + std::to_string(slideshow->slideDefaultDuration));
    }

    void slideshowDurationChanged(Slideshow::Object const*, long long old) override
    {
        calls.push_back("total " + std::to_string(old));
    }

    void transitionPackChanged(Slideshow::Object const*, Transition::TransitionsPack old) override
    {
        calls.push_back("pack " + std::to_string(old));
    }

    void adjustSlidesToBeatsChanged(Slideshow::Object const*, bool old) override
    {
        calls.push_back(std::string("beats ") + (old ? "true" : "false"));
    }
};

struct SlideshowViews : testing::Test
{
    SlideshowViews()
    {
        first.angle = 1;
        second.angle = 2;
        third.angle = 3;
        slideshow.slides = {&first, &second, &third};
        slideshow.audios = {&music};
        keeper.take(&slideshow);
    }

    // The slides are declared in this order so that their addresses rise, which makes pointer
    // order equal to angles 1, 2, 3. The watcher and the keeper are declared after the objects
    // they point to and are therefore destroyed before them.
    Slideshow::Slide first;
    Slideshow::Slide second;
    Slideshow::Slide third;
    Slideshow::Audio music;
    Slideshow::Object slideshow;
    SlideshowKeeper keeper;
    SlideshowWatcher watcher;
};

TEST_F(SlideshowViews, ObservingASlideshowObservesItsSlidesAndMusicBeforeItsChangeCallbacks)
{
    watcher.slideshowObserve(&slideshow);
    EXPECT_EQ(watcher.calls, (Calls{"slideshowAdded", "slideAdded 1", "slideAdded 2", "slideAdded 3",
                                    "audioAdded", "slideshowChanged"}))
        << "slides follow in pointer order";
    EXPECT_TRUE(watcher.slideIsObserved(&second));
    EXPECT_TRUE(watcher.audioIsObserved(&music));
    EXPECT_EQ(watcher.slideToSlideshow.at(&third), &slideshow);
}

TEST_F(SlideshowViews, ASlideListedTwiceThenOnceStaysObserved)
{
    {
        auto chain = keeper.edit(&slideshow);
        chain->slides = {&first, &first, &second};
    }
    watcher.slideshowObserve(&slideshow);
    {
        auto chain = keeper.edit(&slideshow);
        // One of the two listings of the first slide goes away here. The slide must stay observed
        // until the next edit drops its last listing.
        chain->slides = {&second, &first};
    }
    EXPECT_TRUE(watcher.slideIsObserved(&first));
    {
        auto chain = keeper.edit(&slideshow);
        chain->slides = {&second};
    }
    EXPECT_FALSE(watcher.slideIsObserved(&first));
    EXPECT_EQ(watcher.slideToSlideshow.count(&first), 0u);
}

TEST_F(SlideshowViews, ReplacingASlideForgetsTheOldOneAndReorderingChangesNothing)
{
    watcher.slideshowObserve(&slideshow);
    watcher.calls.clear();
    {
        auto chain = keeper.edit(&slideshow);
        chain->slides = {&third, &first, &second};
    }
    // The same three slides in another order give no added or removed line, only the general
    // change.
    EXPECT_EQ(watcher.calls, (Calls{"slideshowChanged"}));
    Slideshow::Slide fourth;
    fourth.angle = 4;
    watcher.calls.clear();
    {
        auto chain = keeper.edit(&slideshow);
        chain->slides = {&third, &fourth, &second};
    }
    ASSERT_EQ(watcher.calls.size(), 3u);
    // Only the first two lines are sorted, so adding and removing may come in either order, but
    // the general change must still be last.
    std::sort(watcher.calls.begin(), watcher.calls.begin() + 2);
    EXPECT_EQ(watcher.calls, (Calls{"slideAdded 4", "slideRemoved 1", "slideshowChanged"}));
    EXPECT_FALSE(watcher.slideIsObserved(&first));
    // The fourth slide is a local and dies before the fixture's watcher, so the watcher has to let
    // go of the slideshow here.
    watcher.slideshowForget(&slideshow);
}

TEST_F(SlideshowViews, FieldCallbacksCarryTheOldValueInFieldOrder)
{
    // This is set before anyone observes. Observing then reports it as a change from 0, hence the
    // line "total 0".
    slideshow.slideshowDuration = 12000;
    watcher.slideshowObserve(&slideshow);
    EXPECT_NE(std::find(watcher.calls.begin(), watcher.calls.end(), "total 0"), watcher.calls.end());
    watcher.calls.clear();
    {
        auto chain = keeper.edit(&slideshow);
        chain->slideDefaultDuration = 3000;
        chain->adjustSlidesToBeats = false;
        chain->transitionPack = Transition::Simple;
        chain->audioTotalDuration = 777;
    }
    // The lines do not follow the order of the assignments: the pack was set last but is reported
    // before the beats. The audio duration has no line of its own and shows only in the general
    // change.
    EXPECT_EQ(watcher.calls, (Calls{"default 4000 now 3000", "pack 0", "beats true", "slideshowChanged"}));
}

} // namespace
