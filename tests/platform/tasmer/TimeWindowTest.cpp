/*
 * Tests a time window, which shows a part of a source stream (the input window) at a chosen place
 * on the output clock (the output window). The helper window() sets both, Apply() wraps a decoding
 * stream, and the tests then read or seek the result like an ordinary stream. Video is checked by
 * the frame number drawn into the picture, which tells the source frame whatever time the stream
 * reports; audio is checked by where clicks fall. Times are in microseconds, and an empty pointer
 * from Read() marks the end.
 */
#include "TestMedia.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsFilterFrameRate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Zanvel::Proc::FilterException;
using Zanvel::Proc::IDataAudio;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IStreamAudio;
using Zanvel::Proc::IStreamVideo;
using Zanvel::Proc::ITimeWindow;
using Zanvel::Proc::ImplNames;

// 24 hours in microseconds. As an output window it is longer than the test media, so the input
// window or the source sets the length.
long long constexpr kDay = 86400000000LL;

// The tests call Apply() on the returned temporary, so the caller's reference to the window is
// gone before the cut stream is read.
boost::intrusive_ptr<ITimeWindow> window(long long outputFrom, long long outputTo, long long inputFrom, long long inputTo)
{
    boost::intrusive_ptr<ITimeWindow> created =
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateTimeWindow(ImplNames::DEFAULT);
    created->SetOutputWindow(outputFrom, outputTo);
    created->SetInputWindow(inputFrom, inputTo);
    return created;
}

// A new decoder for each call, because reading and seeking move a stream's position.
boost::intrusive_ptr<IStreamVideo> eightSeconds()
{
    return Zanvel::Proc::DecodingStreamVideo::Open(TestMedia::Get().eightSeconds, 0);
}

// The request comes first and DoSeek() carries it out; then one frame or block is read. The result
// is an empty pointer if the position is at or past the end.
template <class Stream>
auto readAt(Stream& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    return stream.Read();
}

struct FrameSeen
{
    long long time;
    long long duration;
    // The number drawn into the picture, independent of `time`.
    int counter;
};

// Reads until the empty pointer, so the stream is left at its end.
std::vector<FrameSeen> readAll(IStreamVideo& stream)
{
    std::vector<FrameSeen> frames;
    while (boost::intrusive_ptr<IDataVideo> frame = stream.Read())
        frames.push_back({frame->GetTime(), frame->GetDuration(), FrameCounterOf(*frame)});
    return frames;
}

TEST(TimeWindow, CutsTwoToFiveSecondsIntoAStreamOfThreeSecondsFromZero)
{
    boost::intrusive_ptr<IStreamVideo> cut = window(0, kDay, 2000000, 5000000)->Apply(eightSeconds());
    EXPECT_EQ(cut->GetDuration(), 3000000);
    EXPECT_EQ(cut->GetPosition(), 0);
    EXPECT_EQ(cut->GetFormatCodec()->GetFrameInfo().width, 320u);

    // At 25 fps the second 2.0 is source frame 50, and 3 s hold 75 frames, numbers 50 to 124, with
    // times starting again from 0.
    std::vector<FrameSeen> const frames = readAll(*cut);
    ASSERT_EQ(frames.size(), 75u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].time, static_cast<long long>(i) * kFrameDuration) << i;
        EXPECT_EQ(frames[i].duration, kFrameDuration) << i;
        EXPECT_EQ(frames[i].counter, 50 + static_cast<int>(i)) << i;
    }
    EXPECT_EQ(cut->GetPosition(), 3000000);
}

