/*
 * Runs one export of a composition with the selected preset. initialize adds a video and an audio
 * format made for the export to the composition and sets them as the sources of two observed
 * streams. Each change of a stream schedules tryToStart, which waits until the needed streams are
 * available, marks them as in use and has startProcessor join encoders, muxer and output file. The
 * processor reports back through the On... methods, which become signals. Stopping follows a fixed
 * order: scheduler, streams, processor.
 */
#include "Export/Transcoder.h"

#include "Export/PresetProvider.h"
#include "Export/TranscodingErrorMessage.h"

#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Core/DataOutputFF.h"
#include "Zanvel/Proc/CreateStreamProcessor.h"
#include "Zanvel/Proc/IFilterResize.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcessingError.h"
#include "Zanvel/Proc/SettingsFrameDownloader.h"
#include "Zanvel/Util/StringConversion.h"

#include <climits>

namespace Export {

namespace {

using Zanvel::Conf::ChildExists;
using Zanvel::Conf::GetChild;
using Zanvel::Conf::IFormatCodec;
using Zanvel::Conf::IPreset;
using Zanvel::Conf::SetChild;
using Zanvel::Core::Property;
namespace Errors = Zanvel::Proc::TranscodingErrors;

using VideoStreamView = Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>;
using AudioStreamView = Stream::View<Media::Audio, Zanvel::Proc::IStreamAudio>;

// The format record's resize mode for a resizer fit method (letterbox 3, stretch 1, crop 4).
int resizeModeOfMethod(int method)
{
    switch (method)
    {
    case 1:
        return Media::Video::Stretch;
    case 4:
        return Media::Video::Crop;
    default:
        return Media::Video::Letterbox;
    }
}

// Limits a value to what the int fields of the formats can hold: -5 becomes 0 and 3000000000
// becomes 2147483647.
int boundedInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

// A copy, so that startProcessor can change bit rate and header settings without touching the
// preset in the storage.
Property codecSettingsCopy(Property const& tree, std::string const& key)
{
    return ChildExists(tree, key) ? GetChild(tree, key) : Property(key);
}

// A missing mode, or one that is not a string, counts as not automatic, and the preset's own bit
// rate then stays in force.
bool isAutomaticBitrate(Property const& settings)
{
    return ChildExists(settings, IFormatCodec::TAG_BITRATE_MODE) && GetChild(settings, IFormatCodec::TAG_BITRATE_MODE).IsString()
           && GetChild(settings, IFormatCodec::TAG_BITRATE_MODE).GetString() == IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO;
}

void setConstantBitrate(Property& settings, long long bitrate)
{
    SetChild(settings, IFormatCodec::TAG_BITRATE_MODE).SetString(IFormatCodec::TAG_BITRATE_MODE_CBR);
    SetChild(settings, IFormatCodec::TAG_BITRATE).SetInt(bitrate);
}

// Turns a failure to open the file into the transcoding error OUTPUT_FAILED and keeps the
// library's description, so that tryToStart reports it like other errors of the chain.
boost::intrusive_ptr<Zanvel::Core::DataOutputFF> createOutput(QString const& path)
{
    try
    {
        return Zanvel::Core::DataOutputFF::Create(Zanvel::ioPath(Zanvel::Util::toUtf8(path)));
    }
    catch (Zanvel::Exception const& failure)
    {
        Zanvel::Proc::ThrowTranscodingError(Errors::OUTPUT_FAILED, {}, 0, failure.description());
    }
}

} // namespace

Transcoder::Transcoder(QObject* parent)
    : Message::Details::Agent("Transcoder")
    , QObject(parent)
{
}

Transcoder::~Transcoder()
{
    if (processor)
    {
        // The handler is taken away first, so that the processor no longer calls into an object
        // being destroyed while it stops.
        processor->SetEventsHandler(nullptr);
        stopProcessor();
    }
    releaseComposition();
    if (VideoStreamView::streamIsObserved(&videoStream))
        VideoStreamView::doRemove(&videoStream);
    if (AudioStreamView::streamIsObserved(&audioStream))
        AudioStreamView::doRemove(&audioStream);
    scheduler.reset();
    processor.reset();
}

// Takes out only the formats that were really inserted, as a preset may have only one kind of
// stream. Each setter chain ends with its block, before the composition is forgotten.
void Transcoder::releaseComposition()
{
    if (!composition || !CompositionView::compositionIsObserved(composition))
        return;
    if (composition->videos.count(&video) != 0)
    {
        CompositionView::SetterChain chain(*this, composition);
        chain->videos.erase(&video);
    }
    if (composition->audios.count(&audio) != 0)
    {
        CompositionView::SetterChain chain(*this, composition);
        chain->audios.erase(&audio);
    }
    CompositionView::forget(composition);
}

// The checks come before the first change of a member, so a refused call leaves the object as it
// was and only fills the error text. The composition needs both a video and an audio format, even
// for a preset with a single stream.
bool Transcoder::initialize(Data data, QString& error)
{
    if (!data.composition)
    {
        error = tr("No composition provided");
        return false;
    }
    if (!data.composition->video)
    {
        error = tr("No video provided");
        return false;
    }
    if (!data.composition->audio)
    {
        error = tr("No audio provided");
        return false;
    }
    PresetProvider* const provider = data.presetProvider;
    if (!provider || provider->presetId.empty() || !provider->storage->GetPreset(provider->presetId))
    {
        error = tr("No export preset provided");
        return false;
    }
    // A preset that gives neither stream would wait for ever.
    if (!provider->videoExists(data.composition->video) && !provider->audioExists(data.composition->audio))
    {
        error = describeTranscodingError(Zanvel::Proc::ProcessingError(Errors::NO_SUITABLE_STREAMS, {}));
        return false;
    }
    path = data.path;
    presetProvider = provider;
    // Must exist before the streams change, because changed does nothing without a scheduler.
    scheduler = std::make_unique<Zanvel::Util::Scheduler<Transcoder>>(this, &Transcoder::tryToStart, 0);
    composition = data.composition;
    CompositionView::observe(composition);
    // The source is set only if the preset takes video. Otherwise videoNeeded stays false, and
    // tryToStart waits for the audio stream alone.
    if (configureVideo())
    {
        VideoStreamView::SetterChain chain(*this, &videoStream, false);
        chain->source = &video;
    }
    if (configureAudio())
    {
        AudioStreamView::SetterChain chain(*this, &audioStream, false);
        chain->source = &audio;
    }
    return true;
}

// Expects the project's format in video, as the output size is computed from it before the fields
// are overwritten. Without a resize type the project's frame and resize mode stay.
void Transcoder::fitVideoToPreset()
{
    Zanvel::Proc::SettingsResizer const resizer = Zanvel::Proc::IFilterResize::Property2Settings(
        codecSettingsCopy(presetProvider->presetVideoStream(), Zanvel::Proc::IFilterResize::CLASS_ID));
    if (resizer.GetResizeType() == Zanvel::Proc::SettingsResizer::RESIZE_TYPE_NONE)
        return;
    Zanvel::Conf::FrameInfo const output = resizer.GetOutputFrameSize(reducedFrame(video));
    // Only a fixed frame with a mode other than 2 and 5 keeps its own method. The rest use 3: a
    // fixed frame with mode 4 is cropped, one with mode 2 gets a letterbox.
    int const method = resizer.GetResizeType() == Zanvel::Proc::SettingsResizer::RESIZE_TYPE_FIXED_FRAME
                               && resizer.GetResizeMode() != 2 && resizer.GetResizeMode() != 5
                           ? resizer.GetResizeMode()
                           : 3;
    video.width = boundedInt(output.width);
    video.height = boundedInt(output.height);
    video.aspectX = boundedInt(output.aspectX);
    video.aspectY = boundedInt(output.aspectY);
    video.resizeMode = resizeModeOfMethod(method);
}

// Works in stages on the same record: the project's values are copied, fitted to the preset's
// frame and then corrected by the codec. Each stage reads what the one before it left, so the
// order matters.
bool Transcoder::configureVideo()
{
    Media::Video const* const source = composition->video;
    if (!presetProvider->videoExists(source))
        return false;
    video.width = source->width;
    video.height = source->height;
    video.frameRateN = source->frameRateN;
    video.frameRateD = source->frameRateD;
    video.aspectX = source->aspectX;
    video.aspectY = source->aspectY;
    video.resizeMode = source->resizeMode;
    fitVideoToPreset();
    // The encoder's frame: the preset's codec takes even sides only (4:2:0).
    boost::intrusive_ptr<Zanvel::Conf::IFormatCodecVideo> const codec = presetProvider->formatCodec(&video);
    Zanvel::Conf::FrameInfo const fitted = codec->GetFrameInfo();
    // A frame with an empty side is ignored, and the size from fitVideoToPreset stays.
    if (fitted.width > 0 && fitted.height > 0)
    {
        video.width = boundedInt(fitted.width);
        video.height = boundedInt(fitted.height);
    }
    boost::rational<long long> const rate = presetProvider->frameRate(&video);
    video.frameRateN = boundedInt(rate.numerator());
    video.frameRateD = boundedInt(rate.denominator());
    // Set, like the fields above, before doAdd and the insertion, so that observers get to see the
    // finished format.
    video.forExport = true;
    Media::View<Media::Video>::doAdd(&video, false);
    CompositionView::SetterChain chain(*this, composition);
    chain->videos.insert(&video);
    return true;
}

// The project's values have to be in audio before sampleInfo is asked, since it fills from them
// what the preset leaves open.
bool Transcoder::configureAudio()
{
    Media::Audio const* const source = composition->audio;
    if (!presetProvider->audioExists(source))
        return false;
    audio.channelLayout = source->channelLayout;
    audio.sampleRate = source->sampleRate;
    audio.sampleFormat = source->sampleFormat;
    Zanvel::Conf::SampleInfo const info = presetProvider->sampleInfo(&audio);
    audio.channelLayout = info.channelLayout;
    audio.sampleFormat = info.sampleFormat;
    audio.sampleRate = info.sampleRate;
    audio.forExport = true;
    Media::View<Media::Audio>::doAdd(&audio, false);
    CompositionView::SetterChain chain(*this, composition);
    chain->audios.insert(&audio);
    return true;
}

bool Transcoder::videoNeeded() const
{
    return VideoStreamView::streamIsObserved(&videoStream) && videoStream.source != nullptr;
}

bool Transcoder::audioNeeded() const
{
    return AudioStreamView::streamIsObserved(&audioStream) && audioStream.source != nullptr;
}

// The scheduler is null once stopping has begun, and changes of the streams then have no effect.
void Transcoder::changed(VideoStream const*, VideoStream const*, VideoStream const*)
{
    if (scheduler)
        scheduler->schedule();
}

void Transcoder::changed(AudioStream const*, AudioStream const*, AudioStream const*)
{
    if (scheduler)
        scheduler->schedule();
}

// Called again after each change, so it can simply return while something is missing: if the video
// is available but the audio is not, the audio's later change leads back here.
void Transcoder::tryToStart()
{
    bool const withVideo = videoNeeded();
    bool const withAudio = audioNeeded();
    if ((withVideo && !videoStream.isAvailable) || (withAudio && !audioStream.isAvailable))
        return;
    if ((withVideo && videoStream.isUsing) || (withAudio && audioStream.isUsing))
        return;
    if (!withVideo && !withAudio)
        return;
    // Marked before the chain is built. This is itself a change that schedules another call, and
    // isUsing makes that call return without starting a second processor.
    if (withVideo)
    {
        VideoStreamView::SetterChain chain(*this, &videoStream);
        chain->isUsing = true;
    }
    if (withAudio)
    {
        AudioStreamView::SetterChain chain(*this, &audioStream);
        chain->isUsing = true;
    }
    try
    {
        startProcessor();
    }
    catch (...)
    {
        // A chain that cannot be built fails like a run that fails: no file is written.
        Zanvel::Proc::ProcessingError const error
            = Zanvel::Proc::ProcessingError::MakeProcessingErrorFromException(boost::current_exception());
        processor.reset();
        emit failed(describeTranscodingError(error));
        emit stopped();
    }
}

void Transcoder::startProcessor()
{
    Zanvel::Core::CoreManager* const core = Zanvel::Core::CoreManager::Instance();
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> videoImpl = videoNeeded() ? videoStream.impl : nullptr;
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const audioImpl = audioNeeded() ? audioStream.impl : nullptr;
    if (videoImpl)
        videoImpl = core->GetFilterFactory()->CreateVideoFilter(videoImpl, Zanvel::Proc::SettingsFrameDownloader(1),
                                                                Zanvel::Proc::ImplNames::DEFAULT);

    boost::intrusive_ptr<IPreset const> const preset = presetProvider->storage->GetPreset(presetProvider->presetId);
    if (!preset)
        Zanvel::Proc::ThrowTranscodingError(Errors::INVALID_PRESET, {}, 0, "The preset is gone");
    boost::intrusive_ptr<Zanvel::Conf::IFormatFile> const format = Zanvel::Conf::IFormatFile::Create();
    format->GetProperties() = preset->GetFormatFileProperties();
    // The output is created only after the preset has been found, so a missing preset does not
    // touch the path. The muxer precedes the encoders because they need its answer about the
    // global header.
    boost::intrusive_ptr<Zanvel::Proc::IMuxer> const muxer = core->GetMuxerFactory()->CreateMuxer(format, createOutput(path));
    bool const globalHeader = muxer->IsGlobalHeaderRequired();

    std::vector<boost::intrusive_ptr<Zanvel::Proc::IStream>> streams;
    if (videoNeeded())
    {
        Property settings = codecSettingsCopy(presetProvider->presetVideoStream(), IPreset::KEY_FILTER_VIDEO_CODEC);
        // An automatic mode is replaced by a fixed number before the encoder sees the settings.
        // For video this is the default rate times the quality factor, for audio the upper end of
        // the codec's range.
        if (isAutomaticBitrate(settings))
            setConstantBitrate(settings, presetProvider->bitrate(videoStream.source).maximum);
        SetChild(settings, IFormatCodec::TAG_GLOBAL_HEADER).SetBool(globalHeader);
        streams.push_back(core->GetCodecFactory()->CreateVideoEncoder(videoImpl, settings));
    }
    if (audioNeeded())
    {
        Property settings = codecSettingsCopy(presetProvider->presetAudioStream(), IPreset::KEY_FILTER_AUDIO_CODEC);
        SetChild(settings, IFormatCodec::TAG_GLOBAL_HEADER).SetBool(globalHeader);
        if (isAutomaticBitrate(settings))
            setConstantBitrate(settings, presetProvider->bitrate(audioStream.source).maximum);
        streams.push_back(core->GetCodecFactory()->CreateAudioEncoder(audioImpl, settings));
    }
    processor = Zanvel::Proc::CreateStreamProcessor(streams, muxer);
    // Set before the start, so that no event of the run is lost.
    processor->SetEventsHandler(this);
    processor->Start();
}

void Transcoder::stop()
{
    if (processor)
        stopProcessor();
}

// The composition ends what its streams' readers wait for once they are no longer used; until
// the processor has stopped, nothing here may start it again.
void Transcoder::stopProcessor()
{
    // releaseStreams clears isUsing, which can lead to changed. With the scheduler still there,
    // tryToStart would find the streams available and unused and start again.
    scheduler.reset();
    releaseStreams();
    // Waits on the calling thread until the processor has ended. The streams must be released by
    // now, or a reader still waiting for data could hold this up.
    processor->Stop();
    processor->WaitUntilStopped();
}

void Transcoder::releaseStreams()
{
    if (VideoStreamView::streamIsObserved(&videoStream) && videoStream.isUsing)
    {
        VideoStreamView::SetterChain chain(*this, &videoStream);
        chain->isUsing = false;
    }
    if (AudioStreamView::streamIsObserved(&audioStream) && audioStream.isUsing)
    {
        AudioStreamView::SetterChain chain(*this, &audioStream);
        chain->isUsing = false;
    }
}

// Sends stopped after failed, as tryToStart does, so a listener to stopped alone also learns of a
// run that ended in an error.
void Transcoder::OnException(boost::exception_ptr error)
{
    emit failed(describeTranscodingError(Zanvel::Proc::ProcessingError::MakeProcessingErrorFromException(error)));
    emit stopped();
}

void Transcoder::OnProgress(int percent, long long, long long, int, int remaining)
{
    emit progressChanged(percent, remaining);
}

void Transcoder::OnStart()
{
    emit started();
}

void Transcoder::OnPause()
{
}

void Transcoder::OnResume()
{
}

void Transcoder::OnStop()
{
    emit stopped();
}

} // namespace Export

// The meta-object code is compiled here rather than in a separate file of every moc output.
#include "moc_Transcoder.cpp"
