/*
 * Checks the audio map and the audio mixer by comparing the samples they deliver with values
 * worked out by hand. Tones made in memory are placed on a map at chosen start times, the map is
 * read to its end or from a seek, and the result is checked sample by sample or at telling points.
 * Constant levels are used where a sum or a fade has to be read off directly, sines where the
 * exact position matters. The handles that placing returns must be kept, since letting one go
 * takes its piece or effect off the map.
 */
#include "MapTestStreams.h"

#include "Zanvel/Proc/AudioMixer.h"
#include "Zanvel/Proc/EffectAudioCrossfade.h"
#include "Zanvel/Proc/EffectAudioMixer.h"
#include "Zanvel/Proc/EffectImageBlender.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SmartMapAudio.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Zanvel::Conf::SampleInfo;
using Zanvel::Proc::FilterException;
using Zanvel::Proc::IDataAudio;
using Zanvel::Proc::IMappedStreamAudio;
using Zanvel::Proc::IStreamAudio;
using Zanvel::Proc::SmartMapAudio;

// The same format as ToneStream delivers, so pieces need no conversion and samples can be compared
// almost exactly.
SampleInfo const kFloatMono = SampleInfo().Init(Zanvel::Conf::SAMPLE_FMT_FLT, kSampleRate, Zanvel::Conf::CH_LAYOUT_MONO);

double constexpr kTolerance = 1e-6;

// Places the stream first and then moves the piece to `start`. The caller has to hold the returned
// handle, or the piece is gone again.
boost::intrusive_ptr<IMappedStreamAudio> place(SmartMapAudio& map, boost::intrusive_ptr<IStreamAudio> const& stream,
                                               long long start)
{
    boost::intrusive_ptr<IMappedStreamAudio> piece = map.PlaceStream(stream);
    piece->SetStart(start);
    return piece;
}

// Turns microseconds into a sample index, rounding down. It multiplies before dividing to keep the
// precision: 300 ms gives 300000 * 48000 / 1000000 = 14400.
std::size_t sampleAt(long long time)
{
    return static_cast<std::size_t>(time * kSampleRate / 1000000);
}

class SmartMapAudioTest : public ::testing::Test
{
protected:
    // The map already exists here, as member initialisers run before the constructor's body.
    SmartMapAudioTest() { map->SetOutputSampleInfo(kFloatMono); }

    boost::intrusive_ptr<SmartMapAudio> map = SmartMapAudio::Create();
};

TEST_F(SmartMapAudioTest, AddsUpTheTonesThatCoverATime)
{
    std::vector<float> const low = Tone(0.25, 440, 1.0);
    std::vector<float> const high = Tone(0.25, 660, 1.0);
    auto first = place(*map, ToneStream(0.25, 440, 1.0), 0);
    // Blocks of 441 samples against 1000 in the first tone keep the inputs' block borders apart,
    // so the map has to join partly used blocks.
    auto second = place(*map, ToneStream(0.25, 660, 1.0, 441), 500 * kMs);
    EXPECT_EQ(map->GetDuration(), 1500 * kMs);

    Sound const sound = ReadSound(*map);
    EXPECT_EQ(sound.firstTime, 0);
    ASSERT_EQ(sound.samples.size(), sampleAt(1500 * kMs));
    std::size_t const offset = sampleAt(500 * kMs);
    // The low tone sounds alone up to sample 24000, both up to 48000, and the high one alone up to
    // 72000. Two amplitudes of 0.25 reach at most 0.5, so clipping plays no part.
    for (std::size_t index = 0; index < sound.samples.size(); ++index) {
        double expected = 0.0;
        if (index < low.size())
            expected += low[index];
        if (index >= offset)
            expected += high[index - offset];
        ASSERT_NEAR(sound.samples[index], expected, kTolerance) << "sample " << index;
    }
}

TEST_F(SmartMapAudioTest, ClipsASumBeyondFullScale)
{
    // Two levels of 0.75 add up to 1.5, which has to come out as exactly 1.
    auto first = place(*map, ToneStream(0.75, 0, 0.1), 0);
    auto second = place(*map, ToneStream(0.75, 0, 0.1), 0);
    Sound const sound = ReadSound(*map);
    ASSERT_FALSE(sound.samples.empty());
    for (float const sample : sound.samples)
        ASSERT_EQ(sample, 1.0f);
}

