#pragma once

// Generated streams, a scripted audio renderer and recording observers for the player tests.

#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Player/IAudioDataProvider.h"
#include "Zanvel/Player/IAudioRenderer.h"
#include "Zanvel/Player/IAudioRendererObserver.h"
#include "Zanvel/Player/IPlayerEventObserver.h"
#include "Zanvel/Player/IVideoRenderer.h"
#include "Zanvel/Proc/DataAudioFF.h"
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/StreamBase.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace PlayerTest {

using namespace Zanvel;

// Waits until `condition` holds; false when it still fails after a long time.
template <class Condition>
bool eventually(Condition condition)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// `count` frames of `frameDuration` each, numbered by their index in the frame's first byte.
// Records the seeks and reads it gets; each read takes `m_readDelayMs` when set, as decoding does,
// and the read of frame `m_blockAt` waits until `m_gateOpen`, as the opening of a clip can.
class FrameCounterStream : public Proc::StreamBase<Proc::IStreamVideo>
{
public:
    FrameCounterStream(int count, long long frameDuration, long long fpsNum, long long fpsDen)
        : m_count(count), m_frameDuration(frameDuration), m_codec(Conf::IFormatCodecVideo::Create())
    {
        m_codec->SetFrameRate(fpsNum, fpsDen);
        Conf::FrameInfo frame;
        frame.width = 16;
        frame.height = 8;
        m_codec->SetFrameInfo(frame);
    }

    long long GetDuration() const override { return m_count * m_frameDuration; }
    long long GetPosition() override { return m_next * m_frameDuration; }

    boost::intrusive_ptr<Proc::IDataVideo> Read() override
    {
        m_readerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        std::this_thread::sleep_for(std::chrono::milliseconds(m_readDelayMs));
        if (m_next == m_blockAt)
        {
            m_blocked = true;
            while (!m_gateOpen)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_reads;
        if (m_next >= m_count)
            return nullptr;
        auto frame = Proc::DataVideoFF::Create(PIX_FMT_BGRA, 16, 8, 1, 1);
        frame->Fill(0, 0, 0, 0, static_cast<std::uint8_t>(m_next), 0, 0, 255);
        frame->SetTime(m_next * m_frameDuration);
        frame->SetDuration(m_frameDuration);
        ++m_next;
        return frame;
    }

    void RequestSeek(long long time, boost::intrusive_ptr<Proc::IStream>) override { m_target = time; }
    void DoSeek() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seeks.push_back(m_target);
        m_next = static_cast<int>(std::max(0LL, m_target) / m_frameDuration);
    }

    boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const override { return m_codec; }
    Core::Property GetStatistic() const override { return Core::Property(); }
    void ReleaseInternalData() override {}

    std::vector<long long> seeks() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seeks;
    }
    int reads() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reads;
    }
    Conf::IFormatCodecVideo& codec() { return *m_codec; }

    std::atomic<int> m_readDelayMs{0};
    std::atomic<int> m_blockAt{-1};
    std::atomic<bool> m_blocked{false};
    std::atomic<bool> m_gateOpen{false};
    // The nice value of the thread of the latest read.
    std::atomic<int> m_readerNice{0};

private:
    int const m_count;
    long long const m_frameDuration;
    boost::intrusive_ptr<Conf::IFormatCodecVideo> m_codec;
    mutable std::mutex m_mutex;
    std::atomic<int> m_next{0};
    long long m_target = 0;
    std::vector<long long> m_seeks;
    int m_reads = 0;
};

// 48 kHz stereo 16-bit blocks of `blockSamples` samples, a constant `level` in every sample.
class ToneStream : public Proc::StreamBase<Proc::IStreamAudio>
{
public:
    ToneStream(int blocks, int blockSamples, std::int16_t level = 1000)
        : m_blocks(blocks), m_blockSamples(blockSamples), m_level(level), m_codec(Conf::IFormatCodecAudio::Create())
    {
        m_codec->SetSampleFormat(Conf::SAMPLE_FMT_S16);
        m_codec->SetChannelLayout(Conf::CH_LAYOUT_STEREO);
        Conf::SetChild(m_codec->GetProperties(), Conf::IFormatCodecAudio::TAG_SAMPLE_RATE).SetInt(48000);
    }

    long long blockDuration() const { return m_blockSamples * 1000000LL / 48000; }
    long long GetDuration() const override { return m_blocks * blockDuration(); }
    long long GetPosition() override { return m_next * blockDuration(); }

    boost::intrusive_ptr<Proc::IDataAudio> Read() override
    {
        if (m_next >= m_blocks)
            return nullptr;
        auto block = Proc::DataAudioFF::CreateSilence(m_codec->GetSampleInfo(), m_blockSamples);
        auto* samples = reinterpret_cast<std::int16_t*>(block->GetBuffer()->GetData());
        for (int i = 0; i < m_blockSamples * 2; ++i)
            samples[i] = m_level;
        block->SetTime(m_next * blockDuration());
        ++m_next;
        return block;
    }

