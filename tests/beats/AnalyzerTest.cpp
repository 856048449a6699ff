/*
 * Checks the analyzer's life as a background run: starting, pausing, stopping, failing, running
 * again and being released, together with the events it sends. The signals are made in memory and
 * a recorder keeps the events as texts in their order. Start returns while the run goes on, and
 * Beats waits for its end, so the tests call Beats before they look at final events or states.
 * Where a run must be caught halfway, it is paused before it is started.
 */
#include "Analyzer.h"
#include "Zanvel/Core/CoreManager.h"

#include "EventRecorder.h"
#include "MemoryAudioStream.h"

#include "Zanvel/Proc/ProcException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using Zanvel::Proc::BeatDetection::Analyzer;
using Beats = std::map<long long, double>;

namespace {

// How a run without an exception ends, whether it got through the stream or was stopped.
std::vector<std::string> const kNormalEnd{"OnProgress(100,0,0,0,0)", "OnStop"};

boost::intrusive_ptr<Analyzer> analyzerOn(std::vector<float> signal, MemoryAudioStream::Format const& format = {})
{
    return new Analyzer(new MemoryAudioStream(std::move(signal), format),
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory());
}

// At 120 clicks a minute they lie half a second apart, the first at 0.5 s.
std::vector<float> clickTrack(double seconds)
{
    std::vector<float> signal = Silence(44100, seconds);
    AddClicks(signal, 44100, ClickTimes(120, 0.5, seconds));
    return signal;
}

std::vector<std::string> withoutProgress(std::vector<std::string> const& events)
{
    std::vector<std::string> kept;
    for (std::string const& event : events) {
        // rfind with position 0 tests only the beginning of the text. Progress on the way depends
        // on the number of blocks and is dropped, but the final 100 is kept because its place
        // before OnStop matters.
        if (event.rfind("OnProgress", 0) != 0 || event == kNormalEnd[0])
            kept.push_back(event);
    }
    return kept;
}

} // namespace

TEST(Analyzer, EmptyStreamStartsAndStopsWithFullProgress)
{
    // Declared before the analyzer and so destroyed after it: the handler has to outlive every
    // event of the run.
    EventRecorder events;
    boost::intrusive_ptr<Analyzer> const analyzer = analyzerOn({});
    // Set before the start, as OnStart could otherwise pass unrecorded.
    analyzer->SetEventsHandler(&events);
    analyzer->Start();
    EXPECT_TRUE(analyzer->Beats().empty());
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"OnStart", "OnProgress(100,0,0,0,0)", "OnStop"}));
}

TEST(Analyzer, SilenceHasNoBeats)
{
    boost::intrusive_ptr<Analyzer> const analyzer = analyzerOn(Silence(44100, 3.0));
    analyzer->Start();
    EXPECT_TRUE(analyzer->Beats().empty());
}

TEST(Analyzer, SecondStartWhileRunningThrowsAndTheFirstRunCompletes)
{
    boost::intrusive_ptr<Analyzer> const reference = analyzerOn(clickTrack(4.0));
    reference->Start();
    Beats const expected = reference->Beats();
    // Two empty maps would also be equal, so the comparison below needs beats to mean anything.
    ASSERT_FALSE(expected.empty());

    EventRecorder events;
    boost::intrusive_ptr<Analyzer> const analyzer = analyzerOn(clickTrack(4.0));
    analyzer->SetEventsHandler(&events);
    // Paused, the run waits at its first block, so it is surely still running.
    analyzer->Pause();
    analyzer->Start();
    events.WaitFor("OnStart");
    try {
        analyzer->Start();
        FAIL() << "the second start was accepted";
    } catch (Zanvel::Proc::ProcException const& error) {
        EXPECT_EQ(error.description(), "Thread is started already.");
    }
    analyzer->Resume();
    // The run that refused a second start still finds the same beats as one left alone.
    EXPECT_EQ(analyzer->Beats(), expected);
    EXPECT_EQ(withoutProgress(events.Events()),
              (std::vector<std::string>{"OnPause", "OnStart", "OnResume", "OnProgress(100,0,0,0,0)", "OnStop"}));
}

TEST(Analyzer, PauseThenStopEndsTheRunWithAnEmptyMap)
{
    EventRecorder events;
    boost::intrusive_ptr<Analyzer> const analyzer = analyzerOn(clickTrack(4.0));
    analyzer->SetEventsHandler(&events);
    analyzer->Pause();
    analyzer->Start();
    events.WaitFor("OnStart");
    // Stopped without Resume: a paused run has to wake up and end by itself.
    analyzer->Stop();
    EXPECT_TRUE(analyzer->Beats().empty());
    EXPECT_FALSE(analyzer->IsRunning());
    // The final 100 comes after a stop too, so it tells that the run is over, not that the whole
    // stream was read.
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"OnPause", "OnStart", "OnProgress(100,0,0,0,0)", "OnStop"}));
}

TEST(Analyzer, ASecondRunRewindsTheStreamAndGivesTheSameBeats)
{
    // The analyzer holds the stream; this plain pointer only reads the block count and is good as
    // long as the analyzer lives.
    auto* stream = new MemoryAudioStream(clickTrack(4.0), {});
    boost::intrusive_ptr<Analyzer> const analyzer = new Analyzer(stream,
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory());
    analyzer->Start();
    Beats const first = analyzer->Beats();
    int const blocksOfOneRun = stream->BlocksRead();
    analyzer->Start();
    EXPECT_EQ(analyzer->Beats(), first);
    // Twice the blocks show that the second run read the stream again from its start and did not
    // hand out the first map.
    EXPECT_EQ(stream->BlocksRead(), 2 * blocksOfOneRun);
    EXPECT_FALSE(first.empty());
}

