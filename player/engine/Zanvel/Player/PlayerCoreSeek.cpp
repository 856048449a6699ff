// Seeking and frame stepping of PlayerCoreImpl.
#include "Zanvel/Player/PlayerCoreImpl.h"

#include "Zanvel/Player/PlayerException.h"

#include <algorithm>

namespace Zanvel {
namespace Player {

namespace {

// A stream whose seek failed is read from just before its end, at most this many frames.
int constexpr kReadsAfterFailedSeek = 11;
// A step back is one frame period between 60 and 20 frames per second.
long long constexpr kShortestStepBack = 16666;
long long constexpr kLongestStepBack = 50000;
// With the distance below, the retries together move the target back by at most 20 * 10 = 200
// microseconds.
int constexpr kStepBackRetries = 20;
long long constexpr kStepBackRetryDistance = 10;
// Audio without video steps this far.
long long constexpr kAudioStep = 5000;

} // namespace

// The first argument is ignored, so 2 and 3 act alike. Callers may already hold the seek lock,
// which is taken again here.
bool PlayerCoreImpl::SeekInternal(int, long long position)
{
    PlayerMutexLock seek(&m_seekLock);
    PlayerMutexLock streams(&m_streamsLock);
    // The turn keeps the read-ahead thread from reading until the seek is over. The buffer is
    // emptied inside it, so no frame from the old position is shown after the new one. Emptying
    // also drops the current image, so callers must read a frame before drawing.
    ImageTurn image(*this);
    ClearImageBuffer();
    bool ok = false;
    if (m_videoStream && m_audioStream)
        ok = seekBothStreams(position);
    else
        ok = seekOneStream(position);
    // Set after a failed seek too: the frame end follows wherever the stream now stands.
    m_lastFrameEnd = m_videoStream ? m_videoStream->GetCurTime() : kNoTime;
    return ok;
}

bool PlayerCoreImpl::seekBothStreams(long long position)
{
    auto const video = m_videoStream->GetInternal();
    auto const audio = m_audioStream->GetInternal();
    if (!video || !audio)
        return false;
    long long const duration = std::max(m_videoStream->GetDuration(), m_audioStream->GetDuration());
    // A target at or past the longer stream's end is moved to 1000 before it: with a duration of
    // 10000000, a position of 12000000 becomes 9999000. The target may still lie past the end of
    // the shorter stream.
    long long const target = position < duration ? position : duration - 1000;
    try
    {
        // Both streams get their request before either one seeks.
        video->RequestSeek(target, nullptr);
        audio->RequestSeek(target, nullptr);
        video->DoSeek();
        audio->DoSeek();
        return true;
    }
    catch (Exception const&)
    {
        return false;
    }
}

bool PlayerCoreImpl::seekOneStream(long long position)
{
    if (m_videoStream)
    {
        bool const ok = m_videoStream->Seek(position);
        // When the seek fails but the stream still has a time, it is moved to its end by seeking
        // just before it and reading until no frame comes. The caller still gets false, though the
        // position has changed.
        if (!ok && m_videoStream->GetCurTime() != kNoTime && m_videoStream->Seek(m_videoStream->GetDuration() - 1))
        {
            for (int read = 0; read < kReadsAfterFailedSeek && m_videoStream->ReadImage(); ++read)
            {
            }
        }
        return ok;
    }
    if (m_audioStream)
    {
        bool const ok = m_audioStream->Seek(position);
        if (!ok && m_audioStream->GetCurTime() != kNoTime && m_audioStream->Seek(m_audioStream->GetDuration() - 1))
        {
            for (int read = 0; read < kReadsAfterFailedSeek && m_audioStream->ReadAudio(0); ++read)
            {
            }
        }
        return ok;
    }
    return false;
}

bool PlayerCoreImpl::SetPositionSync(long long position)
{
    // The control lock guards the pause and the resume around the seek.
    PlayerMutexLock control(&m_controlLock);
    if (!m_audioStream && !m_videoStream)
        return false;
    // Remembers whether this call made the pause, so that playback the caller had already paused
    // is not resumed at the end.
    bool const pausedHere = PauseInternal(true, false);
    bool ok = false;
    {
        // Holding the turn lock keeps the play thread from reading or drawing between the seek and
        // the resetting of the clock.
        PlayerMutexLock turn(&m_playLoopLock);
        PlayerMutexLock seek(&m_seekLock);
        ok = SeekInternal(3, position);
        long long audioTime = kNoTime;
        if (ok)
        {
            if (m_lastFrameEnd != kNoTime)
                m_startPosition = m_lastFrameEnd.load();
            // The sound's time wins over the video's: with video at 2040000 and audio at 2000000,
            // play starts from 2000000.
            audioTime = audioStreamTime();
            if (audioTime != kNoTime)
                m_startPosition = audioTime;
            // Both times are set, so no time from before the seek is left as the previous one.
            PlayerMutexLock clock(&m_clockLock);
            m_lastPlayTime = m_startPosition;
            m_prevPlayTime = m_startPosition;
        }
        // The renderer's locks come before the streams lock: it is called with that one free.
        if (audioTime != kNoTime && m_audioRenderer)
            m_audioRenderer->SetStartingPosition(audioTime);
    }
    // The turn and seek locks are free again here. A failed seek, a missing video or disabled sync
    // leaves no current image, and the renderer is handed null.
    if (ok && m_videoStream && !m_syncDisabled)
    {
        readAndDraw();
    }
    else
    {
        setCurrentImage(nullptr);
        Draw();
    }
    if (pausedHere)
        PauseInternal(false, false);
    else
        NotifyOfPositionChange();
    return ok;
}

long long PlayerCoreImpl::audioStreamTime()
{
    PlayerMutexLock streams(&m_streamsLock);
    return m_audioStream ? m_audioStream->GetCurTime() : kNoTime;
}

void PlayerCoreImpl::readAndDraw()
{
    if (ReadImage() && GetCurrentImage())
        Draw();
}

void PlayerCoreImpl::GoToNextFrameSync()
{
    PlayerMutexLock control(&m_controlLock);
    if (!m_videoStream)
        ZANVEL_PLAYER_THROW(InvalidArguments, "m_pVideoStream==NULL", "GoToNextFrame");
    long long const audioDuration = m_audioStream ? m_audioStream->GetDuration() : 0;
    long long const videoDuration = m_videoStream->GetDuration();
    if (videoDuration > 0)
    {
        long long const oldEnd = m_lastFrameEnd;
        // At the very end nothing is read. The zero duration makes a following step back subtract
        // the step alone.
        if (oldEnd == videoDuration)
            m_lastFrameDuration = 0;
        else if (oldEnd < videoDuration)
        {
            readAndDraw();
            long long const newEnd = m_lastFrameEnd;
            if (newEnd != kNoTime)
            {
                m_startPosition = newEnd;
                PlayerMutexLock clock(&m_clockLock);
                m_lastPlayTime = newEnd;
                m_prevPlayTime = newEnd;
            }
            // Sound that lags behind is moved to the old frame end, where the new picture begins;
            // sound already further on is left alone.
            long long const audioTime = m_audioStream ? m_audioStream->GetCurTime() : kNoTime;
            if (oldEnd != kNoTime && m_audioRenderer && audioTime != kNoTime && audioTime < oldEnd && audioTime < audioDuration)
                m_audioRenderer->SetStartingPosition(oldEnd);
        }
    }
    else if (audioDuration > 0 && m_audioStream)
    {
        long long const audioTime = m_audioStream->GetCurTime();
        // The last step is cut short: with a duration of 100000, a step from 97000 goes to 100000,
        // while one from 90000 goes to 95000.
        if (audioTime != kNoTime && audioTime < audioDuration)
            SetPositionSync(audioDuration - audioTime > kAudioStep ? audioTime + kAudioStep : audioDuration);
    }
    NotifyOfPositionChange();
}

void PlayerCoreImpl::GoToPrevFrameSync()
{
    PlayerMutexLock control(&m_controlLock);
    long long const audioDuration = m_audioStream ? m_audioStream->GetDuration() : 0;
    bool const withVideo = m_videoStream && m_videoStream->GetDuration() > 0;
    if (withVideo)
    {
        if (stepBackVideo(audioDuration))
            return;
    }
    else if (audioDuration > 0)
    {
        stepBackAudio(audioDuration);
        return;
    }
    ZANVEL_PLAYER_THROW(PlayerException, "GoToPrevFrame FAILED", "GoToPrevFrame");
}

// True when done; false when the step failed.
bool PlayerCoreImpl::stepBackVideo(long long)
{
    long long const frameDuration = m_lastFrameDuration;
    // The first frame is already showing, so there is nothing to step back to; this counts as
    // success.
    if (m_lastFrameEnd != kNoTime && m_lastFrameEnd <= frameDuration)
    {
        NotifyOfPositionChange();
        return true;
    }
    long long const current = m_lastFrameEnd == kNoTime ? m_videoStream->GetDuration() : m_lastFrameEnd.load();
    double const rate = m_videoStream->GetFrameRate();
    // 25 frames per second give 40000; 120 give 8333, raised to 16666; an unknown rate gives the
    // longest step.
    long long const period = rate > 0.0 ? static_cast<long long>(1000000.0 / rate) : kLongestStepBack;
    long long const step = std::min(kLongestStepBack, std::max(kShortestStepBack, period));
    // The frame end less one frame is the start of the current picture, and the step goes back
    // from there: 1000000 - 40000 - 40000 = 920000. Near the beginning the target is 0.
    long long target = current > frameDuration + step ? current - step - frameDuration : 0;
    long long remembered = kNoTime;
    auto seekAndShow = [&] {
        bool const moved = SeekInternal(3, target);
        if (moved)
        {
            // Taken before the read moves the frame end past the new picture, so it is the place
            // where the sound has to start.
            remembered = m_lastFrameEnd;
            readAndDraw();
        }
        return moved;
    };
    bool moved = seekAndShow();
    // An unchanged frame end means the same picture was read again, so the target moves a little
    // further back, from 920000 to 919990 and so on, until another frame comes, a seek fails or
    // the target reaches 0.
    for (int retry = 0; target > 0 && moved && m_lastFrameEnd == current && retry < kStepBackRetries; ++retry)
    {
        target = std::max(0LL, target - kStepBackRetryDistance);
        moved = seekAndShow();
    }
    if (remembered != kNoTime && m_audioRenderer)
        m_audioRenderer->SetStartingPosition(remembered);
    if (!moved)
        return false;
    NotifyOfPositionChange();
    return true;
}

void PlayerCoreImpl::stepBackAudio(long long audioDuration)
{
    long long position = m_audioStream->GetCurTime();
    // Without a current time, the step is counted from the end of the sound.
    if (position == kNoTime)
        position = audioDuration;
    if (!SetPositionSync(position > kAudioStep ? position - kAudioStep : 0))
        ZANVEL_PLAYER_THROW(PlayerException, "GoToPrevFrame FAILED", "GoToPrevFrame");
    NotifyOfPositionChange();
}

void PlayerCoreImpl::GoToFirstFrameSync()
{
    PlayerMutexLock control(&m_controlLock);
    if ((!m_audioStream && !m_videoStream) || !SetPositionSync(0))
        ZANVEL_PLAYER_THROW(PlayerException, "GoToFirstFrame FAILED", "GoToFirstFrame");
    NotifyOfPositionChange();
}

void PlayerCoreImpl::GoToLastFrameSync()
{
    PlayerMutexLock control(&m_controlLock);
    long long const target = m_videoStream ? m_videoStream->GetDuration() : 0;
    if ((!m_audioStream && !m_videoStream) || !SetPositionSync(target))
        ZANVEL_PLAYER_THROW(PlayerException, "GoToLastFrame FAILED", "GoToLastFrame");
    NotifyOfPositionChange();
}

void PlayerCoreImpl::RereadLastImageAndDisplaySync()
{
    PlayerMutexLock control(&m_controlLock);
    auto const picture = GetCurrentImage();
    // Rereading moves the stream, so it is done only while neither the position timer nor the
    // sound is running.
    if (!m_videoStream || !picture || m_positionTimer || audioRendererPlays())
        return;
    // Seeking to the picture's own start makes the next read deliver that frame anew. The seek
    // clears the current image, which is why its time comes from the reference taken above.
    SeekInternal(2, picture->GetTime());
    ReadImage();
    auto const renderer = m_videoRenderer;
    if (renderer)
        renderer->DisplayImage(GetCurrentImage());
}

} // namespace Player
} // namespace Zanvel
