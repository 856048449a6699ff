#pragma once

#include "Slideshow/AudioAddRequest.h"
#include "Slideshow/Details/AudioViewBase.h"
#include "Slideshow/Details/ObjectViewBase.h"
#include "Slideshow/Details/SlideViewBase.h"
#include "Slideshow/SlideAddRequest.h"

#include "Message/Publisher.h"

#include <map>

namespace Slideshow {

// A view of slideshows that follows their slides and music by itself: it observes a slide or
// track when it first enters an observed slideshow and forgets it when its last entry leaves
// (records the view owns stay). A change reports each changed field through its own callback,
// with the value before the change. The derived class names the shared agent.
class View
    : public Details::ObjectViewBase
    , public Details::SlideViewBase
    , public Details::AudioViewBase
    , public ::Message::Publisher<SlideAddRequest, AudioAddRequest>
{
public:
    View() = default;
    ~View() override;

    View(View const&) = delete;
    View& operator=(View const&) = delete;

protected:
    virtual void slideDefaultDurationChanged(Slideshow::Object const* slideshow, long long old);
    virtual void slideMinimumDurationChanged(Slideshow::Object const* slideshow, long long old);
    virtual void slideTransitionMaxDurationChanged(Slideshow::Object const* slideshow, long long old);
    virtual void slideshowDurationChanged(Slideshow::Object const* slideshow, long long old);
    virtual void transitionPackChanged(Slideshow::Object const* slideshow, Transition::TransitionsPack old);
    virtual void adjustSlidesToBeatsChanged(Slideshow::Object const* slideshow, bool old);

    using Details::ObjectViewBase::slideshowChanged;
    void slideshowChanged(Slideshow::Object const* slideshow, Slideshow::Object const* old,
                          Slideshow::Object const* now) final;

    // The slideshow in which the view last saw each slide or track arrive.
    std::map<Slideshow::Slide const*, Slideshow::Object const*> slideToSlideshow;
    std::map<Slideshow::Audio const*, Slideshow::Object const*> audioToSlideshow;

private:
    void followSlides(Slideshow::Object const* slideshow, Slideshow::Object const& old,
                      Slideshow::Object const& now);
    void followAudios(Slideshow::Object const* slideshow, Slideshow::Object const& old,
                      Slideshow::Object const& now);
    void reportFields(Slideshow::Object const* slideshow, Slideshow::Object const& old,
                      Slideshow::Object const& now);
};

} // namespace Slideshow
