/*
 * Checks how preview controllers and their engines build, change and tear down a composition, with
 * fake owners in place of real media and compositions. PreviewSetup adds the record, which creates
 * the engine; the tests then open the sample files by hand, in an order of their choice, and set a
 * target. What happened is read from the composition's ranges, from the links a LinkReader finds
 * on them, and from the calls and events logged along the way. As the fakes answer within the
 * call, results are checked straight after each step, without waiting.
 */
#include "PreviewTestSupport.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include "LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;
using namespace PreviewTest;

using Span = std::pair<long long, long long>;

// Keeps the order of the given ranges, so a comparison also checks which picture comes first.
std::vector<Span> spansOf(std::vector<Composition::Range const*> const& ranges)
{
    std::vector<Span> spans;
    for (Composition::Range const* range : ranges)
        spans.emplace_back(range->from, range->to);
    return spans;
}

std::vector<std::string> linesWith(LogCapture const& log, std::string const& part)
{
    std::vector<std::string> found;
    for (std::string const& text : log.texts())
    {
        if (text.find(part) != std::string::npos)
            found.push_back(text);
    }
    return found;
}

// Names count from 1 while files are addressed from 0, so file(1) is picture2.png. These are names
// for the fakes; no such pictures are read.
std::deque<std::string> samplePaths(int count)
{
    std::deque<std::string> paths;
    for (int index = 1; index <= count; ++index)
        paths.push_back("/samples/picture" + std::to_string(index) + ".png");
    return paths;
}

// The participants of a preview of kind T over fake media and composition owners.
template <class T>
struct PreviewSetup
{
    // The record is added in the body, when the synchronizer, the fake owners and the controller
    // are constructed and can react to it.
    PreviewSetup(int files, long long duration)
        : holder(samplePaths(files), duration)
    {
        holder.add();
    }

    ~PreviewSetup()
    {
        // Some tests remove the record themselves. A record without an engine is left alone, so it
        // is not removed a second time.
        if (controller.engines.contains(&holder.record))
            holder.remove();
    }

    // Needs a composition to exist, which is the case from the add of the record until its
    // removal.
    Composition::Object const& composition() const
    {
        return *compositions.composition();
    }

    // Opens the sample files in the given order of their positions.
    void open(std::vector<std::size_t> const& order)
    {
        // Each file is opened with a length of 5000, which differs from the durations of the
        // previews, so a range that took its length from the file would be noticed.
        for (std::size_t index : order)
            media.open(holder.file(index), 5000);
    }

    // The order matters: the controller comes after the owners it works with, so it is constructed
    // when they are there and destroyed before they go.
    Connection::Synchronizer synchronizer;
    FakeMediaOwner media;
    FakeCompositionOwner compositions;
    ::Preview::Controller<T> controller;
    Holder<T> holder;
};

TEST(PreviewController, LogsItsLifeInTheOrderOfTheKinds)
{
    // The capture starts before the inner block and outlives it, so it sees both the creation and
    // the destruction of the four controllers.
    LogCapture log(2);
    {
        ::Preview::Controller<Transition::Object> transitions;
        ::Preview::Controller<Overlay::Preset> overlays;
        ::Preview::Controller<Effect::Object> effects;
        ::Preview::Controller<Import::Object> stock;
        EXPECT_EQ(linesWith(log, "PreviewController: created").size(), 4u);
        EXPECT_TRUE(linesWith(log, "PreviewController: destroyed").empty());
    }
    EXPECT_EQ(linesWith(log, "PreviewController: destroyed").size(), 4u);
}

// Files, composition and engine are all checked right after the constructor, so they must have
// come about during the add itself. The removal has to return each of them: two files and one
// composition.
TEST(PreviewController, AnAddMakesOneEngineThatOwnsTheRecordBeforeTheAddReturns)
{
    PreviewSetup<Transition::Object> preview(2, 2000);

    EXPECT_EQ(preview.controller.engines.size(), 1);
    EXPECT_TRUE(preview.controller.engines.contains(&preview.holder.record));
    EXPECT_THAT(preview.holder.calls, ElementsAre("added"));
    EXPECT_THAT(preview.media.paths(), UnorderedElementsAre("/samples/picture1.png", "/samples/picture2.png"));
    ASSERT_NE(preview.compositions.composition(), nullptr);

    preview.holder.remove();

    EXPECT_TRUE(preview.controller.engines.empty());
    EXPECT_THAT(preview.holder.calls, ElementsAre("added", "removed"));
    EXPECT_EQ(preview.media.removals, 2);
    EXPECT_EQ(preview.compositions.removedCompositions, 1);
}

