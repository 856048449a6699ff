#pragma once

#include "Zanvel/Core/EventHandlerList.h"
#include "Zanvel/Player/CJobExecutor.h"
#include "Zanvel/Player/IAudioDataProvider.h"
#include "Zanvel/Player/IAudioRendererObserver.h"
#include "Zanvel/Player/IPlayerAudioStream.h"
#include "Zanvel/Player/IPlayerControl.h"
#include "Zanvel/Player/IPlayerCore.h"
#include "Zanvel/Player/IPlayerEventObserver.h"
#include "Zanvel/Player/IPlayerVideoStream.h"
#include "Zanvel/Player/PlayerMutex.h"
#include "Zanvel/Player/PlayerThread.h"
#include "Zanvel/Player/PlayerTypes.h"
#include "Zanvel/RefCountImpl.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>

namespace Zanvel {
namespace Player {

class PlayerEvent;
class SmartTimer;

// The player: one video and one audio stream played into a video and an audio renderer, the
// audio renderer's position as the clock. The interface operations are queued on the core's job
// thread; the ...Sync operations do the same work on the caller's thread.
class PlayerCoreImpl : public IPlayerCore, public IPlayerControl, public IAudioDataProvider, public IAudioRendererObserver
{
public:
    using Observers = Core::EventHandlerList<IPlayerEventObserver, Core::SyncExecutePolicy>;

    PlayerCoreImpl();
    ~PlayerCoreImpl() override;

    long AddRef() const override { return m_count.AddRefImpl(); }
    // The last release on the core's own job thread hands the destruction to a thread of its
    // own, since the destruction stops that job thread.
    long Release() const override;
    long GetRefCount() const override { return m_count.GetRefCountImpl(); }

    // IPlayerCore
    void SetRenderer(boost::intrusive_ptr<IAudioRenderer> renderer) override;
    void SetRenderer(boost::intrusive_ptr<IVideoRenderer> renderer) override;
    void SetStream(boost::intrusive_ptr<Proc::IStreamAudio> stream) override;
    void SetStream(boost::intrusive_ptr<Proc::IStreamVideo> stream) override;
    void SetStreams(boost::intrusive_ptr<Proc::IStreamVideo> video, boost::intrusive_ptr<Proc::IStreamAudio> audio) override;
    void SetImage(boost::intrusive_ptr<Proc::IDataVideo> image) override;
    void SetBufferSize(unsigned int frames) override;

    // IPlayerControl
    void Start() override;
    void Stop() override;
    void GoToNextFrame() override;
    void GoToPrevFrame() override;
    void GoToFirstFrame() override;
    void GoToLastFrame() override;
    void DisableSync(bool disable) override;
    void SetPosition(long long position) override;
    void RereadLastImageAndDisplay() override;

    // Synchronous operations.
    void SetStreamSync(boost::intrusive_ptr<Proc::IStreamAudio> stream);
    void SetStreamSync(boost::intrusive_ptr<Proc::IStreamVideo> stream);
    void SetStreamsSync(boost::intrusive_ptr<Proc::IStreamVideo> video, boost::intrusive_ptr<Proc::IStreamAudio> audio);
    void SetImageSync(boost::intrusive_ptr<Proc::IDataVideo> image);
    // Throws PlayerException "FAILED to start playing" when play cannot start.
    void StartSync();
    void StopSync();
    void Pause(bool pause);
    bool SetPositionSync(long long position);
    void GoToNextFrameSync();
    void GoToPrevFrameSync();
    void GoToFirstFrameSync();
    void GoToLastFrameSync();
    void RereadLastImageAndDisplaySync();
    // With `read`, reads a frame and shows it; otherwise shows the current picture again.
    void Update(bool read);
    // Catches the video up by `duration`: a skip, or a seek beyond 15 s.
    bool SkipTime(long long duration);
    long long GetPlayPosition();

    // The end of play, as the internal stop job runs it.
    void StopInternal(bool wait, bool reportEnd);
    // Waits for the queued jobs, stops every thread and drops streams and renderers.
    void Deinitialize();
    // Turns position reports on and reports the position (the end of a queued SetPosition).
    void FinishQueuedPositionChange();

    Statuses GetStatus() const { return m_status; }
    Core::EventPublisher<IPlayerEventObserver>* GetEventSender() { return &m_observers; }
    boost::intrusive_ptr<Proc::IDataVideo> GetCurrentImage() const;
    boost::intrusive_ptr<Proc::IStreamAudio> GetAudioStream() const;
    boost::intrusive_ptr<Proc::IStreamVideo> GetVideoStream() const;
    unsigned int GetBufferSize() const { return m_bufferSize; }
    long long GetDuration() const;
    // The running average of the frame duration that paces the frame timer.
    double GetAverageFrameDuration() const;

