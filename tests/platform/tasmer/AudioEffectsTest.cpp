/*
 * Runs the test sound through the volume filter and the audio fade and compares the result, sample
 * by sample, with values worked out here from the untouched sound. Two streams are opened on the
 * same sound, one changed and one not, and read in step block by block. Helpers build the streams
 * through the factories of CoreManager and copy blocks into vectors. The remaining tests cover
 * blocks passed on unchanged and the settings, intervals and classes that must be refused with a
 * FilterException.
 */
#include "TestMedia.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsEffectAudioFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsEffectVideoFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsFilterAudioVolume.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Zanvel::Conf::SampleFormats;
using Zanvel::Proc::FilterException;
using Zanvel::Proc::IDataAudio;
using Zanvel::Proc::IEffectAudio;
using Zanvel::Proc::IFilterEffectAudio;
using Zanvel::Proc::IStreamAudio;
using Zanvel::Proc::ImplNames;

// Opens a new stream at each call. Reading advances a stream, so the two sides of a comparison
// must not share one.
boost::intrusive_ptr<IStreamAudio> wav()
{
    return Zanvel::Proc::DecodingStreamAudio::Open(TestMedia::Get().wav, 0);
}

// The test sound in another sample format.
boost::intrusive_ptr<IStreamAudio> wavAs(SampleFormats format)
{
    // Rate and channel layout are stated as 44100 Hz stereo, so that only the sample format
    // differs between the cases.
    auto converter = Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateAudioConverter(wav(), ImplNames::DEFAULT);
    converter->SetOutputSampleInfo(Zanvel::Conf::SampleInfo().Init(format, 44100, Zanvel::Conf::CH_LAYOUT_STEREO));
    return converter;
}

// Lets a FilterException from a refused factor pass to the caller, which the tests of negative and
// NaN factors rely on.
boost::intrusive_ptr<IStreamAudio> louder(boost::intrusive_ptr<IStreamAudio> const& source, double factor)
{
    Zanvel::Proc::SettingsFilterAudioVolume volume;
    volume.SetVolume(factor);
    return Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateAudioFilter(source, volume, ImplNames::DEFAULT);
}

// Copies the samples of all channels in the order they are stored. Sample must have the size and
// type of the block's format, as nothing here checks it, and the layout is taken to be
// interleaved.
template <class Sample>
std::vector<Sample> valuesOf(IDataAudio const& block)
{
    std::vector<Sample> values(static_cast<std::size_t>(block.GetSampleCount() * block.GetChannelCount()));
    std::memcpy(values.data(), block.GetBuffer()->GetData(), values.size() * sizeof(Sample));
    return values;
}

// Every sample of `loud` against the same sample of `quiet` amplified by `factor`: integers
// rounded and held at their limits, floating-point values not clipped.
template <class Sample>
void expectAmplified(IStreamAudio& quiet, IStreamAudio& loud, double factor, double middle = 0.0)
{
    // lowest() and not min(), which for floating-point types is the smallest positive number.
    double const lowest = static_cast<double>(std::numeric_limits<Sample>::lowest());
    double const highest = static_cast<double>(std::numeric_limits<Sample>::max());
    long long clipped = 0;
    long long beyondFullScale = 0;
    // Reads both streams in step and expects the filter to keep the division into blocks, their
    // times and their format.
    while (boost::intrusive_ptr<IDataAudio> before = quiet.Read()) {
        boost::intrusive_ptr<IDataAudio> const after = loud.Read();
        ASSERT_TRUE(after);
        EXPECT_EQ(after->GetTime(), before->GetTime());
        EXPECT_EQ(after->GetSampleInfo().sampleFormat, before->GetSampleInfo().sampleFormat);
        std::vector<Sample> const in = valuesOf<Sample>(*before);
        std::vector<Sample> const out = valuesOf<Sample>(*after);
        ASSERT_EQ(in.size(), out.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            // Unsigned samples have their silence at middle, and only the distance from it is
            // amplified. With 128 and a factor of 2.5, 130 becomes 133, while 200 gives 308 and
            // must be held at 255.
            double const exact = (static_cast<double>(in[i]) - middle) * factor + middle;
            if constexpr (std::is_floating_point_v<Sample>) {
                ASSERT_NEAR(out[i], exact, 1e-6);
                beyondFullScale += std::abs(out[i]) > 1.0;
            } else if (exact >= highest || exact <= lowest) {
                ASSERT_EQ(static_cast<double>(out[i]), exact >= highest ? highest : lowest) << i;
                ++clipped;
            } else {
                // Half a step allows rounding to the nearest integer and leaves ties open: for 7.5
                // both 7 and 8 pass. Cutting off the fraction would fail for 7.6.
                ASSERT_NEAR(static_cast<double>(out[i]), exact, 0.5) << i;
            }
        }
    }
    // The amplified stream must end together with the original and not add a block.
    EXPECT_FALSE(loud.Read());
    // The clicks of the test sound are at 0.9 of full scale: 2.5 times that is beyond it.
    if constexpr (std::is_floating_point_v<Sample>)
        EXPECT_GT(beyondFullScale, 0);
    else
        EXPECT_GT(clipped, 0);
}