TEST_F(SmartMapAudioTest, GapsAreSilentAndBlocksEndWherePiecesBegin)
{
    auto late = place(*map, ToneStream(0.5, 0, 0.5), 300 * kMs);
    std::vector<long long> blockEnds;
    while (boost::intrusive_ptr<IDataAudio> block = map->Read())
        blockEnds.push_back(block->GetTime() + block->GetDuration());
    // A block that ran across 300 ms would mix silence and sound, so one must end exactly there.
    EXPECT_NE(std::find(blockEnds.begin(), blockEnds.end(), 300 * kMs), blockEnds.end());

    // The loop above read the map to its end, so the sound has to be read again from the start.
    Seek(*map, 0);
    Sound const sound = ReadSound(*map);
    ASSERT_EQ(sound.samples.size(), sampleAt(800 * kMs));
    // Sample 14399 is the last silent one and 14400 the first of the piece, with no ramp between
    // them.
    EXPECT_EQ(sound.samples[sampleAt(300 * kMs) - 1], 0.0f);
    EXPECT_EQ(sound.samples[sampleAt(300 * kMs)], 0.5f);
}

TEST_F(SmartMapAudioTest, ReleasesAPieceOnceReadPastAndReadsItAgainAfterASeekBack)
{
    // The two pieces differ in level, 0.5 and 0.25, so a sample tells which of them it came from.
    boost::intrusive_ptr<ReleaseCounter<IStreamAudio>> early(new ReleaseCounter<IStreamAudio>(ToneStream(0.5, 0, 0.3)));
    boost::intrusive_ptr<ReleaseCounter<IStreamAudio>> late(new ReleaseCounter<IStreamAudio>(ToneStream(0.25, 0, 0.3)));
    auto earlyPiece = place(*map, early, 0);
    auto latePiece = place(*map, late, 300 * kMs);

    Seek(*map, 0);
    // Stops inside the late piece, which runs from 300 to 600 ms, when the early one has been
    // passed.
    while (map->GetPosition() < 400 * kMs)
        ASSERT_TRUE(map->Read());
    EXPECT_EQ(early->releases, 1) << "the early piece lies behind the read position";
    EXPECT_EQ(late->releases, 0) << "the late piece is being read";
    while (map->Read()) {
    }
    EXPECT_EQ(late->releases, 1);

    Seek(*map, 100 * kMs);
    boost::intrusive_ptr<IDataAudio> const block = map->Read();
    ASSERT_TRUE(block);
    float sample;
    std::memcpy(&sample, block->GetBuffer()->GetData(), sizeof sample);
    EXPECT_EQ(sample, 0.5f) << "a seek back reads the released piece again";
}

TEST_F(SmartMapAudioTest, SeekThenReadStartsAtThatTime)
{
    std::vector<float> const tone = Tone(0.5, 440, 1.0);
    auto piece = place(*map, ToneStream(0.5, 440, 1.0), 200 * kMs);
    // The times run backwards, so the second and third seeks return to sound already passed. The
    // last one lies one microsecond after a sample's time.
    for (long long const time : {950 * kMs, 300 * kMs, 200 * kMs + 1}) {
        Seek(*map, time);
        boost::intrusive_ptr<IDataAudio> block = map->Read();
        ASSERT_TRUE(block);
        // Rounds up to the first sample not before the time: 200001 us gives 9601, whose own time
        // is 200020 us. The piece starts at sample 9600, so this is its tone[1].
        std::size_t const first = static_cast<std::size_t>((time * kSampleRate + 999999) / 1000000);
        EXPECT_EQ(block->GetTime(), static_cast<long long>(first) * 1000000 / kSampleRate) << time;
        float sample;
        std::memcpy(&sample, block->GetBuffer()->GetData(), sizeof sample);
        EXPECT_NEAR(sample, tone[first - sampleAt(200 * kMs)], kTolerance) << time;
    }
}

