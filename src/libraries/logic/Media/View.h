#pragma once

#include "Media/Details/AudioViewBase.h"
#include "Media/Details/VideoViewBase.h"

namespace Media {

// The typed view of one kind of media record. The formats need nothing beyond their view
// bases: a view that cares about one field compares old and new values in its
// videoChanged or audioChanged callback.
template <class T>
class View;

template <>
class View<Video> : public Details::VideoViewBase
{
};

template <>
class View<Audio> : public Details::AudioViewBase
{
};

} // namespace Media
