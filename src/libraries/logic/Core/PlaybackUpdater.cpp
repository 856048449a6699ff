#include "Core/PlaybackUpdater.h"

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Ogl/OglManager.h"
#include "Zanvel/Player/PlayerCoreImpl.h"
#include "Zanvel/Proc/ImplNames.h"

#include <glog/logging.h>

#include <cstdlib>
#include <exception>

namespace Core {

namespace {

using Zanvel::Player::IPlayerControl;

// The streams are positioned this far after the play head, so that the frame at the play
// head itself is the one shown.
long long constexpr playbackSeekAheadUs = 1000;
long long constexpr playbackShowAheadUs = 999;
// Audio further than this from the video is brought to the video's position.
long long constexpr playbackDriftUs = 100000;
unsigned int constexpr playbackReadAhead = 10;

void seekStreamTo(Zanvel::Proc::IStream& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
}

} // namespace

PlaybackUpdater::PlaybackUpdater(std::shared_ptr<PlaybackUploads> keptUploads) : uploads(std::move(keptUploads)) {}

PlaybackUpdater::~PlaybackUpdater()
{
    audio.reset();
    video.reset();
    core.reset();
}

void PlaybackUpdater::setState(Zanvel::Player::IPlayerEventObserver* eventObserver,
                               Zanvel::Player::PlayerCoreImpl* playerCore, long long positionMs,
                               Playback::Controller::VideoRendererBlocker* videoBlocker)
{
    observer = eventObserver;
    blocker = videoBlocker;
    core = playerCore;
    position = positionMs * 1000;
}

void PlaybackUpdater::setStreams(boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> videoStream,
                                 boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> audioStream, bool changed)
{
    streamsChanged = changed;
    video = std::move(videoStream);
    audio = std::move(audioStream);
}

void PlaybackUpdater::initPlay()
{
    mode = Play;
}

void PlaybackUpdater::initStop()
{
    mode = Stop;
}

void PlaybackUpdater::initPrev()
{
    mode = PreviousFrame;
}

void PlaybackUpdater::initNext()
{
    mode = NextFrame;
}

void PlaybackUpdater::initRelease()
{
    mode = Release;
}

bool PlaybackUpdater::isStreamsReleased()
{
    return mode != Play;
}

// A failing core or stream ends the update early; the controller goes on as if it was done.
void PlaybackUpdater::execute()
{
    try
    {
        if (core)
            update();
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "Playback update failed: " << error.what();
    }
}

void PlaybackUpdater::update()
{
    bool const fromStill = continuesStill(core->GetCurrentImage().get());
    core->StopSync();
    core->GetEventSender()->RegisterEventHandler(observer);
    // A still picture and a frame step read the frames they show on demand: reading ahead
    // would decode frames nobody sees before the picture appears. A release reads nothing and
    // keeps the buffer, and with it the picture it leaves.
    bool const onDemand = mode == PreviousFrame || mode == NextFrame || mode == Stop;
    if (mode != Release)
        core->SetBufferSize(video && onDemand ? 0 : playbackReadAhead);
    if (mode != Release)
    {
        if (video || audio)
            setStreamsOnCore();
        if (!fromStill)
            core->SetPositionSync(shownTime());
        if (mode == Play)
        {
            observer->HandlePosChange(position);
            IPlayerControl::Statuses const status = core->GetStatus();
            if (status != IPlayerControl::Stopping && status != IPlayerControl::Playing
                && status != IPlayerControl::Starting)
                core->StartSync();
            return;
        }
    }
    if (video && mode == NextFrame)
        core->GoToNextFrameSync();
    else if (video && mode == PreviousFrame)
        core->GoToPrevFrameSync();
    releaseStreams();
}

long long PlaybackUpdater::shownTime() const
{
    return position + playbackShowAheadUs < 0 ? 0 : position + playbackShowAheadUs;
}

// A play from the still picture at the play head, with the video standing right after that
// picture, goes on from there: a seek would read the picture on screen again and throw away the
// frames read ahead since the streams were handed over, so the first frames would come late.
bool PlaybackUpdater::continuesStill(Zanvel::Proc::IDataVideo const* still) const
{
    if (mode != Play || streamsChanged || !video || still == nullptr)
        return false;
    long long const start = still->GetTime();
    long long const end = start + still->GetDuration();
    return start <= shownTime() && shownTime() < end && video->GetPosition() == end;
}

// The OpenGL windows take only uploaded frames: once a window has started the OpenGL manager,
// the core reads the video through an upload step.
void PlaybackUpdater::setStreamsOnCore()
{
    if (streamsChanged)
    {
        if (video)
            seekStreamTo(*video, position + playbackSeekAheadUs);
        if (audio)
            seekStreamTo(*audio, position + playbackSeekAheadUs);
    }
    else if (video && audio && std::llabs(video->GetPosition() - audio->GetPosition()) > playbackDriftUs)
        seekStreamTo(*audio, video->GetPosition());
    if (!audio)
    {
        core->SetStreamsSync(uploading(), nullptr);
        return;
    }
    auto const factory = Zanvel::Core::CoreManager::Instance()->GetFilterFactory();
    auto const converter = factory->CreateAudioConverter(audio, Zanvel::Proc::ImplNames::DEFAULT);
    converter->SetOutputSampleInfo(
        Zanvel::Conf::SampleInfo().Init(Zanvel::Conf::SAMPLE_FMT_S16, 48000, Zanvel::Conf::CH_LAYOUT_STEREO));
    core->SetStreamsSync(uploading(), converter);
}

boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> PlaybackUpdater::uploading() const
{
    if (!video || !Zanvel::Ogl::OglManager::GetInstance().IsInitialized())
        return video;
    return uploads->uploading(core.get(), video);
}

void PlaybackUpdater::releaseStreams()
{
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const picture = core->GetCurrentImage();
    core->GetEventSender()->UnregisterEventHandler(observer);
    core->StopSync();
    core->SetStreamsSync(nullptr, nullptr);
    if (blocker != nullptr)
        blocker->unblockVideoRenderer();
    core->SetImageSync(picture);
}

} // namespace Core
