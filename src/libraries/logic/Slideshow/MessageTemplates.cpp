// The one copy of the message framework's templates over the slideshow records and requests.
#include "Slideshow/AudioAddRequest.h"
#include "Slideshow/Details/AudioViewBase.h"
#include "Slideshow/Details/ObjectViewBase.h"
#include "Slideshow/Details/SlideViewBase.h"
#include "Slideshow/SlideAddRequest.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Slideshow::Audio)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Slideshow::Object)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Slideshow::Slide)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(Slideshow::SlideAddRequest)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(Slideshow::AudioAddRequest)
