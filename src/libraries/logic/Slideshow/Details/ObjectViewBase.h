#pragma once

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"
#include "Slideshow/Object.h"

namespace Slideshow {
namespace Details {

// The view's callbacks renamed slideshowAdded, slideshowRemoved, slideshowChanged, so that one class can hold
// views of slideshows, slides and music side by side.
class ObjectViewBase : public ::Message::View<Slideshow::Object>
{
    MESSAGE_VIEW_BASE_MEMBERS(slideshow, Slideshow::Object)

    // An edit of `slideshow`, or of a new default slideshow when null, that hands the record to
    // its owner with an Add request when it ends; the view does not own it.
    SetterChain slideshowAdd(Slideshow::Object* slideshow)
    {
        return SetterChain(*this, slideshow ? slideshow : new Slideshow::Object, false);
    }
};

} // namespace Details
} // namespace Slideshow

MESSAGE_EXTERN_RECORD_TEMPLATES(Slideshow::Object)