    void RequestSeek(long long time, boost::intrusive_ptr<Proc::IStream>) override { m_target = time; }
    void DoSeek() override { m_next = static_cast<int>(std::max(0LL, m_target) / blockDuration()); }

    boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const override { return m_codec; }
    Core::Property GetStatistic() const override { return Core::Property(); }
    void ReleaseInternalData() override {}

private:
    int const m_blocks;
    int const m_blockSamples;
    std::int16_t const m_level;
    boost::intrusive_ptr<Conf::IFormatCodecAudio> m_codec;
    std::atomic<int> m_next{0};
    long long m_target = 0;
};

// An audio renderer whose clock the test sets. Each start tells its observer at once unless
// told not to; a failing one refuses to start. Its initialisation runs `m_whileOpening` when set,
// as a device that takes its time to open.
class ScriptedAudioRenderer : public RefCounted<Player::IAudioRenderer>
{
public:
    bool Initialize(Player::IAudioDataProvider* provider) override
    {
        m_provider = provider;
        if (m_whileOpening)
            m_whileOpening();
        return true;
    }
    bool Start(Player::IAudioRendererObserver* observer) override
    {
        if (m_refuseStart)
            return false;
        m_playing = true;
        ++m_starts;
        if (m_readyAtOnce && observer)
            observer->ReadyForUse();
        return true;
    }
    void Stop() override { m_playing = false; }
    bool IsPlaying() override { return m_playing; }
    void SetStartingPosition(long long position) override
    {
        m_start = position;
        m_clock = 0;
    }
    long long GetCurrentPosition() override { return m_start + m_clock; }

    // Reads every block the provider has; the renderer then plays out.
    int drainProvider()
    {
        int blocks = 0;
        while (m_provider->GetAudioData())
            ++blocks;
        return blocks;
    }

    std::atomic<long long> m_clock{0};
    std::atomic<long long> m_start{0};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_readyAtOnce{true};
    std::atomic<bool> m_refuseStart{false};
    std::atomic<int> m_starts{0};
    // Set before the play starts, run on the thread that starts it.
    std::function<void()> m_whileOpening;
    Player::IAudioDataProvider* m_provider = nullptr;
};

// Keeps every frame it is given, and the numbers of the frames shown (n) and handed over ahead
// (-1 - n) in the order they came.
class RecordingVideoRenderer : public RefCounted<Player::IVideoRenderer>
{
public:
    void DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (frame)
            m_order.push_back(frame->GetPlanes().data[0][2]);
        m_frames.push_back(frame);
    }
    void DrawImageAhead(boost::intrusive_ptr<Proc::IDataVideo> frame) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_order.push_back(-1 - frame->GetPlanes().data[0][2]);
    }
    std::vector<int> order() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_order;
    }
    bool handedAhead(int index) const
    {
        std::vector<int> const all = order();
        return std::find(all.begin(), all.end(), -1 - index) != all.end();
    }
    void DisplayOverlayImage(boost::intrusive_ptr<Proc::IDataVideo>, AlignmentFlag) override {}
    void PrepareForRender(unsigned int width, unsigned int height) override
    {
        m_width = width;
        m_height = height;
    }

    std::vector<boost::intrusive_ptr<Proc::IDataVideo>> frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    std::size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames.size();
    }
    // The number of the last frame shown, -1 for none or a null picture.
    int lastIndex() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_frames.empty() || !m_frames.back())
            return -1;
        return m_frames.back()->GetPlanes().data[0][2];
    }

    std::atomic<unsigned int> m_width{0};
    std::atomic<unsigned int> m_height{0};

private:
    mutable std::mutex m_mutex;
    std::vector<boost::intrusive_ptr<Proc::IDataVideo>> m_frames;
    std::vector<int> m_order;
};

// Keeps every status and position a player reports.
class RecordingObserver : public Player::IPlayerEventObserver
{
public:
    void HandlePosChange(long long position) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_positions.push_back(position);
    }
    void HandleStatusChange(Player::IPlayerControl::Statuses status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(status);
    }

    std::vector<int> statuses() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::vector<int>(m_statuses.begin(), m_statuses.end());
    }
    std::vector<long long> positions() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_positions;
    }
    bool sawStatus(int status) const
    {
        auto const all = statuses();
        return std::find(all.begin(), all.end(), status) != all.end();
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.clear();
        m_positions.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Player::IPlayerControl::Statuses> m_statuses;
    std::vector<long long> m_positions;
};

} // namespace PlayerTest
