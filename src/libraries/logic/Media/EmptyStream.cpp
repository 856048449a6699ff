/*
 * Builds black video and silent audio, and hands out the format records that stand for them.
 * Records come from the media provider; when a stream is requested for one, the video or audio
 * provider recognises it there and calls the matching static create function. Video starts as one
 * black picture, stretched over the duration and then repeated at the format's frame rate, while
 * silence comes from the media core's audio generator.
 */
#include "Media/EmptyStream.h"

#include "Media/Audio.h"
#include "Media/EmptyStreamAudioProvider.h"
#include "Media/EmptyStreamMediaProvider.h"
#include "Media/EmptyStreamVideoProvider.h"
#include "Media/FrameStretch.h"
#include "Media/Video.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/PixFmt.h"
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsAudioGenerator.h"
#include "Zanvel/Proc/SettingsFilterFrameRate.h"
#include "Zanvel/Proc/SettingsStreamOneFrame.h"
#include "Zanvel/Proc/StreamOneFrameVideo.h"

#include <boost/rational.hpp>

#include <mutex>
#include <stdexcept>

namespace {

void requireFormat(void const* format)
{
    if (format == nullptr)
        throw std::invalid_argument("EmptyStream: an empty stream needs a format");
}

// A black BGRA picture of the size. Streams share the pixels of the frames they hand out, so
// the empty streams of one size share one picture: a composition rebuilt on every edit no
// longer paints a new one each time. The last size asked for is kept.
boost::intrusive_ptr<Zanvel::Proc::IDataVideo> blackPicture(unsigned width, unsigned height)
{
    using namespace Zanvel::Proc;
    static std::mutex mutex;
    // The three are guarded by `mutex`.
    static boost::intrusive_ptr<IDataVideo> kept;
    static unsigned keptWidth = 0;
    static unsigned keptHeight = 0;
    std::lock_guard<std::mutex> const lock(mutex);
    // Only one size is kept: after 1920x1080, a request for 1280x720 replaces the picture, and
    // going back to 1920x1080 paints it again.
    if (kept == nullptr || keptWidth != width || keptHeight != height)
    {
        boost::intrusive_ptr<IDataVideo> const black = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, width, height, 1, 1);
        black->Fill(height, 0, 0, 0, 0, 0, 0, 255);
        // Stored only once it is filled, together with its size, so an exception while painting
        // leaves the previous picture and its size matching.
        kept = black;
        keptWidth = width;
        keptHeight = height;
    }
    // Each caller gets a frame object of its own, so times set on it do not reach the kept
    // picture.
    return kept->Duplicate();
}

} // namespace

EmptyStream::EmptyStream()
    : mediaProvider(std::make_unique<MediaProvider>())
    , videoProvider(std::make_unique<VideoProvider>(*this))
    , audioProvider(std::make_unique<AudioProvider>(*this))
{
}

// Defined here because the unique_ptr members need the complete provider classes to delete them,
// and the header only declares those.
EmptyStream::~EmptyStream() = default;

Media::Video const* EmptyStream::provideEmptyVideo(Media::Video const* format)
{
    return mediaProvider->provideVideo(format);
}

Media::Audio const* EmptyStream::provideEmptyAudio(Media::Audio const* format)
{
    return mediaProvider->provideAudio(format);
}

void EmptyStream::finalizeVideo(Media::Video const* record)
{
    mediaProvider->finalizeVideo(record);
}

void EmptyStream::finalizeAudio(Media::Audio const* record)
{
    mediaProvider->finalizeAudio(record);
}

boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> EmptyStream::create(Media::Video const* format, long long duration)
{
    using namespace Zanvel::Proc;
    requireFormat(format);

    boost::intrusive_ptr<IDataVideo> const black =
        blackPicture(static_cast<unsigned>(format->width), static_cast<unsigned>(format->height));

    boost::intrusive_ptr<StreamOneFrameVideo> const oneFrame = StreamOneFrameVideo::Create(black);
    oneFrame->SetSettings(SettingsStreamOneFrame(1));

    // The stretched frame lasts the whole duration; the frame-rate filter repeats it.
    boost::intrusive_ptr<IStreamVideo> const stretched = FrameStretch::Create(oneFrame, duration);
    SettingsFilterFrameRate settings;
    // The rate stays an exact fraction, such as 30000/1001; a denominator of 0 makes
    // boost::rational throw.
    settings.SetFrameRate(boost::rational<long long>(format->frameRateN, format->frameRateD));
    return Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateVideoFilter(
        stretched, settings, ImplNames::DEFAULT);
}

boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> EmptyStream::create(Media::Audio const* format, long long duration)
{
    using namespace Zanvel::Proc;
    requireFormat(format);

    SettingsAudioGenerator settings;
    settings.duration = duration;
    // Blocks of a tenth of a second: 48000 samples per second give 4800 per block.
    settings.blockSamples = format->sampleRate / 10;
    settings.startTime = 0;
    settings.sampleRate = format->sampleRate;
    settings.sampleFormat = static_cast<Zanvel::Conf::SampleFormats>(format->sampleFormat);
    settings.channelLayout = static_cast<Zanvel::Conf::ChannelLayout>(format->channelLayout);
    // The factory returns a general stream; the result is null if that is not an audio stream.
    return boost::dynamic_pointer_cast<IStreamAudio>(
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateStream(settings, ImplNames::DEFAULT));
}