TEST(PreviewController, ASecondAddOfARecordIsIgnoredWithAnErrorLine)
{
    PreviewSetup<Transition::Object> preview(1, 2000);
    // Remembered to show that the second add keeps this very engine; the number of engines alone
    // would not reveal a replacement.
    auto* const engine = preview.controller.engines.value(&preview.holder.record);
    LogCapture log;

    preview.holder.add();

    EXPECT_EQ(preview.controller.engines.size(), 1);
    EXPECT_EQ(preview.controller.engines.value(&preview.holder.record), engine);
    EXPECT_EQ(log.texts(google::GLOG_ERROR).size(), 1u);
    preview.holder.remove();
    EXPECT_TRUE(preview.controller.engines.empty());
    // One file was removed once, so the ignored add left nothing behind that would need a removal
    // of its own.
    EXPECT_EQ(preview.media.removals, 1);
}

// The parts are set up singly because PreviewSetup would remove the record before its controller
// goes. Here the controller ends first, and the holder still has to hear of the removal and lose
// its observer.
TEST(PreviewController, EnginesStillAliveAreTornDownWithTheController)
{
    Connection::Synchronizer synchronizer;
    FakeMediaOwner media;
    FakeCompositionOwner compositions;
    Holder<Effect::Object> holder(samplePaths(1), 2000);
    {
        ::Preview::Controller<Effect::Object> controller;
        holder.add();
        media.open(holder.file(0), 5000);
    }
    EXPECT_THAT(holder.calls, ElementsAre("added", "removed"));
    EXPECT_EQ(media.removals, 1);
    EXPECT_EQ(compositions.removedCompositions, 1);
    EXPECT_FALSE(holder.previewIsObserved(&holder.record));
}

struct LayoutCase
{
    int files;
    long long duration;
    // Positions in the list of files, in the order in which they are opened.
    std::vector<std::size_t> openingOrder;
    std::vector<Span> spans;
};

TEST(PreviewEngine, PicturesLieStaggeredBy40MsInTheOrderOfTheFilesWhateverOrderTheyOpenIn)
{
    // With n files, picture i runs from 40 * i to duration - 40 * (n - 1 - i). For three files and
    // 2000 ms the middle one gets 40 to 2000 - 40 = 1960. A single file has no neighbour to be
    // staggered against and fills the whole duration.
    std::vector<LayoutCase> const cases{
        {2, 2000, {0, 1}, {{0, 1960}, {40, 2000}}},
        {2, 2000, {1, 0}, {{0, 1960}, {40, 2000}}},
        {1, 10000, {0}, {{0, 10000}}},
        {3, 2000, {2, 1, 0}, {{0, 1920}, {40, 1960}, {80, 2000}}},
    };
    for (LayoutCase const& layout : cases)
    {
        SCOPED_TRACE(layout.files);
        PreviewSetup<Transition::Object> preview(layout.files, layout.duration);
        LinkReader<Media::Source<Media::Video>> sources;
        LinkReader<Transition::Object> targets;
        preview.open(layout.openingOrder);
        Transition::Object const transition;
        preview.holder.setTarget(&transition);

        auto const ranges = pictureRangesOf(preview.composition());
        EXPECT_EQ(spansOf(ranges), layout.spans);
        ASSERT_EQ(ranges.size(), layout.spans.size());
        EXPECT_EQ(preview.composition().range->to, layout.duration);
        for (std::size_t index = 0; index < ranges.size(); ++index)
        {
            EXPECT_EQ(ranges[index]->level, 0);
            auto const linked = sources.linksOf(ranges[index]);
            ASSERT_EQ(linked.size(), 1u);
            // The source is compared by the position of the file, so files opened in reverse must
            // still end up in the range that belongs to them.
            EXPECT_EQ(linked[0]->source, FakeMediaOwner::pictureOf(preview.holder.file(index)));
            EXPECT_EQ(linked[0]->from, ranges[index]->from);
            EXPECT_EQ(linked[0]->to, ranges[index]->to);
            EXPECT_EQ(linked[0]->volume, 100);
            // The target is linked to the first range alone, however many pictures there are.
            EXPECT_EQ(targets.linksOf(ranges[index]).size(), index == 0 ? 1u : 0u);
        }
        EXPECT_EQ(preview.holder.record.composition, &preview.composition());
    }
}