TEST_F(SmartMapAudioTest, CrossfadeFadesTheEarlierPieceOutAndTheLaterIn)
{
    auto outgoing = place(*map, ToneStream(0.8, 0, 1.0), 0);
    auto incoming = place(*map, ToneStream(0.4, 0, 1.0), 500 * kMs);
    boost::intrusive_ptr<Zanvel::Proc::EffectAudioCrossfade> crossfade = new Zanvel::Proc::EffectAudioCrossfade;
    crossfade->SetSettings(Zanvel::Proc::SettingsEffectAudioCrossfade());
    crossfade->SetTimeInterval(0, 1000000, &Zanvel::Proc::TimeToProgress::Linear);
    // The fade fills the overlap from 500 to 1000 ms, with a level of 0.8 * (1 - p) + 0.4 * p at
    // progress p. At 625 ms p is 0.25, which gives 0.6 + 0.1 = 0.7.
    auto placed = map->PlaceEffect(crossfade, 500 * kMs, 1000 * kMs);

    Sound const sound = ReadSound(*map);
    ASSERT_EQ(sound.samples.size(), sampleAt(1500 * kMs));
    EXPECT_NEAR(sound.samples[sampleAt(499 * kMs)], 0.8, kTolerance) << "before the overlap";
    EXPECT_NEAR(sound.samples[sampleAt(500 * kMs)], 0.8, kTolerance) << "progress 0";
    EXPECT_NEAR(sound.samples[sampleAt(625 * kMs)], 0.7, kTolerance) << "a quarter in";
    EXPECT_NEAR(sound.samples[sampleAt(750 * kMs)], 0.6, kTolerance) << "half way";
    EXPECT_NEAR(sound.samples[sampleAt(875 * kMs)], 0.5, kTolerance) << "three quarters in";
    EXPECT_NEAR(sound.samples[sampleAt(1000 * kMs)], 0.4, kTolerance) << "the later piece alone";
    // The level falls by 0.4 over 24000 samples. If a whole block shared one progress,
    // neighbouring samples would be equal and the strict comparison would fail.
    for (std::size_t index = sampleAt(500 * kMs) + 1; index < sampleAt(1000 * kMs); ++index)
        ASSERT_LT(sound.samples[index], sound.samples[index - 1]) << "every sample has its own progress";

    // Dropping the handle removes the effect from the map while both pieces stay.
    placed.reset();
    Seek(*map, 750 * kMs);
    Sound const summed = ReadSound(*map);
    // 0.8 + 0.4 = 1.2 is clipped to full scale, hence 1.
    EXPECT_NEAR(summed.samples.front(), 1.0, kTolerance) << "without the crossfade the overlap is added up";
}

TEST_F(SmartMapAudioTest, MixingEffectAddsUpOverItsWindow)
{
    auto first = place(*map, ToneStream(0.3, 0, 1.0), 0);
    auto second = place(*map, ToneStream(0.2, 0, 1.0), 0);
    // The effect gives the same sum as the map does without one, here 0.3 + 0.2 at the first and
    // the last sample.
    auto mixing = map->PlaceEffect(new Zanvel::Proc::EffectAudioMixer, 0, 1000 * kMs);
    Sound const sound = ReadSound(*map);
    ASSERT_FALSE(sound.samples.empty());
    EXPECT_NEAR(sound.samples.front(), 0.5, kTolerance);
    EXPECT_NEAR(sound.samples.back(), 0.5, kTolerance);
}

