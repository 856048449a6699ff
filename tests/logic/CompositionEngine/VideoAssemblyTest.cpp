/*
 * Checks the steps of a video rebuild mostly one at a time: filling holes, joining overlaps,
 * preparing clip streams, choosing resize settings and making previews. The tests for holes and
 * transitions lay out ranges with slaves, place empty pieces as long as those ranges, run one
 * VideoAssembly step and look at the engine's extra streams, its effects or the error log. The
 * pieces are placed first, as in a whole rebuild. Ranges are given in milliseconds, while placed
 * pieces and effects report microseconds.
 */
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "MediaGenerator.h"
#include "TransitionTestSupport.h"

#include "Composition/PreviewAdder.h"

#include "Connection/Synchronizer.h"
#include "Media/SourceController.h"
#include "Transition/Blur.h"
#include "Transition/Object.h"
#include "Transition/SettingsFactory.h"

#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/ProcException.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Composition::EngineVideo;
using Composition::VideoAssembly;
using testing::HasSubstr;

// Compared with whole log texts, so it has to match the logged message letter for letter.
std::string const kUncovered = "Ranges collition is not covered by transition";

class VideoAssemblyTest : public testing::Test
{
protected:
    explicit VideoAssemblyTest(long long length = 5000)
        : setup(length)
    {
        // The output record of the setup already points at this format, so the engine gets these
        // values through it.
        setup.format.width = 160;
        setup.format.height = 120;
        setup.format.frameRateN = 25;
        setup.format.frameRateD = 1;
        engine = std::make_unique<EngineVideo>(&setup.output);
        engine->composition = &setup.composition;
    }

    // Adds a slave without a decoded stream. That is enough for placeEmptyPieces, which uses only
    // the range of a slave.
    Composition::VideoSlave addPiece(long long from, long long to, int level)
    {
        return setup.addSlave(*engine, setup.addRange(from, to, level), nullptr, 0, to - from);
    }

    // Where the empty pieces lie, as {start, duration} in microseconds.
    std::vector<std::pair<long long, long long>> emptyPieces() const
    {
        std::vector<std::pair<long long, long long>> pieces;
        for (auto const& piece : engine->extraStreams)
            pieces.emplace_back(piece->GetStart(), piece->GetDuration());
        return pieces;
    }

    // Counts exact matches among the error lines, so other errors neither add to the number nor
    // hide a missing line.
    int uncoveredLines(LogCapture const& log) const
    {
        std::vector<std::string> const errors = log.texts(google::GLOG_ERROR);
        return static_cast<int>(std::count(errors.begin(), errors.end(), kUncovered));
    }

    // Has to outlive the engine, which points at its output and composition, and is therefore
    // declared first.
    VideoSetup setup;
    std::unique_ptr<EngineVideo> engine;
};

TEST_F(VideoAssemblyTest, AGapOfTheVideoLevelBecomesOneBlackPieceAndOtherLevelsStayEmpty)
{
    struct Case
    {
        int level;
        std::vector<std::pair<long long, long long>> pieces;
    };
    // The ranges end at 1000 and resume at 3000, so the hole on level 16 starts at 1000000 and
    // lasts 2000000 microseconds. The same hole on level 80 or 32 is left as it is.
    std::vector<Case> const cases = {{16, {{1000000, 2000000}}}, {80, {}}, {32, {}}};
    for (Case const& test : cases) {
        // A fresh setup and engine for each case keep the pieces of one level out of the result of
        // the next.
        VideoSetup composition(5000);
        EngineVideo levelEngine(&composition.output);
        levelEngine.composition = &composition.composition;
        // The source bounds can be 0 because no clip stream is prepared here; the empty pieces
        // take their length from the range.
        composition.addSlave(levelEngine, composition.addRange(0, 1000, test.level), nullptr, 0, 0);
        composition.addSlave(levelEngine, composition.addRange(3000, 5000, test.level), nullptr, 0, 0);
        placeEmptyPieces(levelEngine);
        VideoAssembly::fillHoles(levelEngine);

        std::vector<std::pair<long long, long long>> pieces;
        for (auto const& piece : levelEngine.extraStreams)
            pieces.emplace_back(piece->GetStart(), piece->GetDuration());
        EXPECT_EQ(pieces, test.pieces) << "level " << test.level;
    }
}

