/*
 * Tests the audio steps of a rebuild one after another on an engine of 6000 ms, without decoding
 * any sound. Each test adds pieces given in milliseconds, runs assemble(), and reads the resulting
 * maps, effects and filler streams, whose times are in microseconds. Level 48 is the sound of
 * video clips and has its own map with crossfades, while the other levels share a map that mixes
 * them.
 */
#include "EngineTestSupport.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Composition::AudioAssembly;
using Composition::EngineAudio;

class AudioAssemblyTest : public testing::Test
{
protected:
    AudioAssemblyTest()
    {
        engine.composition = &setup.composition;
    }

    // The source span runs from 0 to `to - from`, so a piece is as long as its range. The null
    // stream is enough because placeEmptyPieces() supplies what is laid on the maps.
    Composition::AudioSlave addPiece(long long from, long long to, int level)
    {
        return setup.addSlave(engine, setup.addRange(from, to, level), nullptr, 0, to - from);
    }

    // Places the pieces and runs the audio steps as a rebuild does.
    void assemble()
    {
        // The pieces must lie on the maps before the later steps look for holes and overlaps among
        // them, and the engine stays locked until fixup() is done.
        engine.lock();
        placeEmptyPieces(engine);
        AudioAssembly::fillHoles(engine);
        AudioAssembly::fillTransitions(engine);
        AudioAssembly::fillSettings(engine);
        engine.fixup();
        engine.unlock();
    }

    AudioSetup setup{6000};
    EngineAudio engine{&setup.output};
};

TEST_F(AudioAssemblyTest, AnOverlapOfVideoSoundBecomesACrossfadeOverTheOverlap)
{
    // The video clips carry no transition: sound crossfades anyway.
    addPiece(0, 3000, 48);
    // It starts 500 ms before the first piece ends, so the crossfade has to run from 2500 to 3000
    // ms. Together the two cover 0 to 6000 ms, which is why no filler stream is expected.
    addPiece(2500, 6000, 48);
    LogCapture const log;
    assemble();

    ASSERT_EQ(engine.mappedEffects.size(), 1);
    EXPECT_EQ(engine.mappedEffects.front()->GetStart(), 2500000);
    EXPECT_EQ(engine.mappedEffects.front()->GetEnd(), 3000000);
    EXPECT_TRUE(engine.extraStreams.isEmpty());
    EXPECT_TRUE(log.texts(google::GLOG_ERROR).empty());
}

TEST_F(AudioAssemblyTest, MusicAloneGetsASilentVideoSoundLevelAndIsMixedOverASilentBase)
{
    // No piece of level 48 exists, so that whole level is one hole of 6000 ms, and the music
    // leaves gaps at both ends of the shared map.
    addPiece(1000, 4000, 96);
    assemble();

    auto const videoSound = engine.levelMaps.value(48);
    ASSERT_TRUE(videoSound);
    EXPECT_EQ(videoSound->GetDuration(), 6000000);
    // The silent piece of level 48, then the silent base of the shared map.
    ASSERT_EQ(engine.extraStreams.size(), 2);
    EXPECT_EQ(engine.extraStreams.at(0)->GetStart(), 0);
    EXPECT_EQ(engine.extraStreams.at(0)->GetDuration(), 6000000);
    EXPECT_EQ(engine.extraStreams.at(1)->GetDuration(), 6000000);
    // Only the mixer of the shared map.
    ASSERT_EQ(engine.mappedEffects.size(), 1);
    EXPECT_EQ(engine.mappedEffects.front()->GetEnd(), 6000000);
    EXPECT_EQ(engine.impl()->GetDuration(), 6000000);
}

TEST_F(AudioAssemblyTest, OverlapsOfOtherLevelsAreMixedWithoutCrossfade)
{
    addPiece(0, 3000, 96);
    addPiece(2000, 5000, 96);
    addPiece(1000, 4000, 64);
    LogCapture const log;
    assemble();

    // The three pieces overlap in several places, yet one mixer over the full length is the only
    // effect: a crossfade would have added a second one.
    ASSERT_EQ(engine.mappedEffects.size(), 1);
    EXPECT_EQ(engine.mappedEffects.front()->GetStart(), 0);
    EXPECT_EQ(engine.mappedEffects.front()->GetEnd(), 6000000);
    EXPECT_TRUE(log.texts(google::GLOG_ERROR).empty());
}

TEST_F(AudioAssemblyTest, EveryMapDeliversTheOutputFormat)
{
    // The engine member was constructed before this point, so the maps have to take the format at
    // the time they are made.
    setup.format.sampleRate = 32000;
    setup.format.channelLayout = Zanvel::Conf::CH_LAYOUT_MONO;
    addPiece(0, 3000, 96);
    assemble();

    // One map is the shared one that holds the music, the other is the silent map of level 48.
    ASSERT_EQ(engine.levelMaps.size(), 2);
    for (auto const& map : engine.levelMaps) {
        auto const block = map->Read();
        ASSERT_TRUE(block);
        EXPECT_EQ(block->GetSampleInfo().sampleRate, 32000);
        EXPECT_EQ(block->GetChannelCount(), 1);
    }
}

TEST(AudioSampleInfo, TakesTheOutputFormatsSampleFormatRateAndLayout)
{
    Media::Audio format;
    format.sampleFormat = Zanvel::Conf::SAMPLE_FMT_FLT;
    format.sampleRate = 22050;
    format.channelLayout = Zanvel::Conf::CH_LAYOUT_MONO;
    Zanvel::Conf::SampleInfo const info = AudioAssembly::sampleInfoOf(format);
    EXPECT_EQ(info.sampleFormat, Zanvel::Conf::SAMPLE_FMT_FLT);
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_EQ(info.channelLayout, Zanvel::Conf::CH_LAYOUT_MONO);
}

} // namespace
