#pragma once

#include "Media/Audio.h"
#include "Media/SourceController.h"
#include "Media/SourceControllerBase.h"

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Proc/IStreamAudio.h"

namespace Media {

// Builds the audio chain of a clip: volume, the cut and the speed change (as the video chain
// does, so picture and sound stay together), the clip's effects and the fades. Sound has no
// preview.
class SourceController::AudioSourceController
    : public BaseController<Audio, Zanvel::Proc::IStreamAudio, Zanvel::Conf::SampleInfo>
{
public:
    AudioSourceController();

    // The sample description and the output format are not used: the composition converts
    // the sound afterwards.
    StreamPtr buildStream(Source<Audio> const* source, Zanvel::Conf::SampleInfo const& settings,
                          StreamPtr const& stream, Audio const* format, long long length) override;
    // Always null.
    Types::Image* generatePreview(Source<Audio> const* source, Zanvel::Conf::SampleInfo const& settings,
                                  StreamPtr const& stream) override;

private:
    StreamPtr applyEffects(Source<Audio> const* source, StreamPtr stream);
    StreamPtr applyFades(Source<Audio> const* source, StreamPtr stream);
};

} // namespace Media