TEST_F(VideoAssemblyTest, BlackFillsTheStartAndTheTailOfTheVideoLevel)
{
    addPiece(1000, 3000, 16);
    placeEmptyPieces(*engine);
    VideoAssembly::fillHoles(*engine);
    using Pieces = std::vector<std::pair<long long, long long>>;
    // The composition is 5000 ms long and the piece covers 1000 to 3000, which leaves 1 s before
    // it and 2 s after it.
    EXPECT_EQ(emptyPieces(), (Pieces{{0, 1000000}, {3000000, 2000000}}));

    // Filling again replaces the pieces.
    VideoAssembly::fillHoles(*engine);
    EXPECT_EQ(emptyPieces(), (Pieces{{0, 1000000}, {3000000, 2000000}}));
}

TEST_F(VideoAssemblyTest, AnOverlapBecomesTheTransitionOfTheEarlierPieceOnEveryLevelButTheOverlayLevel)
{
    struct Case
    {
        int level;
        bool withTransition;
        int effects;
        int uncoveredLines;
    };
    // On level 16 an overlap gives either an effect or one error line, depending on whether a
    // transition exists. Level 32 gives neither, even when a transition is supplied.
    std::vector<Case> const cases = {
        {16, false, 0, 1},
        {16, true, 1, 0},
        {80, true, 1, 0},
        {32, false, 0, 0},
        {32, true, 0, 0},
    };
    // Nothing that answers settings requests is created in this test, and the overlap must still
    // get its effect.
    Transition::Object transition;
    for (Case const& test : cases) {
        VideoSetup composition(9000);
        EngineVideo levelEngine(&composition.output);
        levelEngine.composition = &composition.composition;
        Composition::Range const* const earlier = composition.addRange(0, 5000, test.level);
        composition.addSlave(levelEngine, earlier, nullptr, 0, 0);
        composition.addSlave(levelEngine, composition.addRange(4000, 9000, test.level), nullptr, 0, 0);
        placeEmptyPieces(levelEngine);
        VideoAssembly::Transitions transitions;
        // Transitions are looked up by range, and the one for an overlap belongs to the range that
        // starts first.
        if (test.withTransition)
            transitions.insert(earlier, &transition);

        LogCapture const log;
        VideoAssembly::fillTransitions(levelEngine, transitions);

        EXPECT_EQ(uncoveredLines(log), test.uncoveredLines) << "level " << test.level;
        // An assertion rather than an expectation, since front() below needs an element.
        ASSERT_EQ(levelEngine.mappedEffects.size(), test.effects) << "level " << test.level;
        if (test.effects == 1) {
            // The effect spans just the overlap, from the start of the later range at 4000 ms to
            // the end of the earlier one at 5000 ms.
            EXPECT_EQ(levelEngine.mappedEffects.front()->GetStart(), 4000000);
            EXPECT_EQ(levelEngine.mappedEffects.front()->GetEnd(), 5000000);
        }
    }
}

TEST_F(VideoAssemblyTest, OnlyTheTransitionOfTheLeftPieceCounts)
{
    addPiece(0, 5000, 16);
    Composition::VideoSlave const later = addPiece(4000, 9000, 16);
    placeEmptyPieces(*engine);
    Transition::Object transition;
    // Keyed by the later range on purpose: the earlier one has no entry, so the overlap counts as
    // uncovered although a transition is in the map.
    VideoAssembly::Transitions const transitions{{later.range, &transition}};

    LogCapture const log;
    VideoAssembly::fillTransitions(*engine, transitions);
    EXPECT_EQ(uncoveredLines(log), 1);
    EXPECT_TRUE(engine->mappedEffects.isEmpty());
}

