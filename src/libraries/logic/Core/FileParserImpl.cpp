/*
 * Reads the description of one media file and collects the tracks that can be decoded. execute()
 * runs parse(), which opens the source, fills format, size and length, and then sends each stream
 * by its media type to addVideoTrack() or addAudioTrack(); these append a record or return without
 * one. The accessors only hand out what is stored, so before execute() they give zeros and empty
 * lists. A track's index is its position among all streams of the source, the same numbering that
 * the audio decoder uses to pick its stream.
 */
#include "Core/FileParserImpl.h"

#include "Core/Details/MediaAccess.h"
#include "Types/String.h"

#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/CoreManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <optional>

namespace Core {
namespace {

using Zanvel::Conf::GetChild;
using Zanvel::Conf::IFormatCodec;
using Zanvel::Conf::IFormatCodecAudio;
using Zanvel::Conf::IFormatCodecVideo;
using Zanvel::Conf::IFormatFile;
using Zanvel::Core::Property;

// Media-core integers are 64-bit; the track records keep ints, and none of these is negative.
int toInt(long long value)
{
    // Values out of range are clamped, not wrapped: 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

long long integerOf(Property const& properties, std::string const& key)
{
    return GetChild(properties, key).GetInt();
}

// The codec id of a stream that the codec factory has a usable decoder for.
std::optional<std::string> decodableCodecId(IFormatCodec const* codec, Zanvel::Proc::ICodecFactory const& codecs)
{
    // Callers pass the result of a dynamic cast, which is null for a missing description as well
    // as for one of another kind. Both mean that the stream has no usable codec.
    if (!codec || !Zanvel::Conf::ChildExists(codec->GetProperties(), IFormatCodec::TAG_CODEC_ID))
        return std::nullopt;
    std::string codecId = GetChild(codec->GetProperties(), IFormatCodec::TAG_CODEC_ID).GetString();
    if (codecs.GetDecoderImplementations(codecId, true).empty())
        return std::nullopt;
    return codecId;
}

// Some JPEG 2000 streams are described well and still cannot be decoded; only a first frame
// shows that one can.
bool yieldsAFrame(boost::intrusive_ptr<Zanvel::Proc::IStreamRaw> const& raw, Zanvel::Proc::ICodecFactory& codecs)
{
    // A null frame and an exception both count as failure. Catching here drops only this stream;
    // an exception that escaped would end parse() and lose the streams after it.
    try {
        return codecs.CreateVideoDecoder(raw)->Read() != nullptr;
    } catch (std::exception const&) {
        return false;
    }
}

} // namespace

FileParserImpl::FileParserImpl(Types::String const& path)
    : m_path(path)
    , m_core(Zanvel::Core::CoreManager::Instance())
{
}

void FileParserImpl::execute()
{
    try {
        parse();
    } catch (std::exception const&) {
        // A file that cannot be read keeps what was found until then; with no track at all
        // the media controller marks it failed.
    }
}

long long FileParserImpl::fileSize() const
{
    return m_size;
}

long long FileParserImpl::fileLength() const
{
    return m_length;
}

std::string const& FileParserImpl::fileFormat() const
{
    return m_format;
}

QList<Media::File::Track::Video> const& FileParserImpl::videoTracks() const
{
    return m_videoTracks;
}

QList<Media::File::Track::Audio> const& FileParserImpl::audioTracks() const
{
    return m_audioTracks;
}

FileParserImpl::Aspect FileParserImpl::displayAspect(Zanvel::Conf::FrameInfo const& frame)
{
    // Both terms fit 64 bits: each is a product of two 32-bit values.
    std::uint64_t x = std::uint64_t{frame.width} * frame.aspectX;
    std::uint64_t y = std::uint64_t{frame.height} * frame.aspectY;
    // The divisor is 0 only when both terms are 0, so the test for 2 or more avoids a division by
    // zero and skips a useless one by 1. A 720x576 frame with pixel aspect 16:15 gives 11520:8640,
    // whose divisor 2880 reduces it to 4:3.
    std::uint64_t const divisor = std::gcd(x, y);
    if (divisor >= 2) {
        x /= divisor;
        y /= divisor;
    }
    // Extreme pixel aspects can leave terms beyond an int; halving both keeps the ratio close.
    while (x > INT_MAX || y > INT_MAX) {
        // A nonzero term never drops below 1, so halving cannot turn an extreme ratio into one
        // with a zero; a term that was 0 stays 0. For example, 6000000000:1 becomes 3000000000:1
        // and then 1500000000:1, which fits.
        x = x == 0 ? 0 : std::max<std::uint64_t>(x / 2, 1);
        y = y == 0 ? 0 : std::max<std::uint64_t>(y / 2, 1);
    }
    return Aspect{static_cast<int>(x), static_cast<int>(y)};
}

void FileParserImpl::parse()
{
    boost::intrusive_ptr<Zanvel::ClientAPI::ISource> const source = Details::openSource(m_path);
    Property const& description = source->GetFormatFile()->GetProperties();
    // A non-empty encryption value ends the parse before any member is written, so the accessors
    // keep their initial values.
    if (!GetChild(description, IFormatFile::TAG_ENCRYPTION).GetString().empty())
        return;
    m_format = GetChild(description, IFormatFile::TAG_CONTAINER).GetString();
    m_size = integerOf(description, IFormatFile::TAG_FORMAT_FILE_SIZE);
    // The duration arrives in microseconds and is kept in whole milliseconds, with the rest
    // dropped: 1999999 becomes 1999.
    m_length = source->GetDuration() / 1000;

    boost::intrusive_ptr<Zanvel::Proc::ICodecFactory> const codecs = m_core->GetCodecFactory();
    for (int index = 0; index < source->GetStreamCount(); ++index) {
        boost::intrusive_ptr<Zanvel::Proc::IStreamRaw> const raw = source->GetStream(index);
        switch (raw->GetMediaType()) {
        case Zanvel::Proc::IStreamRaw::MEDIA_TYPE_VIDEO:
            addVideoTrack(raw, index, *codecs);
            break;
        case Zanvel::Proc::IStreamRaw::MEDIA_TYPE_AUDIO:
            addAudioTrack(*raw, index, *codecs);
            break;
        // Streams of other kinds are passed over but still use up an index. With video at 0,
        // another kind at 1 and audio at 2, the audio track is recorded with index 2.
        default:
            break;
        }
    }
}

void FileParserImpl::addVideoTrack(boost::intrusive_ptr<Zanvel::Proc::IStreamRaw> const& raw, int index,
                                   Zanvel::Proc::ICodecFactory& codecs)
{
    auto const codec = boost::dynamic_pointer_cast<IFormatCodecVideo const>(raw->GetFormatCodecBase());
    std::optional<std::string> const codecId = decodableCodecId(codec.get(), codecs);
    if (!codecId)
        return;
    // The id is compared first, so only JPEG 2000 streams pay for the creation of a decoder and
    // the reading of a frame.
    if (*codecId == IFormatCodecVideo::CODEC_ID_JPEG2000 && !yieldsAFrame(raw, codecs))
        return;

    // codec is not null from here on, since decodableCodecId() returns an id only for an existing
    // description.
    Property const& properties = codec->GetProperties();
    Zanvel::Conf::FrameInfo const frame = codec->GetFrameInfo();
    Zanvel::Conf::Ratio const frameRate = Zanvel::Conf::GetRatio(GetChild(properties, IFormatCodecVideo::TAG_FPS));
    Aspect const aspect = displayAspect(frame);

    Media::File::Track::Video track;
    track.index = index;
    track.isImage = Details::isStillImage(codec.get());
    track.codecId = *codecId;
    track.bitrate = toInt(integerOf(properties, IFormatCodec::TAG_BITRATE));
    track.width = toInt(frame.width);
    track.height = toInt(frame.height);
    track.frameRateN = static_cast<int>(frameRate.num);
    track.frameRateD = static_cast<int>(frameRate.den);
    // The record takes the aspect of the whole picture, not of one pixel: 1920x1080 with square
    // pixels is stored as 16:9.
    track.aspectX = aspect.x;
    track.aspectY = aspect.y;
    m_videoTracks.append(track);
}

// Follows the same steps as addVideoTrack() but makes no trial decode: a listed decoder
// implementation is enough for an audio track to be recorded.
void FileParserImpl::addAudioTrack(Zanvel::Proc::IStreamRaw const& raw, int index,
                                   Zanvel::Proc::ICodecFactory const& codecs)
{
    auto const codec = boost::dynamic_pointer_cast<IFormatCodecAudio const>(raw.GetFormatCodecBase());
    std::optional<std::string> const codecId = decodableCodecId(codec.get(), codecs);
    if (!codecId)
        return;

    Property const& properties = codec->GetProperties();
    Media::File::Track::Audio track;
    track.index = index;
    track.codecId = *codecId;
    track.bitrate = toInt(integerOf(properties, IFormatCodec::TAG_BITRATE));
    track.channelLayout = codec->GetChannelLayout();
    track.sampleRate = toInt(integerOf(properties, IFormatCodecAudio::TAG_SAMPLE_RATE));
    track.sampleFormat = codec->GetSampleFormat();
    m_audioTracks.append(track);
}

} // namespace Core
