#pragma once

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"
#include "Slideshow/Slide.h"

namespace Slideshow {
namespace Details {

// The view's callbacks renamed slideAdded, slideRemoved, slideChanged, so that one class can hold
// views of slideshows, slides and music side by side.
class SlideViewBase : public ::Message::View<Slideshow::Slide>
{
    MESSAGE_VIEW_BASE_MEMBERS(slide, Slideshow::Slide)
};

} // namespace Details
} // namespace Slideshow

MESSAGE_EXTERN_RECORD_TEMPLATES(Slideshow::Slide)