TEST_F(VideoAssemblyTest, TheSettingsOfTheTransitionPickTheEffectAndAnUnknownKindFails)
{
    Composition::VideoSlave const earlier = addPiece(0, 5000, 16);
    addPiece(4000, 9000, 16);
    placeEmptyPieces(*engine);
    Transition::Object transition;
    VideoAssembly::Transitions const transitions{{earlier.range, &transition}};

    // Subscribes on construction and has to stay alive during the call to answer its request. The
    // answer takes ownership of the new settings object.
    TestTransitionSettings const noKind([] { return new SettingsTransitionOfNoKind; });
    // The exception must leave fillTransitions. Reaching the line after the call is a failure, and
    // the message has to name the class id of the settings.
    try {
        VideoAssembly::fillTransitions(*engine, transitions);
        ADD_FAILURE() << "a transition of no known kind was placed";
    } catch (Zanvel::Proc::FilterException const& error) {
        EXPECT_THAT(error.what(), HasSubstr(SettingsTransitionOfNoKind::CLASS_ID));
    }
    // One overlap asks for its settings once, and no effect may stay behind after the exception.
    EXPECT_EQ(noKind.requests, 1);
    EXPECT_TRUE(engine->mappedEffects.isEmpty());
}

TEST_F(VideoAssemblyTest, ATransitionThatCannotBeConvertedIsJoinedByTheDissolve)
{
    Composition::VideoSlave const earlier = addPiece(0, 5000, 16);
    addPiece(4000, 9000, 16);
    placeEmptyPieces(*engine);
    // A blur that claims the type id of another kind makes the conversion throw.
    Transition::Blur transition;
    transition.id = 3;
    VideoAssembly::Transitions const transitions{{earlier.range, &transition}};

    // Has to exist during the call, as it is what attempts the conversion that throws.
    Transition::SettingsFactory const factory;
    LogCapture const log;
    EXPECT_NO_THROW(VideoAssembly::fillTransitions(*engine, transitions));
    // Unlike settings of an unknown kind, a failed conversion does not leave the call as an
    // exception: the overlap still gets one effect, and the failure shows as a single error line.
    EXPECT_EQ(engine->mappedEffects.size(), 1);
    EXPECT_EQ(log.texts(google::GLOG_ERROR).size(), 1u);
}

TEST(VideoResizeSettings, ClipsTakeTheOutputResizeModeAndSizeAndPreviewsAreSmallThumbnails)
{
    struct Case
    {
        int outputMode;
        int resizerMode;
    };
    // Output modes 0, 1 and 2 map to 3, 1 and 4. The values 5 and -1 lie outside those and must
    // give the same result as mode 0.
    for (Case const test : {Case{0, 3}, Case{1, 1}, Case{2, 4}, Case{5, 3}, Case{-1, 3}}) {
        Media::Video format;
        format.width = 1920;
        format.height = 1080;
        format.resizeMode = test.outputMode;
        Zanvel::Proc::SettingsResizer const settings = VideoAssembly::clipResizeSettings(format);
        EXPECT_EQ(settings.GetResizeMode(), test.resizerMode) << "output mode " << test.outputMode;
        EXPECT_EQ(settings.GetPadColor(), 0u);
        EXPECT_EQ(settings.GetAlignment(), 4);
        EXPECT_EQ(settings.GetOutputWidth(), 1920u);
        EXPECT_EQ(settings.GetOutputHeight(), 1080u);
        EXPECT_EQ(settings.GetAspectX(), 1u);
        EXPECT_EQ(settings.GetAspectY(), 1u);
        EXPECT_EQ(settings.GetAlgorithm(), 0);
    }

    Zanvel::Proc::SettingsResizer const& preview = VideoAssembly::previewResizeSettings();
    // Comparing addresses shows that both calls return the same object, not merely equal settings.
    EXPECT_EQ(&preview, &VideoAssembly::previewResizeSettings());
    EXPECT_EQ(preview.GetResizeMode(), 3);
    EXPECT_EQ(preview.GetAlignment(), 4);
    EXPECT_EQ(preview.GetOutputWidth(), 114u);
    EXPECT_EQ(preview.GetOutputHeight(), 64u);
    EXPECT_EQ(preview.GetAlgorithm(), 9);
}