TEST(AudioVolume, MultipliesEverySampleAndSaturatesIntegersOnly)
{
    // The streams are temporaries that live until the end of the statement, which covers the whole
    // comparison.
    expectAmplified<std::int16_t>(*wav(), *louder(wav(), 2.5), 2.5);
    expectAmplified<std::int32_t>(*wavAs(Zanvel::Conf::SAMPLE_FMT_S32), *louder(wavAs(Zanvel::Conf::SAMPLE_FMT_S32), 2.5), 2.5);
    expectAmplified<std::uint8_t>(*wavAs(Zanvel::Conf::SAMPLE_FMT_U8), *louder(wavAs(Zanvel::Conf::SAMPLE_FMT_U8), 2.5), 2.5, 128.0);
    expectAmplified<float>(*wavAs(Zanvel::Conf::SAMPLE_FMT_FLT), *louder(wavAs(Zanvel::Conf::SAMPLE_FMT_FLT), 2.5), 2.5);
    expectAmplified<double>(*wavAs(Zanvel::Conf::SAMPLE_FMT_DBL), *louder(wavAs(Zanvel::Conf::SAMPLE_FMT_DBL), 2.5), 2.5);
}

TEST(AudioVolume, ZeroSilencesOneKeepsTheBlocksAndNegativeFactorsAreRefused)
{
    boost::intrusive_ptr<IStreamAudio> silent = louder(wav(), 0.0);
    while (boost::intrusive_ptr<IDataAudio> block = silent->Read()) {
        // Signed 16-bit samples have their silence at 0, so a factor of zero must leave nothing
        // else.
        for (std::int16_t const sample : valuesOf<std::int16_t>(*block))
            ASSERT_EQ(sample, 0);
    }
    boost::intrusive_ptr<IStreamAudio> const source = wav();
    boost::intrusive_ptr<IStreamAudio> same = louder(source, 1.0);
    EXPECT_EQ(same->GetDuration(), kWavDuration);
    EXPECT_TRUE(same->Read());

    EXPECT_THROW(louder(wav(), -0.5), FilterException);
    // NaN compares false with every number, so a plain test for factors below zero would let it
    // through.
    EXPECT_THROW(louder(wav(), std::numeric_limits<double>::quiet_NaN()), FilterException);
}

boost::intrusive_ptr<IEffectAudio> audioFade()
{
    return Zanvel::Core::CoreManager::Instance()->GetEffectFactory()->CreateAudioEffect(
        Zanvel::Proc::SettingsEffectAudioFadeInFadeOut::CLASS_ID, ImplNames::DEFAULT);
}

// Puts the effect on a new stream of the test sound. A null effect must be refused by AddEffect or
// before the filter is returned, as the test of refusals expects.
boost::intrusive_ptr<IFilterEffectAudio> withEffect(boost::intrusive_ptr<IEffectAudio> const& effect)
{
    boost::intrusive_ptr<IFilterEffectAudio> filter =
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateAudioEffectFilter(wav(), ImplNames::DEFAULT);
    filter->AddEffect(effect);
    return filter;
}

// Ignores the three times it is given. The value is passed on unchecked, so a case can also supply
// one outside 0 .. 1.
Zanvel::Proc::IEffectBase::ProgressFunction constantProgress(double progress)
{
    return [progress](long long, long long, long long) { return progress; };
}

