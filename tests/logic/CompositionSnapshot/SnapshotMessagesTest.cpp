/*
 * Checks how a snapshot request travels from a SnapshotConsumer to a SnapshotProvider and how the
 * answer comes back, with no real video stream involved. RecordingProvider overrides the two
 * createSnapshot overloads, stores the arguments of a call and answers with a small picture or
 * null. The tests join provider and consumer by no call of their own: constructing the provider is
 * enough for requests to reach it. CompositionListener subscribes to a composition and hears range
 * requests aimed at that composition's ranges. The test that asks owns the returned picture, while
 * consumer.snapshot holds the same address.
 */
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/SnapshotConsumer.h"
#include "Composition/SnapshotProvider.h"

#include "Message/Details/Subscriber.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Composition::CompositionSnapshotRequest;
using Composition::Range;
using Composition::RangeSnapshotRequest;

// Answers with a new image for every request and notes what it was asked.
class RecordingProvider : public Composition::SnapshotProvider
{
public:
    // Agent is a virtual base, so the most derived class has to initialise it; the initialisers of
    // the classes in between are ignored.
    RecordingProvider()
        : Message::Details::Agent("RecordingProvider")
    {
    }

    // Calls are kept in order of arrival, so a size of 1 proves that a request was delivered
    // exactly once.
    std::vector<CompositionSnapshotRequest> compositionCalls;
    std::vector<RangeSnapshotRequest> rangeCalls;
    // Runs inside every answer before the image is made.
    std::function<void()> whileAnswering = [] {};
    // Read after whileAnswering has run, so the hook could still change the answer being made.
    bool answersNull = false;

protected:
    // Answers requests aimed at a video. The call is recorded before picture() runs the hook, so
    // an outer request is noted ahead of one nested inside it.
    Types::Image* createSnapshot(Media::Video const* video, long long time, CompositionSnapshotRequest::Level level,
                                 std::set<Range const*> const& ranges) override
    {
        CompositionSnapshotRequest call;
        call.target = video;
        call.time = time;
        call.level = level;
        call.ranges = ranges;
        compositionCalls.push_back(call);
        return picture();
    }

    // Answers requests aimed at a range. It has its own list, so a test can tell which overload a
    // request ended in.
    Types::Image* createSnapshot(Range const* range, long long time, std::set<unsigned int> const& effectGroups,
                                 bool useOutputResizeMode) override
    {
        RangeSnapshotRequest call;
        call.target = range;
        call.time = time;
        call.effectGroups = effectGroups;
        call.useOutputResizeMode = useOutputResizeMode;
        rangeCalls.push_back(call);
        return picture();
    }

private:
    // Both overloads end here. The hook runs first and the image is allocated afterwards, so a
    // nested request gets its picture before the outer one has any. The result is a new heap
    // object for the asker to delete.
    Types::Image* picture()
    {
        whileAnswering();
        return answersNull ? nullptr : new Types::Image(QPixmap(4, 4));
    }
};

// Hears the range requests that reach the subscribers of one composition.
class CompositionListener
    : public Message::Subscriber<RangeSnapshotRequest>
    , public virtual Message::Details::Subscriber<Composition::Object>
{
public:
    // Subscribes to the composition, not to a range: a range request is heard here because the
    // range's parent is that composition.
    explicit CompositionListener(Composition::Object const* composition)
        : Message::Details::Agent("CompositionListener")
    {
        Message::Details::Subscriber<Composition::Object>::subscribe(composition);
    }

    void notify(RangeSnapshotRequest const& request) override
    {
        heard.push_back(request.target);
    }

    // Addresses serve for comparison only; a request delivered twice would appear twice.
    std::vector<Range const*> heard;
};

// Holds one composition with one range and one video, plus the consumer that asks. No provider is
// included, so a test that wants answers constructs one itself.
class SnapshotMessagesTest : public ::testing::Test
{
protected:
    SnapshotMessagesTest()
    {
        // The range is tied to its composition from both sides: parent leads up, and the
        // composition's ranges and video lead down.
        range.parent = &composition;
        composition.ranges.insert(&range);
        composition.video = &video;
    }

    Composition::Object composition;
    Range range;
    Media::Video video;
    Composition::SnapshotConsumer consumer;
};