TEST_F(VideoAssemblyTest, APieceWithoutClipStreamIsLoggedAndLeftOff)
{
    Media::SourceController const controller;
    Composition::Range const* const range = setup.addRange(0, 5000, 16);
    // The last argument leaves the range out of the sources, so a lookup for it gives null.
    Composition::VideoSlave const slave = setup.addSlave(*engine, range, nullptr, 0, 5000, false);

    LogCapture const log;
    // The failure comes back as a null stream with one error line, not as an exception that would
    // stop the rebuild for the other slaves.
    EXPECT_FALSE(VideoAssembly::prepareStream(slave, *engine, nullptr));
    std::vector<std::string> const errors = log.texts(google::GLOG_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors.front(), HasSubstr("Error while stream preparing. Details:"));

    rebuildVideo(*engine, setup.sources);
    // The rebuild runs to its end and skips the slave while placing, which leaves the engine
    // incomplete.
    EXPECT_FALSE(engine->isComplete());
}

// Notes what it hears of the images of one range.
class RangeImages : public Connection::View<Composition::Range, Types::Image>
{
public:
    // The agent is a virtual base, so this most derived class has to initialize it by name.
    explicit RangeImages(Composition::Range const* range)
        : Message::Details::Agent("RangeImages")
    {
        addSource(range);
    }

    std::vector<QSize> added;
    int removed = 0;

private:
    void connectionAdded(Composition::Range const*, Types::Image const* image) override
    {
        // Keeps the size instead of the pointer, because the connection to the image is expected
        // to be gone by the time the test looks.
        added.push_back(image->size());
    }

    void connectionRemoved(Composition::Range const*, Types::Image const*) override
    {
        ++removed;
    }
};

TEST_F(VideoAssemblyTest, APreviewIsMadeOnceAndAnnouncedAsAConnectionThatComesAndGoes)
{
    // Kept alive for the whole test, as is the controller, although neither is called directly.
    Connection::Synchronizer const synchronizer;
    Media::SourceController const controller;
    QTemporaryDir const folder;
    MediaGenerator const generator(folder.path().toStdString());
    VideoSpec spec;
    spec.withAudio = false;
    // At 25 frames per second, ten frames last the 400 ms of the range below.
    spec.frameCount = 10;
    std::string const video = generator.WriteVideo("preview.mp4", spec);

    Composition::Range const* const range = setup.addRange(0, 400, 16);
    Composition::VideoSlave const slave = setup.addSlave(*engine, range, nullptr, 0, 400);
    // The slave is a copy, but its stream points at the record kept in the setup, so the preview
    // is set there. The decoded stream of the record stays null.
    slave.stream->preview = Zanvel::Proc::DecodingStreamVideo::Open(video, 0);
    RangeImages const images(range);
    QSet<Composition::Range const*> previewed;

    // The first call reports success, enters the range in the set and has announced and withdrawn
    // its image by the time it returns.
    EXPECT_TRUE(VideoAssembly::generatePreview(slave, setup.sources.value(range), previewed));
    EXPECT_TRUE(previewed.contains(range));
    EXPECT_EQ(images.added, std::vector<QSize>{QSize(114, 64)});
    EXPECT_EQ(images.removed, 1);

    // The range is already in the set, so this call returns false and no second image is
    // announced.
    EXPECT_FALSE(VideoAssembly::generatePreview(slave, setup.sources.value(range), previewed));
    EXPECT_EQ(images.added.size(), 1u);
}

} // namespace
