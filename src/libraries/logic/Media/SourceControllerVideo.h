#pragma once

#include "Media/SourceController.h"
#include "Media/SourceControllerBase.h"
#include "Media/Video.h"

#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/SettingsResizer.h"

#include <deque>
#include <string>

namespace Effect {
class Object;
} // namespace Effect

namespace Media {

// Builds the video chain of a clip: early downscale, the independent effects, the cut and the
// speed change (or the stretch of a still image), the other effects with the final resize
// before the picture-in-picture kinds, and the fades. Previews take the same chain without
// cut, speed and fades, and read one frame of it.
class SourceController::VideoSourceController
    : public BaseController<Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer>
{
public:
    using EffectList = std::deque<Effect::Object const*>;

    VideoSourceController();

    StreamPtr buildStream(Source<Video> const* source, Zanvel::Proc::SettingsResizer const& settings,
                          StreamPtr const& stream, Video const* format, long long length) override;
    Types::Image* generatePreview(Source<Video> const* source, Zanvel::Proc::SettingsResizer const& settings,
                                  StreamPtr const& stream) override;

    // The cut and the speed change to `length` microseconds, or for a still image the stretch
    // of its one frame to that length at the output format's frame rate.
    virtual StreamPtr resizeStream(Source<Video> const* source, StreamPtr stream, long long length, Video const* format);

private:
    // Scales a still image, or a source larger than the output frame, before anything else.
    StreamPtr prepareStream(Source<Video> const* source, Zanvel::Proc::SettingsResizer const& settings, StreamPtr stream,
                            bool hasEffects);
    // Applies the enhancements and the transposition; leaves the other effects in `effects`
    // and the engine the final resize is to use in `implName`.
    StreamPtr prepareEffects(Source<Video> const* source, StreamPtr stream, EffectList& effects, std::string& implName);
    // Applies the remaining effects with the final resize before the picture-in-picture kinds.
    StreamPtr applyEffects(EffectList const& effects, StreamPtr stream, Zanvel::Proc::SettingsResizer const& settings,
                           std::string const& implName);
    StreamPtr applyFades(Source<Video> const* source, StreamPtr stream);
};

} // namespace Media