TEST(Analyzer, BeatTimesDoNotDriftFromBlockToBlock)
{
    // Clicks every 0.5 s start on a hop boundary (every 50 hops at 44.1 kHz); each weighs most
    // in the frame after the one it enters, so each beat lies one hop, 10 ms, after its click,
    // also after six blocks of 9.288 s.
    std::vector<float> signal = Silence(44100, 60.0);
    std::vector<double> const clicks = ClickTimes(120, 0.5, 59.5);
    AddClicks(signal, 44100, clicks);
    boost::intrusive_ptr<Analyzer> const analyzer = analyzerOn(signal);
    analyzer->Start();
    std::map<long long, double> const beats = analyzer->Beats();
    // The loop below moves through beats and clicks in step, so unequal counts would pair the
    // wrong ones or run past the end.
    ASSERT_EQ(beats.size(), clicks.size());
    auto beat = beats.begin();
    for (double const click : clicks) {
        long long const offset = (beat++)->first - std::llround(click * 1e6);
        // A click at 500000 us has its beat at 510000, or at 509999 where the conversion to whole
        // microseconds loses one.
        EXPECT_TRUE(offset == 10000 || offset == 9999) << "click at " << click << " s, beat " << offset << " us later";
    }
}

TEST(Analyzer, KeepsNeitherProgressNorPosition)
{
    boost::intrusive_ptr<Analyzer> const analyzer = analyzerOn(clickTrack(2.0));
    auto const check = [&analyzer](char const* state) {
        // -1 and the smallest long long stand for "not known", and they stay the same before,
        // during and after a run.
        EXPECT_EQ(analyzer->GetProgress(), -1) << state;
        EXPECT_EQ(analyzer->GetPosition(), std::numeric_limits<long long>::min()) << state;
    };
    check("idle");
    analyzer->Pause();
    analyzer->Start();
    check("paused");
    analyzer->Resume();
    // Called only to wait for the end of the run; the map is not needed.
    analyzer->Beats();
    check("ended");
}

TEST(Analyzer, StillRunningInsideTheLastEvent)
{
    EventRecorder events;
    boost::intrusive_ptr<Analyzer> const analyzer = analyzerOn(Silence(44100, 1.0));
    bool runningInOnStop = false;
    // Runs within the analyzer's own event. The flag is read only after Beats() has returned, when
    // the event is over.
    events.onStop = [&] { runningInOnStop = analyzer->IsRunning(); };
    analyzer->SetEventsHandler(&events);
    analyzer->Start();
    analyzer->Beats();
    EXPECT_TRUE(runningInOnStop);
    EXPECT_FALSE(analyzer->IsRunning());
}

TEST(Analyzer, ProgressCountsWholeBlocksOnly)
{
    // 20 s in blocks of 9.288 s: the estimate counts 2 blocks while 3 arrive.
    EventRecorder longEvents;
    boost::intrusive_ptr<Analyzer> const longRun = analyzerOn(Silence(44100, 20.0));
    longRun->SetEventsHandler(&longEvents);
    longRun->Start();
    longRun->Beats();
    std::vector<int> const percentages = longEvents.Percentages();
    ASSERT_GE(percentages.size(), 3u);
    EXPECT_EQ(percentages.back(), 100);
    // With two blocks expected, the third takes the progress past 100 before the final event sets
    // it to exactly 100.
    EXPECT_GT(percentages[percentages.size() - 2], 100);
    // The final 100 is left out, as it falls back from the higher value before it.
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end() - 1));

    // Shorter than one block: only the final 100.
    EventRecorder shortEvents;
    boost::intrusive_ptr<Analyzer> const shortRun = analyzerOn(Silence(44100, 9.0));
    shortRun->SetEventsHandler(&shortEvents);
    shortRun->Start();
    shortRun->Beats();
    EXPECT_EQ(shortEvents.Percentages(), std::vector<int>{100});
}

TEST(Analyzer, SampleRatesWithoutASamplePerHopFailThroughTheHandler)
{
    // A hop lasts 10 ms, a hundredth of the rate: 49 Hz gives 0.49 samples for a hop, 20 Hz gives
    // 0.2 and 0 none.
    for (int const rate : {20, 49, 0}) {
        EventRecorder events;
        MemoryAudioStream::Format format;
        format.sampleRate = rate;
        boost::intrusive_ptr<Analyzer> const analyzer = analyzerOn(std::vector<float>(100, 0.5f), format);
        analyzer->SetEventsHandler(&events);
        analyzer->Start();
        EXPECT_TRUE(analyzer->Beats().empty()) << rate;
        std::vector<std::string> const recorded = events.Events();
        // The exception takes the place of both the final progress and OnStop, so a handler has to
        // treat it as an end of its own.
        ASSERT_EQ(recorded.size(), 2u) << rate;
        EXPECT_EQ(recorded[0], "OnStart");
        EXPECT_EQ(recorded[1].rfind("OnException: ", 0), 0u) << recorded[1];
    }
}

TEST(Analyzer, ReleasingAPausedRunStopsIt)
{
    EventRecorder events;
    {
        // This is the only reference, so the end of the block releases the analyzer while its run
        // is still paused.
        boost::intrusive_ptr<Analyzer> const analyzer = analyzerOn(clickTrack(4.0));
        analyzer->SetEventsHandler(&events);
        analyzer->Pause();
        analyzer->Start();
    }
    // Read without any wait: the release itself returns only after OnStop has been sent.
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"OnPause", "OnStart", "OnProgress(100,0,0,0,0)", "OnStop"}));
}