    // IAudioDataProvider, called on the audio renderer's thread.
    boost::intrusive_ptr<Proc::IDataAudio> GetAudioData() override;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const override;
    // IAudioRendererObserver: the audio output runs.
    void ReadyForUse() override;

private:
    enum ThreadAction
    {
        SuspendThread = 2,
        ResumeThread = 3,
    };

    // Status and reports.
    void setStatus(Statuses status);
    void NotifyOfPositionChange();
    long long shownPictureStart() const;

    // Start, pause, stop.
    void PlayInternal();
    bool PauseInternal(bool pause, bool notify);
    void waitForFirstFrames();
    void undoFailedStart();
    void createPositionTimer(unsigned int periodMs);
    void deleteFrameTimer();
    void deletePositionTimer();
    bool audioRendererPlays();
    long long lastPlayTime();
    // Posts at the back of the queue.
    void post(IThreadJob* job, bool replace);
    void postStopJob();

    // Streams.
    void setAudioStream(boost::intrusive_ptr<Proc::IStreamAudio> stream);
    void setVideoStream(boost::intrusive_ptr<Proc::IStreamVideo> stream);
    void startReadThread();

    // The play loop, the clock and the frame buffer.
    static unsigned int VideoPlayProc(PlayerThread* thread);
    static unsigned int ReadImageProc(PlayerThread* thread);
    static void UpdateProc(unsigned long timer, unsigned int, unsigned int* user, unsigned int*, unsigned int*);
    void runPlayLoop();
    // One turn; false when the play is over. `finished` tells whether the streams ran out.
    bool playTurn(bool& finished);
    // How far the clock is past the end of the picture on screen; 0 without either.
    long long currentLag();
    // Waits, at most `longest` microseconds, until the clock passes the end of the picture on
    // screen; the lag then.
    long long waitForClock(long long lag, long long longest);
    // Waits up to `microseconds` for the frame due next, less when a pause holds the play thread.
    void waitUnlessHeld(long long microseconds);
    void hold(bool held);

    // The image lock, taken ahead of the read-ahead thread: that thread lets a waiting turn in
    // before its next read, and the turn wakes it again when it ends. A turn never waits for
    // the read-ahead thread.
    class ImageTurn
    {
    public:
        explicit ImageTurn(PlayerCoreImpl& core) : m_core(core)
        {
            ++m_core.m_imageTurns;
            m_core.m_imageLock.lock_mutex();
        }
        ~ImageTurn()
        {
            m_core.m_imageLock.unlock_mutex();
            if (--m_core.m_imageTurns == 0)
                m_core.wakeReadAhead();
        }
        ImageTurn(ImageTurn const&) = delete;
        ImageTurn& operator=(ImageTurn const&) = delete;

    private:
        PlayerCoreImpl& m_core;
    };
    bool bufferHasRoom();
    // Whether the frame buffer holds the frames a play shows first, or the end of the video.
    bool firstFramesRead();
    void wakeReadAhead();
    void catchUp(long long lag);
    bool ReadImage();
    void Draw();
    // Hands the frame due next to the renderer ahead of its time, once: it makes it ready while
    // the picture on screen lasts, and shows it when Draw comes with it.
    void drawNextAhead();
    long long GetCurPlayTime(bool onlyWhilePlaying);
    long long wallClockTime();
    bool audioRendererIsClock(bool onlyWhilePlaying);
    // Under the picture lock.
    void UpdateAvgFrameDuration(long long duration);
    void setCurrentImage(boost::intrusive_ptr<Proc::IDataVideo> image);
    bool SkipFramesByDuration(long long duration);
    bool ControlThreadVideo(ThreadAction action);
    void StopReadThread();
    void ClearImageBuffer();
    bool AddImageToBuffer(boost::intrusive_ptr<Proc::IDataVideo> frame);
    bool RetrieveBufferedImage(bool wait, boost::intrusive_ptr<Proc::IDataVideo>& frame);
    unsigned int frameTimerPeriodMs() const;
    void checkAudioOnlyEnd();

    // Seeking.
    bool SeekInternal(int streams, long long position);
    bool seekBothStreams(long long position);
    bool seekOneStream(long long position);
    bool stepBackVideo(long long audioDuration);
    void stepBackAudio(long long audioDuration);
    long long audioStreamTime();
    void readAndDraw();

    RefCountImpl m_count;

