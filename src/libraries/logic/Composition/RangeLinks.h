#pragma once

#include "Connection/View.h"

// The links of composition ranges: to the clip sources they play, the transition that joins
// them, the overlay preset they show and their preview images. Their views are compiled once,
// in the composition's part of the library, instead of in every file that holds one.

namespace Composition {
class Range;
}
namespace Media {
class Audio;
class Video;
template <class T>
class Source;
} // namespace Media
namespace Overlay {
class Preset;
}
namespace Transition {
class Object;
}
namespace Types {
class Image;
}

#define COMPOSITION_RANGE_LINK_TEMPLATES(kind)                                                            \
    kind template class ::Connection::View<::Composition::Range, ::Media::Source<::Media::Video>>;        \
    kind template class ::Connection::View<::Composition::Range, ::Media::Source<::Media::Audio>>;        \
    kind template class ::Connection::View<::Composition::Range, ::Transition::Object>;                   \
    kind template class ::Connection::View<::Composition::Range, ::Overlay::Preset>;                      \
    kind template class ::Connection::View<::Composition::Range, ::Types::Image>;

COMPOSITION_RANGE_LINK_TEMPLATES(extern)