// With no provider alive, both overloads must return null at once instead of waiting for an
// answer.
TEST_F(SnapshotMessagesTest, WithoutAProviderTheAnswerIsNull)
{
    EXPECT_EQ(consumer.requestSnapshot(&video, 100, CompositionSnapshotRequest::Output, {}), nullptr);
    EXPECT_EQ(consumer.requestSnapshot(&range, 100, {}, false), nullptr);
}

TEST_F(SnapshotMessagesTest, CompositionRequestReachesTheProviderOnceAndReturnsItsPicture)
{
    RecordingProvider provider;
    // Belongs to no composition, yet is expected to arrive in call.ranges: the set is passed on as
    // given and not filtered by membership.
    Range const other;

    std::unique_ptr<Types::Image const> const image(
        consumer.requestSnapshot(&video, 1500, CompositionSnapshotRequest::Titles, {&range, &other}));

    ASSERT_NE(image, nullptr);
    // The consumer remembers the very object it returned, not a copy.
    EXPECT_EQ(consumer.snapshot, image.get());
    ASSERT_EQ(provider.compositionCalls.size(), 1u);
    CompositionSnapshotRequest const& call = provider.compositionCalls.front();
    EXPECT_EQ(call.target, &video);
    EXPECT_EQ(call.time, 1500);
    EXPECT_EQ(call.level, CompositionSnapshotRequest::Titles);
    EXPECT_EQ(call.ranges, (std::set<Range const*>{&range, &other}));
    EXPECT_TRUE(provider.rangeCalls.empty());
}

TEST_F(SnapshotMessagesTest, RangeRequestReachesTheProviderOnceAndTheSubscribersOfItsComposition)
{
    RecordingProvider provider;
    CompositionListener listener(&composition);

    // The groups are given as 32769, 7 and compared with 7, 32769; a set ignores the order in
    // which its elements were listed.
    std::unique_ptr<Types::Image const> const image(consumer.requestSnapshot(&range, 250, {32769u, 7u}, true));

    ASSERT_NE(image, nullptr);
    ASSERT_EQ(provider.rangeCalls.size(), 1u);
    RangeSnapshotRequest const& call = provider.rangeCalls.front();
    EXPECT_EQ(call.target, &range);
    EXPECT_EQ(call.time, 250);
    EXPECT_EQ(call.effectGroups, (std::set<unsigned int>{7u, 32769u}));
    EXPECT_TRUE(call.useOutputResizeMode);
    // One entry means that the listener heard the request once, although the provider answered it
    // as well.
    EXPECT_EQ(listener.heard, std::vector<Range const*>{&range});
}

TEST_F(SnapshotMessagesTest, ANullAnswerReplacesTheLastPicture)
{
    RecordingProvider provider;
    // Puts a picture in place first, so that the null checked below is a change and not the
    // initial state.
    std::unique_ptr<Types::Image const> const first(consumer.requestSnapshot(&range, 0, {}, false));
    ASSERT_NE(first, nullptr);

    provider.answersNull = true;

    EXPECT_EQ(consumer.requestSnapshot(&video, 0, CompositionSnapshotRequest::Base, {}), nullptr);
    // The old address must not stay behind when a later request yields nothing, even though that
    // request was aimed at a video and the first at a range.
    EXPECT_EQ(consumer.snapshot, nullptr);
}

// The provider pumps the event loop while it waits, so the same consumer may ask again before
// its first request is answered; each request still returns its own picture.
TEST_F(SnapshotMessagesTest, RequestMadeWhileAnotherWaitsDoesNotTakeItsAnswer)
{
    RecordingProvider provider;
    std::unique_ptr<Types::Image const> inner;
    bool askedAgain = false;
    provider.whileAnswering = [&] {
        // The nested request runs this hook again through picture(). Setting the flag before
        // asking makes that second run return at once; otherwise the requests would nest without
        // end.
        if (askedAgain)
            return;
        askedAgain = true;
        inner.reset(consumer.requestSnapshot(&range, 0, {}, false));
    };

    std::unique_ptr<Types::Image const> const outer(
        consumer.requestSnapshot(&video, 0, CompositionSnapshotRequest::Output, {}));

    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    // Both pictures are still owned here, so different addresses prove that two separate images
    // were made.
    EXPECT_NE(outer, inner);
    // The inner request finishes first and the outer one last, so the outer picture is the one
    // remembered.
    EXPECT_EQ(consumer.snapshot, outer.get());
    EXPECT_EQ(provider.rangeCalls.size(), 1u);
}

} // namespace