    // Set by the setters, read on every player thread; written under the control lock (video)
    // or without lock (audio, as the caller's own configuration step).
    boost::intrusive_ptr<IVideoRenderer> m_videoRenderer;
    boost::intrusive_ptr<IAudioRenderer> m_audioRenderer;
    // The audio stream is replaced under the control and streams locks, the video stream under
    // the control, streams and image locks; each is read under any of its locks.
    boost::intrusive_ptr<IPlayerAudioStream> m_audioStream;
    boost::intrusive_ptr<IPlayerVideoStream> m_videoStream;
    // Guarded by the picture lock (and written with the seek or image lock held as well).
    boost::intrusive_ptr<Proc::IDataVideo> m_currentImage;
    std::atomic<Statuses> m_status{Stopped};
    // Written under the control lock; read by the position timer.
    std::atomic<bool> m_paused{false};

    // Created and released under the control lock; the identifier is read by the core's threads.
    boost::shared_ptr<PlayerThread> m_playThread;
    std::atomic<PlayerThreadId> m_playThreadId{0};
    // Created and released under the control lock when the video stream changes.
    boost::shared_ptr<PlayerThread> m_readThread;
    PlayerEvent* m_frameEvent = nullptr;
    PlayerEvent* m_readEvent = nullptr;
    PlayerEvent* m_framesAvailableEvent = nullptr;
    // Guarded by the control lock.
    std::unique_ptr<SmartTimer> m_frameTimer;
    std::unique_ptr<SmartTimer> m_positionTimer;

    std::atomic<bool> m_playStop{false};
    std::atomic<bool> m_readStop{false};
    // Written under m_holdMutex, so that a play turn waiting for its frame hears the pause.
    std::atomic<bool> m_hold{false};
    std::mutex m_holdMutex;
    std::condition_variable m_holdChanged;
    std::atomic<bool> m_videoEnded{false};
    std::atomic<bool> m_audioEnded{false};
    // Set once an audio-only play has posted its end.
    std::atomic<bool> m_endPosted{false};
    // Guarded by the position-report lock.
    bool m_positionReportsOn = true;
    std::atomic<bool> m_syncDisabled{false};

    // The picture bookkeeping: written by reads under the seek lock, read by the clock and the
    // reports.
    std::atomic<long long> m_lastFrameDuration{0};
    std::atomic<long long> m_lastFrameEnd{kNoTime};
    // Written by start, resume and seeks under the control or play-loop lock; read by the clock.
    std::atomic<unsigned long long> m_startTimestamp{0};
    std::atomic<long long> m_startPosition{kNoTime};
    // Guarded by the clock lock.
    long long m_lastPlayTime = 0;
    long long m_prevPlayTime = 0;
    // Guarded by the picture lock.
    double m_avgFrameDuration = 0.0;
    // The stream gave no frame rate: the first frame's duration sets the average.
    bool m_avgFromFirstFrame = false;
    std::list<long long> m_recentFrameDurations;

    // Guarded by the frame-buffer lock; a null entry marks the end of the video.
    std::deque<boost::intrusive_ptr<Proc::IDataVideo>> m_frameBuffer;
    // Guarded by the frame-buffer lock: the frame last handed over ahead, only ever compared.
    Proc::IDataVideo const* m_handedAhead = nullptr;
    std::atomic<unsigned int> m_bufferSize{10};
    // The image turns waiting for or holding the image lock.
    std::atomic<int> m_imageTurns{0};

    Observers m_observers;

    // The locks, always taken in this order; a thread that holds one takes only later ones:
    //   control, play-loop, seek, (the audio renderer's control and data locks), position-report,
    //   streams, image, frame-buffer, clock, (the audio renderer's time lock), picture.
    // The audio renderer's thread reads the sound under its data lock through the streams lock,
    // so the renderer is never started, stopped or told a position with the streams lock or a
    // later one held; its position is read under any of them.
    PlayerMutex m_controlLock;
    PlayerMutex m_streamsLock;
    PlayerMutex m_imageLock;
    PlayerMutex m_playLoopLock;
    PlayerMutex m_clockLock;
    PlayerMutex m_seekLock;
    PlayerMutex m_frameBufferLock;
    PlayerMutex m_positionReportLock;
    // Only for the picture on screen and the frame durations, never held while another lock is
    // taken: the play thread takes it while the read-ahead thread reads with the image lock
    // held, which can last as long as a clip takes to open.
    mutable std::mutex m_pictureLock;

    // Posted to from any thread; started by the constructor.
    CJobExecutor m_jobs;
};

} // namespace Player
} // namespace Zanvel
