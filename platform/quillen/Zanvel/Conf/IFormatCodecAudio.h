#pragma once

#include "Zanvel/Conf/ChannelLayout.h"
#include "Zanvel/Conf/IFormatCodec.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Conf/SampleFormats.h"
#include "Zanvel/Conf/SampleInfo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Conf {

// The description of an audio stream, a property tree named TAG_FORMAT_CODEC_AUDIO.
class IFormatCodecAudio : public IFormatCodec
{
public:
    static inline std::string const CODEC_ID_PCM_S16LE = "pcm_s16le";
    static inline std::string const CODEC_ID_AAC = "aac";
    static inline std::string const CODEC_ID_MP3 = "mp3";
    // A TAG_LAYOUT that leaves the layout open.
    static inline std::string const TAG_CH_LAYOUT_UNKNOWN = "unknown";

    static inline std::string const TAG_FORMAT_CODEC_AUDIO = "FormatCodecAudio";
    // Samples per second (integer).
    static inline std::string const TAG_SAMPLE_RATE = "sampleRate";
    // The channel layout in FFmpeg's naming, empty when unknown (string).
    static inline std::string const TAG_LAYOUT = "layout";
    // Samples per channel in one coded frame, 0 when it varies (integer).
    static inline std::string const TAG_FRAME_SIZE = "frameSize";
    // The sample format in FFmpeg's naming, empty when unknown (string).
    static inline std::string const TAG_SAMPLE_FORMAT = "sampleFormat";

    // A description without rate, layout or sample format.
    static boost::intrusive_ptr<IFormatCodecAudio> Create();
    boost::intrusive_ptr<IFormatCodecAudio> Clone() const;

    // A layout or format that the tables do not know reads as unknown.
    ChannelLayout GetChannelLayout() const;
    void SetChannelLayout(ChannelLayout layout);
    SampleFormats GetSampleFormat() const;
    void SetSampleFormat(SampleFormats format);

    SampleInfo GetSampleInfo() const;
};

} // namespace Conf
} // namespace Zanvel