TEST(AudioFade, ScalesEachSampleByTheProgressAtItsTime)
{
    struct Case
    {
        char const* name;
        Zanvel::Proc::IEffectBase::ProgressFunction progress;
        long long start, end;
        // The gain expected at a time.
        std::function<double(long long)> gain;
    };
    // The linear case expects a gain of 0.5 at half of kWavDuration. The interval case expects
    // silence from 1000000 to 2000000 with both ends included and the untouched sound elsewhere. A
    // progress of 7 must act as 1 and not amplify.
    std::vector<Case> const cases = {
        {"silence", constantProgress(0.0), 0, kWavDuration, [](long long) { return 0.0; }},
        {"half", constantProgress(0.5), 0, kWavDuration, [](long long) { return 0.5; }},
        {"linear", &Zanvel::Proc::TimeToProgress::Linear, 0, kWavDuration,
         [](long long t) { return static_cast<double>(t) / kWavDuration; }},
        {"inside the interval only", constantProgress(0.0), 1000000, 2000000,
         [](long long t) { return t >= 1000000 && t <= 2000000 ? 0.0 : 1.0; }},
        {"held to 0 .. 1", constantProgress(7.0), 0, kWavDuration, [](long long) { return 1.0; }},
    };
    for (Case const& c : cases) {
        boost::intrusive_ptr<IEffectAudio> fade = audioFade();
        fade->SetTimeInterval(c.start, c.end, c.progress);
        boost::intrusive_ptr<IStreamAudio> faded = withEffect(fade);
        boost::intrusive_ptr<IStreamAudio> original = wav();
        while (boost::intrusive_ptr<IDataAudio> before = original->Read()) {
            boost::intrusive_ptr<IDataAudio> const after = faded->Read();
            ASSERT_TRUE(after) << c.name;
            std::vector<std::int16_t> const in = valuesOf<std::int16_t>(*before);
            std::vector<std::int16_t> const out = valuesOf<std::int16_t>(*after);
            for (std::size_t i = 0; i < in.size(); ++i) {
                // Two samples make one moment of stereo sound, so i / 2 counts the moments since
                // the start of the block. For i = 882 that is 441, or 10000 microseconds at 44100
                // Hz.
                long long const time = before->GetTime() + std::llround(static_cast<double>(i / 2) * 1e6 / 44100);
                // One step of tolerance accepts a product that is rounded as well as one that is
                // cut off.
                ASSERT_NEAR(out[i], in[i] * c.gain(time), 1.0) << c.name << " at " << time;
            }
        }
    }
}

TEST(AudioFade, WithoutAnIntervalOrAtProgressOneTheBlocksPassAsTheyAre)
{
    boost::intrusive_ptr<IEffectAudio> untimed = audioFade();
    // Settings alone give the effect no interval, so it must leave blocks alone just as it does at
    // full progress.
    untimed->SetSettings(Zanvel::Proc::SettingsEffectAudioFadeInFadeOut());
    boost::intrusive_ptr<IEffectAudio> full = audioFade();
    full->SetTimeInterval(0, kWavDuration, constantProgress(1.0));
    for (auto const& fade : {untimed, full}) {
        boost::intrusive_ptr<IDataAudio> block = wav()->Read();
        // Holds a second reference, which keeps the first block alive so that a new one could not
        // reuse its address. Apply may replace the block through the pointer it is given, and
        // equal pointers show that it neither replaced nor copied it.
        boost::intrusive_ptr<IDataAudio> const original = block;
        fade->Apply(block);
        EXPECT_EQ(block, original);
    }
}

TEST(AudioFade, RefusesOtherSettingsAndBadIntervals)
{
    boost::intrusive_ptr<IEffectAudio> fade = audioFade();
    EXPECT_THROW(fade->SetSettings(Zanvel::Proc::SettingsEffectVideoFadeInFadeOut()), FilterException);
    EXPECT_THROW(fade->SetTimeInterval(10, 5, &Zanvel::Proc::TimeToProgress::Linear), FilterException);
    // An empty function must be refused when it is set, and not only when the first block asks it
    // for a progress.
    EXPECT_THROW(fade->SetTimeInterval(0, 5, Zanvel::Proc::IEffectBase::ProgressFunction()), FilterException);
    EXPECT_THROW(withEffect(nullptr), FilterException);
}

TEST(EffectFactory, UnknownClassesFailWithTheClassNamed)
{
    auto const effects = Zanvel::Core::CoreManager::Instance()->GetEffectFactory();
    try {
        effects->CreateAudioEffect("Echo", ImplNames::DEFAULT);
        ADD_FAILURE() << "no audio effect expected";
    } catch (FilterException const& error) {
        // The full text is compared, so a change to the wording of the message has to be made here
        // too.
        EXPECT_EQ(error.description(), "No audio effect for settings of class \"Echo\"");
    }
    try {
        effects->CreateEffect("Sepia", ImplNames::OGL);
        ADD_FAILURE() << "no video effect expected";
    } catch (FilterException const& error) {
        EXPECT_EQ(error.description(), "No video effect for settings of class \"Sepia\"");
    }
    // The class exists, but as a video effect: looking up an audio effect must not find it.
    EXPECT_THROW(effects->CreateAudioEffect(Zanvel::Proc::SettingsEffectVideoFadeInFadeOut::CLASS_ID, ImplNames::DEFAULT),
                 FilterException)
        << "the video fade is no audio effect";
    // Here the class is right and only the implementation name is unknown, which must fail as well
    // instead of falling back to the default.
    EXPECT_THROW(effects->CreateAudioEffect(Zanvel::Proc::SettingsEffectAudioFadeInFadeOut::CLASS_ID, "metal"),
                 FilterException);
}

} // namespace
