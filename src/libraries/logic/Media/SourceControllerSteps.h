#pragma once

#include "Effect/SettingsRequester.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

// The steps that the video and the audio clip chain share, so that the picture and the sound
// of one clip are cut and stretched alike.
namespace Media {
namespace SourceSteps {

// The output window of a cut: a day outlasts every clip.
constexpr long long kOutputWindowEnd = 86'400'000'000LL;

// Throws std::invalid_argument unless the range length (microseconds) is positive: a clip
// stream is stretched to it, and nothing can be stretched to no time.
void checkRangeLength(long long length);

// Whether the part from .. to (milliseconds) is less than the whole of a stream of `duration`
// microseconds: it starts after the stream's start or ends before the stream's last whole
// millisecond. Such a part is always cut out, whatever its length, so a stream shorter than
// the stored part still plays from `from`.
bool isPartOfStream(long long from, long long to, long long duration);

// The source part from .. to (milliseconds) of `stream` as a stream starting at 0, when the
// part is less than the whole stream; then, when the range length (microseconds) in whole
// milliseconds differs from the part's length, played at the speed that makes it last
// `length`. Throws std::invalid_argument for a length that is not positive. Instantiated for
// video and audio streams.
template <class IStreamT>
boost::intrusive_ptr<IStreamT> cutAndChangeSpeed(long long from, long long to, boost::intrusive_ptr<IStreamT> stream,
                                                 long long length);

// Asks the effects subsystem for the engine settings of one clip effect. Throws
// std::invalid_argument for a null effect and std::runtime_error when nobody gives settings for
// it, so that no chain goes on without an effect of the clip.
std::unique_ptr<Effect::SettingsRequester> requestEffectSettings(Effect::Object const* effect);

} // namespace SourceSteps
} // namespace Media