// A target that arrives too early is not kept for later: opening the file afterwards neither links
// it nor publishes the composition. The holder has to set it once more, and then both happen.
TEST(PreviewEngine, ATargetSetBeforeTheFilesOpenGivesNoCompositionAndIsNotReplayed)
{
    PreviewSetup<Overlay::Preset> preview(1, 10000);
    Overlay::Preset const title;
    LinkReader<Overlay::Preset> targets;

    preview.holder.setTarget(&title);
    EXPECT_EQ(preview.holder.record.composition, nullptr);
    preview.open({0});
    EXPECT_EQ(preview.holder.record.composition, nullptr);
    EXPECT_TRUE(targets.linksOf(pictureRangesOf(preview.composition()).at(0)).empty());

    // Drops the calls logged so far, so that the list below holds what the second setting causes.
    preview.holder.calls.clear();
    preview.holder.setTarget(&title);

    EXPECT_EQ(preview.holder.record.composition, &preview.composition());
    EXPECT_THAT(preview.holder.calls, ElementsAre("composition(null)"));
    EXPECT_THAT(targets.linksOf(pictureRangesOf(preview.composition()).at(0)), ElementsAre(&title));
}

TEST(PreviewEngine, ANewTargetRemovesTheOldConnectionBeforeAddingItsOwn)
{
    PreviewSetup<Transition::Object> preview(2, 2000);
    preview.open({0, 1});
    Transition::Object const first;
    Transition::Object const second;
    LinkReader<Transition::Object> targets;
    Composition::Range const* const firstRange = pictureRangesOf(preview.composition()).at(0);
    // Called for its effect: the reader starts to follow the range here, before there is a link,
    // so the first "+" is logged as well.
    targets.linksOf(firstRange);

    preview.holder.setTarget(&first);
    preview.holder.setTarget(&second);

    // The removal stands between the two adds, so the range never carries two transitions at once.
    EXPECT_THAT(targets.events, ElementsAre("+", "-", "+"));
    EXPECT_THAT(targets.linksOf(firstRange), ElementsAre(&second));

    preview.holder.setTarget(nullptr);
    EXPECT_EQ(preview.holder.record.composition, nullptr);
    // Clearing the target takes the composition from the record but leaves the last link in place;
    // it is exchanged when another target comes.
    EXPECT_THAT(targets.linksOf(firstRange), ElementsAre(&second));
}

TEST(PreviewEngine, ASampleFileThatFailsOpensTwiceOrHasNoPictureKeepsThePreviewFromBeingReady)
{
    struct FailureCase
    {
        char const* what;
        // Applied to the second file. The first one is opened normally afterwards, so whatever
        // keeps the preview from being ready is due to the spoiled file.
        std::function<void(FakeMediaOwner&, Media::File const*)> spoil;
    };
    std::vector<FailureCase> const cases{
        {"fails", [](FakeMediaOwner& media, Media::File const* file) { media.fail(file); }},
        {"has no picture", [](FakeMediaOwner& media, Media::File const* file) { media.open(file, 5000, false); }},
        {"opens twice",
         [](FakeMediaOwner& media, Media::File const* file) {
             // The closing in between makes the last call a genuine second opening of the same
             // file.
             media.open(file, 5000);
             media.close(file);
             media.open(file, 5000);
         }},
    };
    for (FailureCase const& failure : cases)
    {
        SCOPED_TRACE(failure.what);
        PreviewSetup<Transition::Object> preview(2, 2000);
        // Begins after the setup, so the check below demands exactly one error line from the
        // spoiling and the steps after it.
        LogCapture log;
        failure.spoil(preview.media, preview.holder.file(1));
        preview.media.open(preview.holder.file(0), 5000);
        Transition::Object const transition;
        preview.holder.setTarget(&transition);

        EXPECT_THAT(log.texts(google::GLOG_ERROR),
                    ElementsAre(HasSubstr("Preview image loading failed. Path: /samples/picture2.png")));
        EXPECT_EQ(preview.holder.record.composition, nullptr);
        // A second opening must not add a third range for the same two files.
        EXPECT_LE(pictureRangesOf(preview.composition()).size(), 2u);
    }
}

// Watches the ranges of every composition and the links of the ranges it is shown, in one log.
class TeardownWatcher
    : public Composition::RangeView
    , public Connection::View<Composition::Range, Media::Source<Media::Video>>
{
public:
    TeardownWatcher()
        : Message::Details::Agent("TeardownWatcher")
    {
        // Null in place of a composition subscribes to the ranges of whichever composition there
        // is.
        RangeView::observer.adder.subscribe(nullptr);
    }

    // Links are reported per range, so each range has to be named here before its links can be
    // seen going.
    void watchLinksOf(Composition::Range const* range)
    {
        addSource(range);
    }

    // Ranges and links share one list because the test is about the order between the two kinds.
    std::vector<std::string> events;

protected:
    void rangeRemoved(Composition::Range const*) override
    {
        events.push_back("range gone");
    }

    void connectionRemoved(Composition::Range const*, Media::Source<Media::Video> const*) override
    {
        events.push_back("link gone");
    }
};

