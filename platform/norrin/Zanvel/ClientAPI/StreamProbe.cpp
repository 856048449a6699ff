/*
 * Carries the parameters and timing of a stream from one open context to the matching stream of
 * another. The constructor takes copies, so the probe does not depend on the first context staying
 * open. GiveTo compares format, stream count, header facts and time base before it writes, and
 * returns false when the target does not match. Only the one format named below qualifies.
 */
#include "Zanvel/ClientAPI/StreamProbe.h"

#include <cstring>
#include <tuple>

namespace Zanvel {
namespace ClientAPI {
namespace {

// The demuxer of MP4 and QuickTime files reads the place, time and size of every sample from
// the header, and the codec's own description with it.
char const* const fullyDescribingFormat = "mov,mp4,m4a,3gp,3g2,mj2";

} // namespace

StreamProbe::HeaderFacts StreamProbe::HeaderFacts::Of(AVCodecParameters const& parameters)
{
    HeaderFacts facts;
    facts.type = parameters.codec_type;
    facts.codec = parameters.codec_id;
    facts.width = parameters.width;
    facts.height = parameters.height;
    facts.sampleRate = parameters.sample_rate;
    facts.channels = parameters.ch_layout.nb_channels;
    // The bytes are copied because they belong to the codec parameters. Absent and zero-length
    // extradata both become an empty string and so compare as equal.
    if (parameters.extradata && parameters.extradata_size > 0)
        facts.extradata.assign(reinterpret_cast<char const*>(parameters.extradata),
                               static_cast<std::size_t>(parameters.extradata_size));
    return facts;
}

bool StreamProbe::HeaderFacts::operator==(HeaderFacts const& other) const
{
    // std::tie builds tuples of references, so comparing copies no extradata. A field added to
    // HeaderFacts must be added here too, or differences in it go unnoticed.
    auto const fields = [](HeaderFacts const& facts) {
        return std::tie(facts.type, facts.codec, facts.width, facts.height, facts.sampleRate, facts.channels,
                        facts.extradata);
    };
    return fields(*this) == fields(other);
}

StreamProbe::StreamProbe(AVFormatContext const& context, AVStream const& stream)
    : format_(context.iformat ? context.iformat->name : "")
    , streamCount_(context.nb_streams)
    , header_(HeaderFacts::Of(*stream.codecpar))
    , parameters_(avcodec_parameters_alloc())
    , timeBase_(stream.time_base)
    , averageRate_(stream.avg_frame_rate)
    , realRate_(stream.r_frame_rate)
    , sampleAspect_(stream.sample_aspect_ratio)
    , startTime_(stream.start_time)
    , duration_(stream.duration)
{
    // The pointer is tested before the copy uses it. A failed allocation or copy leaves the flag
    // false, and GiveTo then refuses every context.
    headerDescribes_ = format_ == fullyDescribingFormat && parameters_
                       && avcodec_parameters_copy(parameters_.get(), stream.codecpar) >= 0;
}

bool StreamProbe::GiveTo(AVFormatContext& context, int index) const
{
    // The index is checked before it is used on the stream array, and nothing in the target has
    // been changed yet.
    if (!headerDescribes_ || !context.iformat || format_ != context.iformat->name || context.nb_streams != streamCount_
        || index < 0 || static_cast<unsigned>(index) >= context.nb_streams)
        return false;
    AVStream& stream = *context.streams[index];
    // The start time and duration count ticks of the time base, so they would mean other times
    // under a different one. av_cmp_q compares by value: 1/1000 equals 2/2000.
    if (!(HeaderFacts::Of(*stream.codecpar) == header_) || av_cmp_q(stream.time_base, timeBase_) != 0)
        return false;
    // The copy that can fail goes first, so the rates and times are replaced only once it has
    // succeeded.
    if (avcodec_parameters_copy(stream.codecpar, parameters_.get()) < 0)
        return false;
    stream.avg_frame_rate = averageRate_;
    stream.r_frame_rate = realRate_;
    stream.sample_aspect_ratio = sampleAspect_;
    stream.start_time = startTime_;
    stream.duration = duration_;
    return true;
}

} // namespace ClientAPI
} // namespace Zanvel
