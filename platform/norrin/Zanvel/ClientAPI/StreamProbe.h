#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>
#include <string>

namespace Zanvel {
namespace ClientAPI {

// The parameters of one stream as the opening of its file found them, for the readers that
// open the file again for that stream's packets: where the container's header describes its
// streams fully (MP4 and QuickTime, whose headers hold every sample's place and time), a
// reader whose header shows the same stream takes them over instead of decoding the first
// frames of every stream again. Any other reader, and one whose file no longer matches,
// reads them from its file as the opening did.
class StreamProbe
{
public:
    StreamProbe(AVFormatContext const& context, AVStream const& stream);

    // Whether a reader's file opened without its stream parameters can take them from here.
    bool CanSkipParameters() const { return headerDescribes_; }
    // Gives `context`'s stream at `index` the parameters found, when `context` (opened without
    // them) shows the same streams in its header; false, with nothing changed, otherwise.
    bool GiveTo(AVFormatContext& context, int index) const;

private:
    struct FreeParameters
    {
        void operator()(AVCodecParameters* parameters) const { avcodec_parameters_free(&parameters); }
    };

    // What the header alone tells of the stream, to compare with a later reader's header.
    struct HeaderFacts
    {
        AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
        AVCodecID codec = AV_CODEC_ID_NONE;
        int width = 0;
        int height = 0;
        int sampleRate = 0;
        int channels = 0;
        std::string extradata;

        static HeaderFacts Of(AVCodecParameters const& parameters);
        bool operator==(HeaderFacts const& other) const;
    };

    bool headerDescribes_ = false;
    std::string format_;
    unsigned streamCount_ = 0;
    HeaderFacts header_;
    std::unique_ptr<AVCodecParameters, FreeParameters> parameters_;
    AVRational timeBase_{0, 1};
    AVRational averageRate_{0, 1};
    AVRational realRate_{0, 1};
    AVRational sampleAspect_{0, 1};
    std::int64_t startTime_ = AV_NOPTS_VALUE;
    std::int64_t duration_ = AV_NOPTS_VALUE;
};

} // namespace ClientAPI
} // namespace Zanvel
