// The play thread, the read-ahead thread, the clock and the position timer of PlayerCoreImpl.
#include "Zanvel/Player/PlayerCoreImpl.h"

#include "Zanvel/Player/PlayerEvent.h"
#include "Zanvel/Player/SmartTimer.h"

#include <glog/logging.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Zanvel {
namespace Player {

namespace {

// A lag beyond this is made up by one seek rather than by reading frames.
long long constexpr kSeekInsteadOfSkip = 15000000;
std::size_t constexpr kRecentDurations = 10;
double constexpr kAverageTolerance = 5000.0;
// A skip stops reading this close to its target.
long long constexpr kSkipCloseEnough = 1001;
// The longest sleep of a wait for the clock, in microseconds.
long long constexpr kClockStep = 4000;
// The frames a play reads before its clock starts: the one due first and the one after it, so
// that the reading of the next has a frame's time before it is due.
std::size_t constexpr kFirstFrames = 2;
// How much nicer the read-ahead thread is than the thread that starts it.
int constexpr kReadAheadNicer = 5;
int constexpr kNicest = 19;

} // namespace

unsigned int PlayerCoreImpl::frameTimerPeriodMs() const
{
    std::lock_guard<std::mutex> picture(m_pictureLock);
    auto const frameMs = static_cast<unsigned int>(m_avgFrameDuration / 1000.0);
    return std::max(1u, frameMs >> 1);
}

double PlayerCoreImpl::GetAverageFrameDuration() const
{
    std::lock_guard<std::mutex> picture(m_pictureLock);
    return m_avgFrameDuration;
}

// --- The clock ---------------------------------------------------------------------------

bool PlayerCoreImpl::audioRendererIsClock(bool onlyWhilePlaying)
{
    if (!m_audioRenderer || !m_audioStream)
        return false;
    return onlyWhilePlaying ? m_audioRenderer->IsPlaying() : true;
}

long long PlayerCoreImpl::GetCurPlayTime(bool onlyWhilePlaying)
{
    if (onlyWhilePlaying && m_status != Playing)
        return kNoTime;
    long long time = audioRendererIsClock(onlyWhilePlaying) ? m_audioRenderer->GetCurrentPosition() : wallClockTime();
    time = std::max(0LL, time);
    PlayerMutexLock clock(&m_clockLock);
    m_prevPlayTime = m_lastPlayTime;
    m_lastPlayTime = time;
    return time;
}

// Without sound the clock runs from the start of play at the pace of the system clock; while a
// sound renderer has yet to play, it waits for the sound and for the video's reading.
long long PlayerCoreImpl::wallClockTime()
{
    if (m_startPosition == kNoTime || m_status != Playing)
        return m_lastFrameEnd;
    long long const time = m_startPosition + static_cast<long long>(timeGetTime() - m_startTimestamp);
    bool const audioWaits = m_audioRenderer && m_audioStream && !m_audioRenderer->IsPlaying();
    if (m_lastFrameEnd == kNoTime || m_playThreadId == 0 || !audioWaits)
        return time;
    long long videoTime = kNoTime;
    {
        ImageTurn image(*this);
        if (m_videoStream)
            videoTime = m_videoStream->GetCurTime();
    }
    return videoTime == kNoTime ? time : std::min(time, std::max(m_audioRenderer->GetCurrentPosition(), videoTime));
}

long long PlayerCoreImpl::GetPlayPosition()
{
    if (!m_audioStream && !m_videoStream)
        return kNoTime;
    if (m_status == Playing)
        return GetCurPlayTime(true);
    if (m_lastFrameEnd == kNoTime)
        return GetCurPlayTime(false);
    return shownPictureStart();
}

// --- The play thread ---------------------------------------------------------------------

unsigned int PlayerCoreImpl::VideoPlayProc(PlayerThread* thread)
{
    auto* core = static_cast<PlayerCoreImpl*>(thread->userData());
    while (true)
    {
        thread->block_while_paused();
        PlayerWaitForSingleObject(core->m_frameEvent, kPlayerInfinite);
        thread->block_while_paused();
        bool finished = false;
        bool goOn = false;
        try
        {
            goOn = core->playTurn(finished);
        }
        catch (std::exception const& error)
        {
            // A failed play ends as a finished one would, so that its owner sees the stop.
            LOG(ERROR) << "The play thread failed: " << error.what();
            finished = true;
        }
        if (goOn)
            continue;
        if (finished && !core->m_playStop)
            core->postStopJob();
        return 0;
    }
}

bool PlayerCoreImpl::playTurn(bool& finished)
{
    PlayerMutexLock turn(&m_playLoopLock);
    if (m_playStop)
        return false;
    bool const synced = !m_syncDisabled;
    long long lag = currentLag();
    // Ticks come at half frames, and on a busy machine late: the next frame, due within a frame's
    // duration, is waited for and drawn at its instant rather than left to a later tick.
    long long const frame = static_cast<long long>(GetAverageFrameDuration());
    if (lag < 0 && synced)
        drawNextAhead();
    if (lag < 0 && synced && -lag <= frame)
        lag = waitForClock(lag, frame);
    // Until the sound device runs, the clock stands: the picture on screen stays current.
    bool const clockStands = synced && m_status == Starting;
    if ((lag < 0 && synced) || m_hold || clockStands)
        return true;
    if (synced && lag > 2 * frame)
        catchUp(lag);
    if (!m_videoEnded)
        ReadImage();
    if (m_videoEnded)
    {
        long long const audioDuration = m_audioStream ? m_audioStream->GetDuration() : 0;
        if (!m_audioRenderer || GetCurPlayTime(false) >= audioDuration)
        {
            finished = true;
            return false;
        }
    }
    Draw();
    if (synced)
        drawNextAhead();
    return !m_playStop;
}

// Waits, at most `longest` microseconds, until the clock passes the end of the frame on screen,
// in short steps that follow the clock: it runs a little faster or slower than the wall clock
// while it catches up with the device. Gives the lag then.
long long PlayerCoreImpl::waitForClock(long long lag, long long longest)
{
    unsigned long long const deadline = timeGetTime() + static_cast<unsigned long long>(std::max(0LL, longest));
    while (lag < 0 && !m_hold && !m_playStop && timeGetTime() < deadline)
    {
        waitUnlessHeld(std::min(-lag, kClockStep));
        lag = currentLag();
    }
    return lag;
}

// A pause that comes meanwhile ends the wait: it waits for this turn to end.
void PlayerCoreImpl::waitUnlessHeld(long long microseconds)
{
    std::unique_lock<std::mutex> lock(m_holdMutex);
    m_holdChanged.wait_for(lock, std::chrono::microseconds(microseconds), [this] { return m_hold.load(); });
}

void PlayerCoreImpl::hold(bool held)
{
    {
        std::lock_guard<std::mutex> lock(m_holdMutex);
        m_hold = held;
    }
    m_holdChanged.notify_all();
}

long long PlayerCoreImpl::currentLag()
{
    if (m_lastFrameEnd == kNoTime)
        return 0;
    long long const clock = GetCurPlayTime(true);
    return clock == kNoTime ? 0 : clock - m_lastFrameEnd;
}

void PlayerCoreImpl::catchUp(long long lag)
{
    if (!m_videoStream)
    {
        m_videoEnded = true;
        return;
    }
    auto const surplus = static_cast<long long>(lag - GetAverageFrameDuration());
    bool const caughtUp = surplus > kSeekInsteadOfSkip ? SeekInternal(3, m_lastFrameEnd + surplus) : SkipFramesByDuration(surplus);
    if (caughtUp)
        return;
    // The frames ran out on the way: the last one passed is drawn, since the play may end in
    // this very turn.
    m_videoEnded = true;
    Draw();
}

bool PlayerCoreImpl::SkipTime(long long duration)
{
    if (!m_videoStream)
        return false;
    if (duration > kSeekInsteadOfSkip)
        return SeekInternal(3, m_lastFrameEnd + duration);
    return SkipFramesByDuration(duration);
}

// --- Reading and drawing -----------------------------------------------------------------

bool PlayerCoreImpl::ReadImage()
{
    PlayerMutexLock seek(&m_seekLock);
    boost::intrusive_ptr<Proc::IDataVideo> frame;
    bool readHappened = false;
    if (m_bufferSize != 0)
    {
        readHappened = RetrieveBufferedImage(true, frame);
        m_lastFrameEnd = frame ? frame->GetTime() + frame->GetDuration() : kNoTime;
    }
    else
    {
        PlayerMutexLock image(&m_imageLock);
        if (m_videoStream)
            frame = m_videoStream->ReadImage();
        m_lastFrameEnd = m_videoStream ? m_videoStream->GetCurTime() : kNoTime;
        readHappened = frame != nullptr;
    }
    if (!readHappened || !frame)
    {
        m_videoEnded = true;
        return readHappened;
    }
    m_lastFrameDuration = frame->GetDuration();
    {
        std::lock_guard<std::mutex> picture(m_pictureLock);
        UpdateAvgFrameDuration(frame->GetDuration());
        m_currentImage = frame;
    }
    m_videoEnded = false;
    return true;
}

void PlayerCoreImpl::Draw()
{
    auto renderer = m_videoRenderer;
    if (renderer)
        renderer->DisplayImage(GetCurrentImage());
}

void PlayerCoreImpl::drawNextAhead()
{
    auto renderer = m_videoRenderer;
    if (!renderer)
        return;
    boost::intrusive_ptr<Proc::IDataVideo> next;
    {
        PlayerMutexLock buffer(&m_frameBufferLock);
        if (m_frameBuffer.empty() || !m_frameBuffer.front() || m_frameBuffer.front().get() == m_handedAhead)
            return;
        next = m_frameBuffer.front();
        m_handedAhead = next.get();
    }
    renderer->DrawImageAhead(std::move(next));
}

void PlayerCoreImpl::Update(bool read)
{
    if (m_videoStream && read)
    {
        if (ReadImage() && GetCurrentImage())
            Draw();
        return;
    }
    Draw();
}

void PlayerCoreImpl::UpdateAvgFrameDuration(long long duration)
{
    if (duration == 0)
        return;
    if (m_avgFromFirstFrame)
    {
        m_avgFromFirstFrame = false;
        if (duration > 0)
            m_avgFrameDuration = static_cast<double>(duration);
    }
    m_recentFrameDurations.push_back(duration);
    if (m_recentFrameDurations.size() > kRecentDurations)
        m_recentFrameDurations.pop_front();
    if (m_recentFrameDurations.size() != kRecentDurations)
        return;
    long long const sum = std::accumulate(m_recentFrameDurations.begin(), m_recentFrameDurations.end(), 0LL);
    double const mean = static_cast<double>(sum) / static_cast<double>(kRecentDurations);
    double const difference = std::fabs(m_avgFrameDuration - mean);
    if (difference <= kAverageTolerance)
        return;
    m_avgFrameDuration += (mean > m_avgFrameDuration ? 0.5 : -0.5) * difference;
}

bool PlayerCoreImpl::SkipFramesByDuration(long long duration)
{
    PlayerMutexLock seek(&m_seekLock);
    PlayerMutexLock image(&m_imageLock);
    boost::intrusive_ptr<Proc::IDataVideo> frame;
    while (duration > 0 && m_bufferSize != 0 && RetrieveBufferedImage(false, frame) && frame)
    {
        m_lastFrameEnd = frame->GetTime() + frame->GetDuration();
        setCurrentImage(frame);
        duration -= frame->GetDuration();
    }
    if (duration < 1)
        return true;
    long long const position = m_videoStream ? m_videoStream->GetCurTime() : kNoTime;
    if (position == kNoTime)
        return false;
    long long const target = position + duration;
    bool gotFrame = false;
    while (true)
    {
        frame = m_videoStream->ReadImage();
        gotFrame = frame != nullptr;
        if (!gotFrame)
            break;
        setCurrentImage(frame);
        long long const now = m_videoStream->GetCurTime();
        if (now == kNoTime || target - now < kSkipCloseEnough)
            break;
    }
    m_lastFrameEnd = m_videoStream->GetCurTime();
    return gotFrame;
}

bool PlayerCoreImpl::ControlThreadVideo(ThreadAction action)
{
    if (action == ResumeThread)
        return m_playThread && PlayerResumeThread(m_playThread) != kPlayerNoThread;
    if (!m_playThread || PlayerGetCurrentThreadId() == m_playThreadId)
        return false;
    hold(true);
    {
        PlayerMutexLock turn(&m_playLoopLock);
        PlayerSuspendThread(m_playThread);
    }
    hold(false);
    return true;
}

// --- The read-ahead thread and the frame buffer -----------------------------------------

// The frames are read, composed and uploaded well ahead of their time, while each frame's
// draw is due at once: whenever the two want the same processor, the draw goes first. Linux
// keeps a nice value per thread.
unsigned int PlayerCoreImpl::ReadImageProc(PlayerThread* thread)
{
    auto const self = static_cast<id_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, self, std::min(kNicest, getpriority(PRIO_PROCESS, self) + kReadAheadNicer));
    auto* core = static_cast<PlayerCoreImpl*>(thread->userData());
    try
    {
        while (true)
        {
            thread->block_while_paused();
            PlayerWaitForSingleObject(core->m_readEvent, kPlayerInfinite);
            if (core->m_readStop)
                break;
            // An image turn goes first and wakes this thread when it ends; a frame read into a
            // full buffer would be lost.
            if (core->m_imageTurns > 0 || !core->bufferHasRoom())
                continue;
            {
                // A frame enters the buffer before a seek can clear it: a frame read before
                // the seek never shows after it.
                PlayerMutexLock image(&core->m_imageLock);
                boost::intrusive_ptr<Proc::IDataVideo> frame;
                if (core->m_videoStream)
                    frame = core->m_videoStream->ReadImage();
                core->AddImageToBuffer(std::move(frame));
            }
            if (core->m_readStop)
                break;
        }
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "The read-ahead thread failed: " << error.what();
    }
    // The end marker wakes a play thread that waits for a frame.
    core->AddImageToBuffer(nullptr);
    return 0;
}