TEST_F(SmartMapAudioTest, ConvertsPiecesToTheOutputFormat)
{
    // Replaces the format set by the fixture. Half the rate and another sample type force both
    // conversions on the piece.
    map->SetOutputSampleInfo(SampleInfo().Init(Zanvel::Conf::SAMPLE_FMT_S16, 24000, Zanvel::Conf::CH_LAYOUT_MONO));
    auto piece = place(*map, ToneStream(0.5, 0, 0.2), 0);
    EXPECT_EQ(map->GetFormatCodec()->GetSampleInfo().sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
    boost::intrusive_ptr<IDataAudio> block = map->Read();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetSampleInfo().sampleRate, 24000);
    EXPECT_EQ(block->GetSampleInfo().sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
    // The piece makes 0.2 * 24000 = 4800 samples in the new format, and the block's length is
    // counted in those.
    EXPECT_EQ(block->GetSampleCount(), SmartMapAudio::kBlockSamples);
    std::int16_t sample;
    // Looks well inside the block, as a resampler can distort the first samples, where the sound
    // sets in. The offset is in bytes, so the index is multiplied by the sample's size.
    std::memcpy(&sample, block->GetBuffer()->GetData() + 500 * sizeof sample, sizeof sample);
    // 0.5 of full scale in 16 bits is 0.5 * 32768 = 16384; the 2 leaves room for rounding in the
    // conversion.
    EXPECT_NEAR(sample, 16384, 2);
}

// Uses no fixture, because the fixture would set an output format.
TEST(SmartMapAudio, WithoutAnOutputFormatDeliversThatOfTheFirstPiece)
{
    boost::intrusive_ptr<SmartMapAudio> map = SmartMapAudio::Create();
    EXPECT_EQ(map->GetDuration(), 0);
    // An empty map is at its end at once: the read gives null and does not throw.
    EXPECT_FALSE(map->Read());
    auto piece = place(*map, ToneStream(0.5, 0, 0.2), 0);
    EXPECT_EQ(map->GetFormatCodec()->GetSampleInfo().sampleRate, kSampleRate);
    boost::intrusive_ptr<IDataAudio> block = map->Read();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetSampleInfo().sampleFormat, Zanvel::Conf::SAMPLE_FMT_FLT);
    piece.reset();
    EXPECT_EQ(map->GetDuration(), 0) << "releasing the handle empties the map";
}

TEST(SmartMapAudio, RefusesWhatItCannotDeliverOrPlace)
{
    boost::intrusive_ptr<SmartMapAudio> map = SmartMapAudio::Create();
    EXPECT_THROW(map->SetOutputSampleInfo(SampleInfo().Init(Zanvel::Conf::SAMPLE_FMT_FLTP, 48000,
                                                            Zanvel::Conf::CH_LAYOUT_STEREO)),
                 FilterException);
    // 16-bit samples are accepted elsewhere, so here it is the sample rate of 0 that is refused.
    EXPECT_THROW(map->SetOutputSampleInfo(SampleInfo().Init(Zanvel::Conf::SAMPLE_FMT_S16, 0,
                                                            Zanvel::Conf::CH_LAYOUT_STEREO)),
                 FilterException);
    EXPECT_THROW(map->PlaceStream(nullptr), FilterException);
    EXPECT_THROW(map->PlaceEffect(new Zanvel::Proc::EffectImageBlender, 0, 10), FilterException)
        << "a video effect cannot mix sound";
}

TEST(AudioMixer, AddsItsInputsAtTheirVolumes)
{
    boost::intrusive_ptr<Zanvel::Proc::AudioMixer> mixer = Zanvel::Proc::AudioMixer::Create();
    mixer->AddInput(ToneStream(0.25, 440, 1.0), 100);
    // Volumes are percentages: 50 turns the level of 0.5 into 0.25, while 100 leaves the tone as
    // it is.
    mixer->AddInput(ToneStream(0.5, 0, 0.5), 50);
    EXPECT_EQ(mixer->GetDuration(), 1000 * kMs) << "as long as the longest input";
    EXPECT_EQ(mixer->GetFormatCodec()->GetSampleInfo().sampleFormat, Zanvel::Conf::SAMPLE_FMT_FLT);

    std::vector<float> const tone = Tone(0.25, 440, 1.0);
    Sound const sound = ReadSound(*mixer);
    ASSERT_EQ(sound.samples.size(), tone.size());
    for (std::size_t index = 0; index < tone.size(); ++index) {
        // The shorter input ends at sample 24000; from there on the tone goes on alone, at an
        // unchanged level.
        double const expected = tone[index] + (index < sampleAt(500 * kMs) ? 0.25 : 0.0);
        ASSERT_NEAR(sound.samples[index], expected, kTolerance) << "sample " << index;
    }
    EXPECT_THROW(mixer->AddInput(nullptr, 100), FilterException);
    // A negative volume is refused even though the stream itself is valid.
    EXPECT_THROW(mixer->AddInput(ToneStream(0.5, 0, 0.5), -1), FilterException);
}

} // namespace
