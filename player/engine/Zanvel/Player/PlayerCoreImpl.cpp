/*
 * Takes a player's requests as queued jobs and does their work under the control lock: starting,
 * pausing and stopping play, exchanging streams, and reporting status and position. A video play
 * runs on its own thread, paced by a frame timer and fed by a read-ahead thread, while the audio
 * renderer pulls sound through GetAudioData and confirms a start through ReadyForUse. Start, pause
 * and stop hand the clock on through m_startPosition and m_startTimestamp, so play goes on from
 * where it was left. The ...Sync stream exchanges stop play first, and threads are joined before
 * what they use is released.
 */
#include "Zanvel/Player/PlayerCoreImpl.h"

#include "Zanvel/Player/PlayerEvent.h"
#include "Zanvel/Player/PlayerException.h"
#include "Zanvel/Player/PlayerJobs.h"
#include "Zanvel/Player/SmartTimer.h"
#include "Zanvel/Player/VideoStreamNCtoPV.h"

#include <boost/thread/thread.hpp>

#include <algorithm>
#include <cmath>

namespace Zanvel {
namespace Player {

namespace {

// Periods of the position timer in milliseconds: a fresh start ticks about 62 times a second, a
// resume after a pause 25 times.
unsigned int constexpr kStartPositionTimerMs = 16;
unsigned int constexpr kResumePositionTimerMs = 40;
// The average frame duration of a stream that gives no usable frame rate, until its first frame.
double constexpr kFallbackFrameDuration = 40000.0;
// How long a start waits at most for the frames it shows first.
unsigned long long constexpr kFirstFramesWait = 250000;

} // namespace

PlayerCoreImpl::PlayerCoreImpl()
    : m_frameEvent(PlayerCreateEvent(false, false))
    , m_readEvent(PlayerCreateEvent(false, false))
    , m_framesAvailableEvent(PlayerCreateEvent(true, false))
{
    // Started in the body, once the events exist, because a job may run as soon as the executor
    // does.
    m_jobs.Start(2);
}

PlayerCoreImpl::~PlayerCoreImpl()
{
    // The threads must have ended before the events they wait on are closed below.
    Deinitialize();
    ClearImageBuffer();
    PlayerCloseHandle(m_frameEvent);
    PlayerCloseHandle(m_readEvent);
    PlayerCloseHandle(m_framesAvailableEvent);
}

long PlayerCoreImpl::Release() const
{
    // With references left, another thread may delete the object right after this decrement, so
    // only the local value is used from here on.
    long const remaining = m_count.ReleaseImpl();
    if (remaining != 0)
        return remaining;
    PlayerCoreImpl const* self = this;
    // A job holds a reference to the core, so the last one can go on the worker itself. Deleting
    // there would make Deinitialize wait for the very thread it runs on.
    if (m_jobs.IsWorkerThread())
        boost::thread([self] { delete self; }).detach();
    else
        delete self;
    return 0;
}

void PlayerCoreImpl::Deinitialize()
{
    // Comes before the control lock is taken: the queued operations need that lock to finish, so
    // waiting for them while holding it would never end.
    m_jobs.WaitForQueueTermination();
    m_jobs.Stop();
    PlayerMutexLock control(&m_controlLock);
    StopReadThread();
    StopInternal(true, false);
    {
        // Both locks are taken because readers of the video stream may hold either one.
        PlayerMutexLock streams(&m_streamsLock);
        PlayerMutexLock image(&m_imageLock);
        m_audioStream.reset();
        m_videoStream.reset();
    }
    // Released last, since StopInternal above still needs the audio renderer in order to stop it.
    m_audioRenderer.reset();
    m_videoRenderer.reset();
}

// --- Queued operations -------------------------------------------------------------------

void PlayerCoreImpl::SetStream(boost::intrusive_ptr<Proc::IStreamAudio> stream)
{
    post(new SetStreamAudioJob(this, std::move(stream)), true);
}

void PlayerCoreImpl::SetStream(boost::intrusive_ptr<Proc::IStreamVideo> stream)
{
    post(new SetStreamVideoJob(this, std::move(stream)), true);
}

void PlayerCoreImpl::SetStreams(boost::intrusive_ptr<Proc::IStreamVideo> video, boost::intrusive_ptr<Proc::IStreamAudio> audio)
{
    post(new SetStreamsJob(this, std::move(video), std::move(audio)), true);
}

void PlayerCoreImpl::SetImage(boost::intrusive_ptr<Proc::IDataVideo> image)
{
    post(new SetImageJob(this, std::move(image)), true);
}

void PlayerCoreImpl::Start()
{
    post(new PlayControlJob(this, PlayControlJob::ActionStart), true);
}

void PlayerCoreImpl::Stop()
{
    post(new PlayControlJob(this, PlayControlJob::ActionStop), true);
}

void PlayerCoreImpl::GoToNextFrame()
{
    post(new PlayControlJob(this, PlayControlJob::ActionNextFrame), true);
}

void PlayerCoreImpl::GoToPrevFrame()
{
    post(new PlayControlJob(this, PlayControlJob::ActionPrevFrame), true);
}

void PlayerCoreImpl::GoToFirstFrame()
{
    post(new PlayControlJob(this, PlayControlJob::ActionFirstFrame), true);
}

void PlayerCoreImpl::GoToLastFrame()
{
    post(new PlayControlJob(this, PlayControlJob::ActionLastFrame), true);
}

void PlayerCoreImpl::RereadLastImageAndDisplay()
{
    post(new PlayControlJob(this, PlayControlJob::ActionReread), true);
}

void PlayerCoreImpl::SetPosition(long long position)
{
    {
        // Reports stay off until FinishQueuedPositionChange. Otherwise the position timer could
        // still report the old position after the caller has asked for a new one.
        PlayerMutexLock lock(&m_positionReportLock);
        m_positionReportsOn = false;
    }
    post(new SetPositionJob(this, position), true);
}

void PlayerCoreImpl::FinishQueuedPositionChange()
{
    {
        PlayerMutexLock lock(&m_positionReportLock);
        m_positionReportsOn = true;
    }
    NotifyOfPositionChange();
}

void PlayerCoreImpl::post(IThreadJob* job, bool replace)
{
    // A stopped executor takes no job: the job, and the core reference it holds, go at once.
    if (!m_jobs.SetJob(job, false, replace))
        job->Release();
}

void PlayerCoreImpl::postStopJob()
{
    // Ending a play joins the play thread, so a thread that belongs to the play leaves that work
    // to the job thread. The job is posted without replacing a queued one.
    post(new StopInternalJob(this), false);
}

// --- Immediate operations ----------------------------------------------------------------

void PlayerCoreImpl::SetRenderer(boost::intrusive_ptr<IAudioRenderer> renderer)
{
    m_audioRenderer = std::move(renderer);
}

void PlayerCoreImpl::SetRenderer(boost::intrusive_ptr<IVideoRenderer> renderer)
{
    PlayerMutexLock control(&m_controlLock);
    // Only a renderer that takes the place of another gets the current picture at once. The first
    // renderer set, or a null one, triggers no drawing here.
    bool const showAtOnce = m_videoRenderer && renderer;
    m_videoRenderer = std::move(renderer);
    if (!showAtOnce)
        return;
    auto const picture = GetCurrentImage();
    if (picture)
        m_videoRenderer->DisplayImage(picture);
}

void PlayerCoreImpl::SetBufferSize(unsigned int frames)
{
    PlayerMutexLock control(&m_controlLock);
    // Setting the same size again keeps the frames already read ahead.
    if (frames == m_bufferSize)
        return;
    ClearImageBuffer();
    m_bufferSize = frames;
}

void PlayerCoreImpl::DisableSync(bool disable)
{
    m_syncDisabled = disable;
}

// --- Queries -----------------------------------------------------------------------------

boost::intrusive_ptr<Proc::IDataVideo> PlayerCoreImpl::GetCurrentImage() const
{
    // The pointer is copied under the lock, so the caller holds its own reference and the picture
    // outlives a change made right afterwards.
    std::lock_guard<std::mutex> picture(m_pictureLock);
    return m_currentImage;
}

void PlayerCoreImpl::setCurrentImage(boost::intrusive_ptr<Proc::IDataVideo> image)
{
    std::lock_guard<std::mutex> picture(m_pictureLock);
    m_currentImage = std::move(image);
}

boost::intrusive_ptr<Proc::IStreamAudio> PlayerCoreImpl::GetAudioStream() const
{
    // The lock object takes a non-const mutex pointer, hence the cast in the const queries.
    PlayerMutexLock streams(const_cast<PlayerMutex*>(&m_streamsLock));
    return m_audioStream ? m_audioStream->GetInternal() : nullptr;
}

boost::intrusive_ptr<Proc::IStreamVideo> PlayerCoreImpl::GetVideoStream() const
{
    PlayerMutexLock image(const_cast<PlayerMutex*>(&m_imageLock));
    return m_videoStream ? m_videoStream->GetInternal() : nullptr;
}

long long PlayerCoreImpl::GetDuration() const
{
    // One lock is enough for both streams, as the video stream is replaced under the streams lock
    // as well as the image lock.
    PlayerMutexLock streams(const_cast<PlayerMutex*>(&m_streamsLock));
    long long const audio = m_audioStream ? m_audioStream->GetDuration() : 0;
    long long const video = m_videoStream ? m_videoStream->GetDuration() : 0;
    // The longer stream decides and a missing one counts as 0: with 9000000 of audio and 10000000
    // of video, in microseconds, the result is 10000000.
    return std::max(audio, video);
}

// --- Status and position reports ---------------------------------------------------------

void PlayerCoreImpl::setStatus(Statuses status)
{
    // Stored before the dispatch, so an observer that asks for the status sees the new one.
    // Observers run on this thread, often with the control lock held.
    m_status = status;
    m_observers.Dispatch(&IPlayerEventObserver::HandleStatusChange, status);
}

// Gives the start of the picture on screen from its end and duration: an end of 120000 and a
// duration of 40000 give 80000. Without a picture the end itself is the position, and a duration
// longer than the end gives 0, not a negative time. The caller rules out kNoTime first.
long long PlayerCoreImpl::shownPictureStart() const
{
    long long const end = m_lastFrameEnd;
    if (end == 0)
        return 0;
    if (!GetCurrentImage())
        return end;
    return std::max(0LL, end - m_lastFrameDuration);
}

void PlayerCoreImpl::NotifyOfPositionChange()
{
    PlayerMutexLock lock(&m_positionReportLock);
    // While jobs are queued the position may be about to change, so the report is dropped, not
    // delayed.
    if (!m_positionReportsOn || m_jobs.GetJobCount() != 0)
        return;
    long long position = kNoTime;
    // Sound alone is reported by the clock in any status. Video follows the clock only while
    // Playing; otherwise the start of the picture on screen counts, so a player halted on the
    // frame from 80000 to 120000 reports 80000.
    if (m_audioStream && !m_videoStream)
        position = GetCurPlayTime(false);
    else if (m_videoStream && m_status == Playing)
        position = GetCurPlayTime(true);
    else if (m_videoStream)
        position = m_lastFrameEnd == kNoTime ? GetCurPlayTime(false) : shownPictureStart();
    m_observers.Dispatch(&IPlayerEventObserver::HandlePosChange, position);
}

// --- Start, pause, stop ------------------------------------------------------------------

long long PlayerCoreImpl::lastPlayTime()
{
    PlayerMutexLock clock(&m_clockLock);
    return m_lastPlayTime;
}

bool PlayerCoreImpl::audioRendererPlays()
{
    return m_audioRenderer && m_audioRenderer->IsPlaying();
}

void PlayerCoreImpl::createPositionTimer(unsigned int periodMs)
{
    // UpdateProc is static, so the core travels as the timer's user pointer, cast to the type the
    // callback takes.
    m_positionTimer.reset(new SmartTimer(periodMs, &PlayerCoreImpl::UpdateProc, reinterpret_cast<unsigned int*>(this),
                                         SmartTimer::kCallFunction));
}

void PlayerCoreImpl::deleteFrameTimer()
{
    m_frameTimer.reset();
}

void PlayerCoreImpl::deletePositionTimer()
{
    // The timer's callback takes the control lock's neighbours only; deleting it here waits
    // for a report in progress.
    m_positionTimer.reset();
}

void PlayerCoreImpl::PlayInternal()
{
    PlayerMutexLock control(&m_controlLock);
    // Returns without a status change when there is nothing to play or a play already exists. A
    // paused video play still has its thread and must be resumed through PauseInternal instead.
    if ((!m_audioStream && !m_videoStream) || !m_frameEvent || m_frameTimer || m_playThread || m_status == Playing)
        return;
    setStatus(Starting);
    // Cleared before the new thread exists. A leftover m_audioEnded would let checkAudioOnlyEnd
    // take a new audio-only play for finished, and a leftover m_endPosted would keep it from ever
    // posting its end.
    m_playStop = false;
    m_videoEnded = false;
    m_audioEnded = false;
    m_endPosted = false;
    // Without a seek first, the wall clock runs from the picture on screen.
    if (m_startPosition == kNoTime)
        m_startPosition = m_lastFrameEnd.load();
    bool started = true;
    if (m_videoStream)
    {
        PlayerThreadId id = 0;
        // Created suspended, so that its identifier, the first frames and the start timestamp are
        // in place before its first turn.
        m_playThread = PlayerCreateThread(0, &PlayerCoreImpl::VideoPlayProc, this, kPlayerCreateSuspended, &id);
        m_playThreadId = id;
        started = m_playThread != nullptr;
    }
    // The frames are read ahead while the sound device opens.
    if (started)
        wakeReadAhead();
    // A stream without a renderer, or a renderer without a stream, plays as video alone on the
    // wall clock.
    bool const withAudio = m_audioStream && m_audioRenderer;
    bool const initialised = started && withAudio && m_audioRenderer->Initialize(this);
    if (started)
        waitForFirstFrames();
    // Taken after the device has opened and the first frames are read, so that neither wait counts
    // as time played.
    m_startTimestamp = timeGetTime();
    if (started && m_playThread)
    {
        started = PlayerResumeThread(m_playThread) != kPlayerNoThread;
        if (started)
            m_frameTimer.reset(new SmartTimer(frameTimerPeriodMs(), m_frameEvent, nullptr, SmartTimer::kSignalEvent));
    }
    if (started && withAudio)
        started = m_audioRenderer->Start(this);
    if (!started)
    {
        // Brings the status back to Stopped before the exception leaves, so a later start finds no
        // half-started play.
        undoFailedStart();
        ZANVEL_PLAYER_THROW(PlayerException, "FAILED to start playing", "Play");
    }
    // An initialised renderer leaves the status at Starting until it calls ReadyForUse; without
    // one nobody would report, so Playing is set here.
    if (!initialised)
        setStatus(Playing);
    createPositionTimer(kStartPositionTimerMs);
}

// The clock starts with the device or the start timestamp: a frame still being read then
// (decoding after a seek, the first uploads) would be drawn late. The frames after the first
// ones are read while the play runs; a stream that gives none holds the start back a while only.
void PlayerCoreImpl::waitForFirstFrames()
{
    // Without read-ahead there is no buffer to fill, and the wait would just run to its deadline.
    if (!m_videoStream || m_bufferSize == 0 || !m_readThread)
        return;
    wakeReadAhead();
    unsigned long long const deadline = timeGetTime() + kFirstFramesWait;
    // Waiting in short slices makes the loop look at the buffer and the deadline again even when
    // no signal comes.
    while (!firstFramesRead() && timeGetTime() < deadline)
        PlayerWaitForSingleObject(m_framesAvailableEvent, 5);
}

void PlayerCoreImpl::undoFailedStart()
{
    if (audioRendererPlays())
        m_audioRenderer->Stop();
    if (m_playThread)
    {
        deleteFrameTimer();
        // The flag goes up before the resume, so a thread still suspended from its creation finds
        // the stop when it first runs. The event then wakes one that waits for the deleted frame
        // timer.
        m_playStop = true;
        PlayerResumeThread(m_playThread);
        PlayerSetEvent(m_frameEvent);
        PlayerWaitForSingleObject(m_playThread, kPlayerInfinite);
        PlayerCloseHandle(m_playThread);
        m_playThreadId = 0;
    }
    setStatus(Stopped);
}

// Returns whether anything changed. With `notify` false m_status keeps its value too, so code that
// tests for Playing does not see the pause.
bool PlayerCoreImpl::PauseInternal(bool pause, bool notify)
{
    if (pause)
    {
        if (m_paused || (!audioRendererPlays() && !m_playThread))
            return false;
        if (notify)
            setStatus(Stopping);
        deletePositionTimer();
        if (audioRendererPlays())
            m_audioRenderer->Stop();
        ControlThreadVideo(SuspendThread);
        // The resume counts from here with a fresh timestamp: a play paused at 2500000 and resumed
        // ten seconds later goes on from 2500000, not 12500000.
        m_startPosition = lastPlayTime();
        m_paused = true;
        if (notify)
            setStatus(Stopped);
        return true;
    }
    if (!m_paused || (!m_audioRenderer && !m_playThread))
        return false;
    if (notify)
        setStatus(Starting);
    // Renewed before the sound and the play thread run again, so that the length of the pause does
    // not enter the clock.
    m_startTimestamp = timeGetTime();
    if (!m_positionTimer)
        createPositionTimer(kResumePositionTimerMs);
    // Only a renderer that plays an audio stream reports when it runs; without one the core
    // plays at once, as a start does, so that the clock runs from the resume.
    bool const audioStarted = m_audioRenderer && m_audioStream && m_audioRenderer->Start(this);
    ControlThreadVideo(ResumeThread);
    m_paused = false;
    if (notify && !audioStarted)
        setStatus(Playing);
    return true;
}

void PlayerCoreImpl::Pause(bool pause)
{
    PlayerMutexLock control(&m_controlLock);
    PauseInternal(pause, true);
}

void PlayerCoreImpl::StartSync()
{
    // PlayInternal and PauseInternal work under this same lock, and PlayInternal takes it again,
    // so the mutex has to be recursive.
    PlayerMutexLock control(&m_controlLock);
    if (m_paused)
        PauseInternal(false, true);
    else
        PlayInternal();
}

void PlayerCoreImpl::StopSync()
{
    PlayerMutexLock control(&m_controlLock);
    // The first stop of a running play only pauses it, leaving the status at Stopped. A second one
    // therefore takes the other branch and ends the paused play for good.
    if (m_status == Playing)
        PauseInternal(true, true);
    else
        StopInternal(true, true);
}

void PlayerCoreImpl::StopInternal(bool wait, bool reportEnd)
{
    // The play thread takes no control lock, so it can be joined under it.
    PlayerMutexLock control(&m_controlLock);
    // An audio-only play whose renderer has played out is still active until this stop.
    bool const active = (audioRendererPlays() || m_playThread || m_status == Playing) && !m_paused;
    // Recorded before anything is stopped, as the steps below change what it was worked out from.
    // A paused play has already reported Stopped and gets no second report.
    if (active)
    {
        setStatus(Stopping);
        NotifyOfPositionChange();
    }
    if (audioRendererPlays())
        m_audioRenderer->Stop();
    if (m_playThread)
    {
        // Set ahead of the resume and the event, so that the woken thread finds the stop and does
        // not wait for another frame.
        m_playStop = true;
        deleteFrameTimer();
        if (m_playThread->is_paused())
            PlayerResumeThread(m_playThread);
        PlayerSetEvent(m_frameEvent);
        // The play thread cannot wait for its own end, so the join is left out when it is the
        // caller.
        if (wait && PlayerGetCurrentThreadId() != m_playThreadId)
            PlayerWaitForSingleObject(m_playThread, kPlayerInfinite);
        PlayerCloseHandle(m_playThread);
        m_playThreadId = 0;
    }
    deletePositionTimer();
    m_paused = false;
    m_startPosition = lastPlayTime();
    // Finished needs both a caller that asks for it and a stream that ran out. Stopping for a
    // stream exchange passes false and so gives Stopped even at the end of a clip.
    if (active)
        setStatus(reportEnd && (m_videoEnded || m_audioEnded) ? Finished : Stopped);
}

// --- Streams and images ------------------------------------------------------------------

void PlayerCoreImpl::SetStreamSync(boost::intrusive_ptr<Proc::IStreamAudio> stream)
{
    PlayerMutexLock control(&m_controlLock);
    // Play is halted without reporting an end: the caller is changing the stream, whether or not
    // the old one ran out.
    StopInternal(true, false);
    setAudioStream(std::move(stream));
    setStatus(AudioStreamChanged);
}

void PlayerCoreImpl::SetStreamSync(boost::intrusive_ptr<Proc::IStreamVideo> stream)
{
    PlayerMutexLock control(&m_controlLock);
    StopInternal(true, false);
    setVideoStream(std::move(stream));
    setStatus(VideoStreamChanged);
}

void PlayerCoreImpl::SetStreamsSync(boost::intrusive_ptr<Proc::IStreamVideo> video, boost::intrusive_ptr<Proc::IStreamAudio> audio)
{
    // Held across both exchanges, so no start can slip in with the new video and the old audio.
    PlayerMutexLock control(&m_controlLock);
    StopInternal(true, false);
    setVideoStream(std::move(video));
    setStatus(VideoStreamChanged);
    setAudioStream(std::move(audio));
    setStatus(AudioStreamChanged);
}

// The renderer is stopped before and told the position after the exchange: its locks come
// before the streams lock, which its thread takes to read.
void PlayerCoreImpl::setAudioStream(boost::intrusive_ptr<Proc::IStreamAudio> stream)
{
    PlayerMutexLock control(&m_controlLock);
    if (m_audioRenderer && (!stream || m_audioRenderer->IsPlaying()))
        m_audioRenderer->Stop();
    // Without sound the device closes now, which takes it some periods, rather than as the next
    // play opens its own.
    if (m_audioRenderer && !stream)
        m_audioRenderer->Initialize(nullptr);
    boost::intrusive_ptr<IPlayerAudioStream> adapter = MakePlayerAudioStreamInt(std::move(stream));
    {
        PlayerMutexLock streams(&m_streamsLock);
        // After the swap `adapter` holds the old stream, whose reference goes when the method
        // returns, outside the streams lock the renderer's thread reads under.
        m_audioStream.swap(adapter);
    }
    if (m_audioStream)
    {
        // A new stream starts from its own current time, not from 0, and the renderer is told the
        // same position so that both clocks agree.
        m_startPosition = m_audioStream->GetCurTime();
        if (m_audioRenderer)
            m_audioRenderer->SetStartingPosition(m_startPosition);
    }
    m_audioEnded = false;
}

void PlayerCoreImpl::setVideoStream(boost::intrusive_ptr<Proc::IStreamVideo> stream)
{
    PlayerMutexLock control(&m_controlLock);
    if (!stream)
    {
        ClearImageBuffer();
        {
            PlayerMutexLock streams(&m_streamsLock);
            PlayerMutexLock image(&m_imageLock);
            m_videoStream.reset();
        }
        StopReadThread();
        m_videoEnded = false;
        return;
    }
    auto adapter = MakePlayerVideoStreamInt(std::move(stream));
    // The reader is stopped before the buffer is cleared; the other way round it could still add a
    // frame of the old stream.
    StopReadThread();
    ClearImageBuffer();
    {
        PlayerMutexLock streams(&m_streamsLock);
        PlayerMutexLock image(&m_imageLock);
        m_videoStream = adapter;
        double const rate = adapter->GetFrameRate();
        {
            std::lock_guard<std::mutex> picture(m_pictureLock);
            m_recentFrameDurations.clear();
            // A rate that is zero, negative, infinite or not a number counts as none. A rate of 50
            // gives 1000000 / 50 = 20000 microseconds a frame; a rate of 0 gives the fallback of
            // 40000 until the first frame corrects it.
            m_avgFromFirstFrame = !(std::isfinite(rate) && rate > 0.0);
            m_avgFrameDuration = m_avgFromFirstFrame ? kFallbackFrameDuration : 1000000.0 / rate;
        }
        m_lastFrameEnd = adapter->GetCurTime();
        // With a buffer size of 0 no thread is made, as each frame is read when it is due. The new
        // thread cannot read before this block ends, since reading needs the image lock.
        if (m_bufferSize != 0 && !m_readThread)
            startReadThread();
    }
    // Called once the streams and image locks are released, so a slow renderer holds up no reader;
    // `adapter` keeps the stream alive meanwhile.
    if (m_videoRenderer)
        m_videoRenderer->PrepareForRender(adapter->GetWidth(), adapter->GetHeight());
    m_videoEnded = false;
}

void PlayerCoreImpl::startReadThread()
{
    // Cleared before the thread is created, which runs at once, so that a stop meant for the
    // previous thread cannot end this one.
    m_readStop = false;
    m_readThread = PlayerCreateThread(0, &PlayerCoreImpl::ReadImageProc, this, 0, nullptr);
}

void PlayerCoreImpl::SetImageSync(boost::intrusive_ptr<Proc::IDataVideo> image)
{
    PlayerMutexLock control(&m_controlLock);
    // Taken here, between the control and streams locks, to keep the common lock order and to hold
    // off a seek while the streams go.
    PlayerMutexLock seek(&m_seekLock);
    if (m_status == Playing)
        StopInternal(true, false);
    StopReadThread();
    ClearImageBuffer();
    PlayerMutexLock streams(&m_streamsLock);
    PlayerMutexLock imageLock(&m_imageLock);
    m_audioStream.reset();
    m_videoStream.reset();
    // Also kept as the current picture, so that SetRenderer can show it on a renderer that
    // replaces this one.
    setCurrentImage(image);
    if (m_videoRenderer)
        m_videoRenderer->DisplayImage(std::move(image));
}

// --- Audio data --------------------------------------------------------------------------

boost::intrusive_ptr<Proc::IDataAudio> PlayerCoreImpl::GetAudioData()
{
    PlayerMutexLock streams(&m_streamsLock);
    // A missing stream is not an end of stream, so m_audioEnded stays as it is.
    if (!m_audioStream)
        return nullptr;
    auto block = m_audioStream->ReadAudio(0);
    if (!block)
        m_audioEnded = true;
    // An audio-only play ends once the renderer has played what it holds (checkAudioOnlyEnd).
    return block;
}

boost::intrusive_ptr<Conf::IFormatCodecAudio const> PlayerCoreImpl::GetFormatCodec() const
{
    PlayerMutexLock streams(const_cast<PlayerMutex*>(&m_streamsLock));
    if (!m_audioStream)
        return nullptr;
    auto const stream = m_audioStream->GetInternal();
    return stream ? stream->GetFormatCodec() : nullptr;
}

void PlayerCoreImpl::ReadyForUse()
{
    Statuses expected = Starting;
    // Only Starting turns into Playing, so a report that arrives during a stop cannot bring the
    // play back. The exchange stores the status itself, hence the direct dispatch. No control lock
    // is taken, because a start holds it while calling the renderer.
    if (m_status.compare_exchange_strong(expected, Playing))
        m_observers.Dispatch(&IPlayerEventObserver::HandleStatusChange, Playing);
}

void PlayerCoreImpl::checkAudioOnlyEnd()
{
    // The last block read is not the last one heard: while the renderer still plays what it holds,
    // this returns and a later call decides.
    if (m_videoStream || m_playThreadId != 0 || !m_audioEnded || audioRendererPlays())
        return;
    // The exchange lets one call per play post the stop job, however many calls find the play over
    // before that job runs.
    if (!m_endPosted.exchange(true))
        postStopJob();
}

} // namespace Player
} // namespace Zanvel