bool PlayerCoreImpl::AddImageToBuffer(boost::intrusive_ptr<Proc::IDataVideo> frame)
{
    PlayerMutexLock buffer(&m_frameBufferLock);
    std::size_t const count = m_frameBuffer.size();
    unsigned int const capacity = m_bufferSize;
    if (count >= capacity)
        return false;
    m_frameBuffer.push_back(std::move(frame));
    PlayerSetEvent(m_framesAvailableEvent);
    if (capacity >= 2 && count < capacity - 1)
        PlayerSetEvent(m_readEvent);
    return true;
}

bool PlayerCoreImpl::bufferHasRoom()
{
    PlayerMutexLock buffer(&m_frameBufferLock);
    return m_frameBuffer.size() < m_bufferSize;
}

bool PlayerCoreImpl::firstFramesRead()
{
    PlayerMutexLock buffer(&m_frameBufferLock);
    std::size_t const wanted = std::min<std::size_t>(kFirstFrames, m_bufferSize);
    return m_frameBuffer.size() >= wanted || (!m_frameBuffer.empty() && !m_frameBuffer.back());
}

void PlayerCoreImpl::wakeReadAhead()
{
    if (bufferHasRoom())
        PlayerSetEvent(m_readEvent);
}

bool PlayerCoreImpl::RetrieveBufferedImage(bool wait, boost::intrusive_ptr<Proc::IDataVideo>& frame)
{
    m_frameBufferLock.lock_mutex();
    if (wait)
    {
        while (m_frameBuffer.empty() && m_readThread && !m_readStop)
        {
            PlayerSetEvent(m_readEvent);
            PlayerResetEvent(m_framesAvailableEvent);
            m_frameBufferLock.unlock_mutex();
            PlayerWaitForSingleObject(m_framesAvailableEvent, kPlayerInfinite);
            m_frameBufferLock.lock_mutex();
        }
    }
    if (m_frameBuffer.empty())
    {
        PlayerResetEvent(m_framesAvailableEvent);
        m_frameBufferLock.unlock_mutex();
        frame.reset();
        return false;
    }
    frame = m_frameBuffer.front();
    m_frameBuffer.pop_front();
    if (frame)
        PlayerSetEvent(m_readEvent);
    m_frameBufferLock.unlock_mutex();
    return true;
}

