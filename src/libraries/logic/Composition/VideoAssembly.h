#pragma once

#include "Composition/EngineVideo.h"

#include "Media/Source.h"
#include "Media/Video.h"

#include "Zanvel/Proc/SettingsResizer.h"

#include <QMap>
#include <QSet>

namespace Overlay {
class Preset;
} // namespace Overlay

namespace Transition {
class Object;
} // namespace Transition

namespace Composition {

// The video steps of a rebuild and of the previews, which the video stream provider runs with
// its tables (sources, transitions and title presets by range). Order within a rebuild:
// prepareStream for every slave while the slaves are placed, then fillHoles,
// fillTransitions, fillSettings, and the engine's fixup.
class VideoAssembly
{
public:
    using Sources = QMap<Range const*, Media::Source<Media::Video> const*>;
    using Transitions = QMap<Range const*, Transition::Object const*>;
    using Overlays = QMap<Range const*, Overlay::Preset const*>;
    using Presets = QSet<Overlay::Preset const*>;

    // The level whose gaps are filled with black.
    static int constexpr mainLevel = 16;

    // The clip stream of `slave` built from its decoded track stream and `source`, resized to
    // the engine's output format; null when it could not be built (logged as an error). The
    // caller places nothing for a null stream.
    static boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> prepareStream(VideoSlave const& slave,
                                                                           EngineVideo const& engine,
                                                                           Media::Source<Media::Video> const* source);

    // Makes the preview image of the slave's range from its record's preview and announces it
    // as a connection of the range; true when one was made now, which enters the range into
    // `previewedRanges`. False when the range has one already or making it failed (logged).
    static bool generatePreview(VideoSlave const& slave, Media::Source<Media::Video> const* source,
                                QSet<Range const*>& previewedRanges);

    // Resize settings of clip streams for `format`: its resize mode mapped to the resizer's.
    static Zanvel::Proc::SettingsResizer clipResizeSettings(Media::Video const& format);
    // The resizer mode for an output resize mode: 0 -> 3, 1 -> 1, 2 -> 4, any other -> 3.
    static int resizerMode(int outputResizeMode);
    // Thumbnail settings, 114 x 64; one object, rewritten on every call.
    static Zanvel::Proc::SettingsResizer const& previewResizeSettings();

    // Black pieces in the gaps of level 16, when any slave lies on it.
    static void fillHoles(EngineVideo& engine);
    // One transition effect over each overlap of neighbouring pieces on every video level
    // but 32, taken from the transition of the earlier piece; an overlap whose piece has none
    // is logged and left without effect.
    static void fillTransitions(EngineVideo& engine, Transitions const& transitions);
    // The output frame rate, and the title scene with every preset of the composition.
    static void fillSettings(EngineVideo& engine, Overlays const& overlays);
    // Rebuilds the engine's title scene from the presets of its composition's ranges in
    // `overlays`, leaving out those in `leftOut`; blocks until the render thread has done it.
    static void updateOverlay(EngineVideo& engine, Overlays const& overlays, Presets const& leftOut);
};

} // namespace Composition