// The log is split at the first range that goes. Both links have to lie before that point and none
// after it, as in: link, link, range, range. A range that went first would leave a link pointing
// at something already gone.
TEST(PreviewEngine, TheTeardownRemovesEveryLinkBeforeAnyRangeGoes)
{
    PreviewSetup<Transition::Object> preview(2, 2000);
    TeardownWatcher watcher;
    preview.open({0, 1});
    for (Composition::Range const* range : pictureRangesOf(preview.composition()))
        watcher.watchLinksOf(range);

    preview.holder.remove();

    ASSERT_FALSE(watcher.events.empty());
    auto const firstRangeGone = std::find(watcher.events.begin(), watcher.events.end(), "range gone");
    EXPECT_EQ(std::count(watcher.events.begin(), firstRangeGone, "link gone"), 2);
    EXPECT_EQ(std::count(firstRangeGone, watcher.events.end(), "link gone"), 0);
    EXPECT_THAT(preview.holder.calls, ElementsAre("added", "removed"));
    EXPECT_EQ(preview.media.removals, 2);
}

// An effect is stored in the source of the picture, unlike a transition, which is linked to the
// range. Setting the same one again is therefore not skipped: the source is replaced and the
// marker returns to 0, so the preview plays from its beginning.
TEST(EffectPreviewEngine, TheSameEffectAgainRewritesItsSourcesAndRewindsThePreview)
{
    PreviewSetup<Effect::Object> preview(1, 2000);
    preview.open({0});
    preview.compositions.giveMarker(&preview.composition());
    Effect::Object const effect;
    LinkReader<Media::Source<Media::Video>> sources;
    Composition::Range const* const range = pictureRangesOf(preview.composition()).at(0);
    sources.linksOf(range);
    // The reader has just reported the link that was there already; what counts is what the
    // targets change from here on.
    sources.events.clear();

    preview.holder.setTarget(&effect);
    EXPECT_EQ(preview.compositions.marker.position, 0);
    // The rewind is not marked as a move made by the user.
    EXPECT_FALSE(preview.compositions.marker.user);
    {
        // The block ends the change before the effect is set again, so the marker really stands at
        // 700 and the later 0 is a new rewind.
        Composition::MarkerView::SetterChain moved(preview.compositions, &preview.compositions.marker);
        moved->position = 700;
    }
    preview.holder.setTarget(&effect);

    EXPECT_EQ(preview.compositions.marker.position, 0);
    // One removal and one add for each of the two settings. The old source goes before its
    // successor comes, so the range is never linked to two.
    EXPECT_THAT(sources.events, ElementsAre("-", "+", "-", "+"));
    auto const linked = sources.linksOf(range);
    ASSERT_EQ(linked.size(), 1u);
    // The effect is listed once although it was set twice: the list is written anew and not
    // extended.
    EXPECT_THAT(linked[0]->effects, ElementsAre(&effect));
    EXPECT_EQ(preview.holder.record.composition, &preview.composition());
}

TEST(EffectPreviewEngine, WithSeveralPicturesEachSourceKeepsToItsOwnRange)
{
    PreviewSetup<Effect::Object> preview(2, 2000);
    // Opened in reverse so that the order of opening and the order of the files differ; a source
    // matched by the former would land in the wrong range below.
    preview.open({1, 0});
    Effect::Object const effect;
    LinkReader<Media::Source<Media::Video>> sources;

    preview.holder.setTarget(&effect);

    auto const ranges = pictureRangesOf(preview.composition());
    ASSERT_EQ(ranges.size(), 2u);
    for (std::size_t index = 0; index < ranges.size(); ++index)
    {
        auto const linked = sources.linksOf(ranges[index]);
        ASSERT_EQ(linked.size(), 1u) << index;
        EXPECT_EQ(linked[0]->source, FakeMediaOwner::pictureOf(preview.holder.file(index)));
        EXPECT_THAT(linked[0]->effects, ElementsAre(&effect));
    }
}

// Two rules in one course: an effect set before the file opens leaves the new source without
// effects, and a null target takes back the composition but not the effect already written into
// the source.
TEST(EffectPreviewEngine, AnEffectBeforeThePictureOpensTouchesNoSourceAndAClearedOneKeepsTheLast)
{
    PreviewSetup<Effect::Object> preview(1, 2000);
    Effect::Object const effect;
    LinkReader<Media::Source<Media::Video>> sources;

    preview.holder.setTarget(&effect);
    preview.open({0});
    Composition::Range const* const range = pictureRangesOf(preview.composition()).at(0);
    EXPECT_EQ(preview.holder.record.composition, nullptr);
    EXPECT_TRUE(sources.linksOf(range).at(0)->effects.empty());

    preview.holder.setTarget(&effect);
    preview.holder.setTarget(nullptr);

    EXPECT_EQ(preview.holder.record.composition, nullptr);
    EXPECT_THAT(sources.linksOf(range).at(0)->effects, ElementsAre(&effect));
}

} // namespace