TEST(TimeWindow, SeeksMapOntoTheSourceAndStayInsideThePart)
{
    boost::intrusive_ptr<IStreamVideo> cut = window(0, kDay, 2000000, 5000000)->Apply(eightSeconds());
    struct Case
    {
        long long seek;
        long long time; // of the first frame read
        int counter;
    };
    // 1010000 maps to 3.01 s in the source, inside frame 75, which starts at 1000000 on the output
    // clock. 2990000 maps to 4.99 s, inside frame 124, which starts at 4.96 s and so at 2960000.
    // -500000 would map to 1.5 s, before the part, and is held to its first frame.
    for (Case const& c : {Case{1000000, 1000000, 75}, Case{1010000, 1000000, 75}, Case{2990000, 2960000, 124},
                          Case{-500000, 0, 50}, Case{0, 0, 50}}) {
        boost::intrusive_ptr<IDataVideo> const frame = readAt(*cut, c.seek);
        ASSERT_TRUE(frame) << c.seek;
        EXPECT_EQ(frame->GetTime(), c.time) << c.seek;
        EXPECT_EQ(FrameCounterOf(*frame), c.counter) << c.seek;
    }
    // The end is exclusive: the source has a frame at 5.0 s, but it no longer belongs to the part.
    EXPECT_FALSE(readAt(*cut, 3000000)) << "the end of the part";
    EXPECT_FALSE(readAt(*cut, 7000000)) << "beyond it";
}

TEST(TimeWindow, PlacesThePartAtTheOutputWindowAndEndsItWithTheShorterWindowOrTheSource)
{
    // The output window lasts 0.5 s and the input window 3 s, so the shorter one ends the part.
    // 500000 / 40000 = 12.5 frames: twelve whole ones and a thirteenth from 1480000 that lasts
    // 20000.
    std::vector<FrameSeen> const late = readAll(*window(1000000, 1500000, 2000000, 5000000)->Apply(eightSeconds()));
    ASSERT_EQ(late.size(), 13u);
    EXPECT_EQ(late.front().time, 1000000);
    EXPECT_EQ(late.front().counter, 50);
    EXPECT_EQ(late.back().time + late.back().duration, 1500000);
    EXPECT_EQ(late.back().duration, kFrameDuration / 2) << "cut at the window's end";

    // The source ends at 8 s, so 1 s is left of the 13 s asked for: frames 175 to 199.
    boost::intrusive_ptr<IStreamVideo> pastTheEnd = window(0, kDay, 7000000, 20000000)->Apply(eightSeconds());
    EXPECT_EQ(pastTheEnd->GetDuration(), 1000000);
    std::vector<FrameSeen> const tail = readAll(*pastTheEnd);
    ASSERT_EQ(tail.size(), 25u);
    EXPECT_EQ(tail.front().counter, 175);
    EXPECT_EQ(tail.back().counter, 199);
}

TEST(TimeWindow, KeepsTheFrameRateFilterOnItsClock)
{
    Zanvel::Proc::SettingsFilterFrameRate rate;
    rate.SetFrameRate(boost::rational<long long>(50, 1));
    boost::intrusive_ptr<IStreamVideo> doubled = Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateVideoFilter(
        window(0, kDay, 2000000, 5000000)->Apply(eightSeconds()), rate, ImplNames::DEFAULT);
    std::vector<FrameSeen> const frames = readAll(*doubled);
    ASSERT_EQ(frames.size(), 150u);
    // At 50 fps a frame lasts 20000, and each source frame is shown twice: k = 0 and 1 show 50, k
    // = 2 and 3 show 51.
    for (std::size_t k = 0; k < frames.size(); ++k) {
        EXPECT_EQ(frames[k].time, static_cast<long long>(k) * 20000) << k;
        EXPECT_EQ(frames[k].counter, 50 + static_cast<int>(k / 2)) << k;
    }
    // The stream stands at its end here, so this seek also goes backwards through both filters.
    boost::intrusive_ptr<IDataVideo> const afterSeek = readAt(*doubled, 1000000);
    ASSERT_TRUE(afterSeek);
    EXPECT_EQ(FrameCounterOf(*afterSeek), 75);
}

// Channel 0 of every block, and where the blocks lay.
struct Sound
{
    std::vector<std::int16_t> samples;
    // -1 means that no block has been read yet.
    long long firstTime = -1;
    // The end of the latest block, where the next one has to start.
    long long end = 0;
    // Turns false at the first gap or overlap and stays so.
    bool joined = true;
};