void PlayerCoreImpl::ClearImageBuffer()
{
    PlayerMutexLock image(&m_imageLock);
    boost::intrusive_ptr<Proc::IDataVideo> frame;
    while (RetrieveBufferedImage(false, frame))
    {
    }
    setCurrentImage(nullptr);
}

void PlayerCoreImpl::StopReadThread()
{
    if (!m_readThread)
        return;
    m_readStop = true;
    PlayerSetEvent(m_readEvent);
    PlayerWaitForSingleObject(m_readThread, kPlayerInfinite);
    PlayerCloseHandle(m_readThread);
    // Whatever the stopped thread left behind, the end marker included, is stale.
    PlayerMutexLock buffer(&m_frameBufferLock);
    m_frameBuffer.clear();
    m_readStop = false;
}

// --- The position timer ------------------------------------------------------------------

void PlayerCoreImpl::UpdateProc(unsigned long, unsigned int, unsigned int* user, unsigned int*, unsigned int*)
{
    auto* core = reinterpret_cast<PlayerCoreImpl*>(user);
    try
    {
        core->checkAudioOnlyEnd();
        if (core->m_status == Playing && !core->m_paused)
            core->NotifyOfPositionChange();
    }
    catch (std::exception const& error)
    {
        LOG(WARNING) << "A position report failed: " << error.what();
    }
}

} // namespace Player
} // namespace Zanvel