Sound listen(IStreamAudio& stream)
{
    Sound sound;
    while (boost::intrusive_ptr<IDataAudio> block = stream.Read()) {
        // One microsecond of slack, because a sample at 44.1 kHz lasts about 22.68 microseconds
        // and block times are whole numbers.
        if (sound.firstTime < 0)
            sound.firstTime = block->GetTime();
        else if (std::llabs(block->GetTime() - sound.end) > 1)
            sound.joined = false;
        sound.end = block->GetTime() + block->GetDuration();
        // Two 16-bit values a sample: the stream must be stereo s16, as the WAV file is.
        std::vector<std::int16_t> interleaved(static_cast<std::size_t>(block->GetSampleCount()) * 2);
        std::memcpy(interleaved.data(), block->GetBuffer()->GetData(), interleaved.size() * sizeof(std::int16_t));
        for (std::size_t i = 0; i < interleaved.size(); i += 2)
            sound.samples.push_back(interleaved[i]);
    }
    return sound;
}

// The samples at which a click starts: loud after quiet.
std::vector<std::size_t> clickOnsets(std::vector<std::int16_t> const& samples)
{
    std::vector<std::size_t> onsets;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The value is widened to int first, so even -32768 has an absolute value.
        bool const loud = std::abs(samples[i]) > 16000;
        // A run of loud samples counts once, at its first. The test for i == 0 keeps samples[i -
        // 1] inside the vector.
        if (loud && (i == 0 || std::abs(samples[i - 1]) <= 16000))
            onsets.push_back(i);
    }
    return onsets;
}

TEST(TimeWindow, CutsAudioOnTheSamplesOfTheInputWindow)
{
    boost::intrusive_ptr<IStreamAudio> cut =
        window(0, kDay, 750000, 2250000)->Apply(Zanvel::Proc::DecodingStreamAudio::Open(TestMedia::Get().wav, 0));
    EXPECT_EQ(cut->GetDuration(), 1500000);
    EXPECT_EQ(cut->GetFormatCodec()->GetSampleInfo().sampleRate, kWavRate);

    Sound const sound = listen(*cut);
    EXPECT_EQ(sound.firstTime, 0);
    EXPECT_TRUE(sound.joined);
    // 1.5 s * 44100 = 66150 samples. The part starts at 0.75 s, so the click at 1.0 s falls 0.25 s
    // in, at sample 11025.
    EXPECT_EQ(sound.samples.size(), 66150u);
    EXPECT_NEAR(sound.end, 1500000, 1);
    // The source clicks at 1.0, 1.5 and 2.0 s.
    EXPECT_EQ(clickOnsets(sound.samples), (std::vector<std::size_t>{11025, 33075, 55125}));

    // Seeks to 1.25 s in the source. The click at 1.0 s is now behind, and the one at 1.5 s is
    // again 11025 samples ahead.
    cut->RequestSeek(500000, nullptr);
    cut->DoSeek();
    Sound const later = listen(*cut);
    EXPECT_EQ(later.firstTime, 500000);
    EXPECT_EQ(clickOnsets(later.samples), (std::vector<std::size_t>{11025, 33075}));
}

TEST(TimeWindow, RefusesWindowsItCannotShow)
{
    boost::intrusive_ptr<ITimeWindow> unset =
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateTimeWindow(ImplNames::DEFAULT);
    EXPECT_THROW(unset->Apply(eightSeconds()), FilterException) << "no windows yet";
    // Setting one window is not enough: Apply() needs both.
    unset->SetInputWindow(0, 1000);
    EXPECT_THROW(unset->Apply(eightSeconds()), FilterException) << "no output window yet";

    // The setters refuse a negative start, an empty window and a reversed one at once, before any
    // stream is involved.
    EXPECT_THROW(unset->SetInputWindow(-1, 1000), FilterException);
    EXPECT_THROW(unset->SetOutputWindow(1000, 1000), FilterException);
    EXPECT_THROW(unset->SetOutputWindow(2000, 1000), FilterException);
    EXPECT_THROW(window(0, kDay, 0, 1000)->Apply(boost::intrusive_ptr<IStreamVideo>()), FilterException);
    EXPECT_THROW(Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateTimeWindow("metal"), FilterException);
}

} // namespace
