/*
 * Checks which callbacks stream views get, and in what order, when a record is requested, changed
 * and removed. A provider and a consumer share one record and one log: the consumer's doAdd puts
 * the record out as a request, the provider fills it in if the format is its own, and both then
 * log their callbacks. The expected lists leave out the view's name, since entriesOf picks one
 * view's entries out of the shared log. Tests of changes and removal start with request(), so that
 * the arrival is over and the log empty before the step under test.
 */
#include "StreamTestSupport.h"

#include "Stream/View.h"

#include "LogCapture.h"
#include "ViewLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using namespace StreamTest;
using Entries = std::vector<std::string>;

// Writes every callback of a video stream view into a log that several views share, as
// "name: callback"; a callback with a record notes whether the view holds the record.
class Journal : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    // Agent is a virtual base, which the most derived class constructs. For a Provider or Consumer
    // this initializer is therefore skipped, and each of them has to pass the name to Agent
    // itself.
    Journal(std::string const& viewName, Entries& sharedLog)
        : Message::Details::Agent(viewName)
        , log(sharedLog)
    {
    }

protected:
    void note(std::string const& call)
    {
        log.push_back(name + ": " + call);
    }

    void streamAdded(StreamObject const* object) override
    {
        // The entry is written before the base class runs, so entries for callbacks that the base
        // call sets off come after it. The other overrides that pass a record on to View keep the
        // same order.
        note("streamAdded(r)");
        View::streamAdded(object);
    }

    void streamRemoved(StreamObject const* object) override
    {
        note("streamRemoved(r)");
        View::streamRemoved(object);
    }

    void streamAdded() override { note("streamAdded()"); }
    void streamRemoved() override { note("streamRemoved()"); }
    void added() override { note("added()"); }
    void removed() override { note("removed()"); }
    void streamChanged(StreamObject const*) override { note("streamChanged(r)"); }
    void streamChanged(StreamObject const*, StreamObject const*) override { note("streamChanged(r, old)"); }
    // The view's field comparison takes the place of this one, so it never shows.
    void streamChanged(StreamObject const*, StreamObject const*, StreamObject const*) override
    {
        note("streamChanged(r, old, new)");
    }
    void streamChanged() override { note("streamChanged()"); }

    void sourceChanged(StreamObject const* object) override
    {
        note("sourceChanged(r)");
        View::sourceChanged(object);
    }

    void implChanged(StreamObject const* object) override
    {
        note("implChanged(r)");
        View::implChanged(object);
    }

    void versionChanged(StreamObject const* object) override
    {
        note("versionChanged(r)");
        View::versionChanged(object);
    }

    void isUsing(StreamObject const* object, bool now) override
    {
        note(std::string("isUsing(r, ") + (now ? "true)" : "false)"));
        View::isUsing(object, now);
    }

    void isAvailable(StreamObject const* object, bool now) override
    {
        note(std::string("isAvailable(r, ") + (now ? "true)" : "false)"));
        View::isAvailable(object, now);
    }

    void sourceChanged() override { note("sourceChanged()"); }
    void implChanged() override { note("implChanged()"); }
    void versionChanged() override { note("versionChanged()"); }
    void isUsing(bool now) override { note(std::string("isUsing(") + (now ? "true)" : "false)")); }
    void isAvailable(bool now) override { note(std::string("isAvailable(") + (now ? "true)" : "false)")); }

private:
    Entries& log;
};

// Serves requests for one format with a stream of its own.
class Provider : public Journal
{
public:
    Provider(Media::Video const& servedFormat, Entries& sharedLog)
        : Message::Details::Agent("Provider")
        , Journal("Provider", sharedLog)
        , format(&servedFormat)
        , stream(smallVideoStream())
    {
        owner.adder.subscribe(nullptr);
    }

    Media::Video const* format;
    VideoStream stream;

protected:
    void addRequested(StreamObject* object) override
    {
        // Formats are told apart by address, not by content: a second Media::Video with equal
        // content is refused. Returning here skips the base call and leaves the record as the
        // consumer sent it.
        if (object->source != format)
            return;
        // Both fields are set before the base class takes over, so the arrival callbacks already
        // find the stream and the availability in the record.
        object->impl = stream;
        object->isAvailable = true;
        Journal::addRequested(object);
    }
};

class Consumer : public Journal
{
public:
    Consumer(std::string const& viewName, Entries& sharedLog)
        : Message::Details::Agent(viewName)
        , Journal(viewName, sharedLog)
    {
    }
};

bool hasLineStartingWith(LogCapture const& capture, std::string const& prefix)
{
    for (std::string const& text : capture.texts())
    {
        // Searching backwards from position 0 can match only at the start of the text. The prefix
        // need not end at a word: "Consumer: change" also matches a line that begins "Consumer:
        // changed".
        if (text.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

class StreamViewTest : public testing::Test
{
protected:
    // The consumer's request, answered by the provider; the log starts empty after it.
    void request()
    {
        object.source = &format;
        consumer.doAdd(&object, false);
        log.clear();
    }

    // The order of the members matters: the provider keeps a reference to log and a pointer to
    // format, so both are declared before it and destroyed after it.
    Entries log;
    Media::Video format;
    // Outlives the views that hold it.
    VideoObject object;
    Provider provider{format, log};
    Consumer consumer{"Consumer", log};
};

TEST_F(StreamViewTest, AnAnsweredRequestArrivesWithItsFieldCallbacks)
{
    object.source = &format;
    consumer.doAdd(&object, false);

    // The request sets source, impl and isAvailable, and just these have field callbacks here.
    // Version and isUsing keep their values and do not show.
    Entries const arrival{"streamAdded(r)", "streamAdded()", "added()", "sourceChanged(r)", "sourceChanged()", "implChanged(r)", "implChanged()", "isAvailable(r, true)",
        "isAvailable(true)", "streamChanged(r)", "streamChanged()"};
    EXPECT_EQ(entriesOf(log, "Provider"), arrival);
    EXPECT_EQ(entriesOf(log, "Consumer"), arrival);
    EXPECT_EQ(object.impl, provider.stream);
    EXPECT_TRUE(provider.streamIsOwned(&object));
    EXPECT_EQ(provider.streamOwnerPointer(&object), &object);
    EXPECT_TRUE(consumer.streamIsObserved(&object));
    EXPECT_FALSE(consumer.streamIsOwned(&object));
    EXPECT_EQ(consumer.streamOwnerPointer(&object), nullptr);
}

TEST_F(StreamViewTest, ARequestNoProviderServesStaysUnanswered)
{
    // Built the same way as the fixture's format; the provider refuses it because its address
    // differs.
    Media::Video const otherFormat;
    object.source = &otherFormat;
    consumer.doAdd(&object, false);

    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(object.impl, nullptr);
    EXPECT_FALSE(object.isAvailable);
    EXPECT_FALSE(provider.streamIsObserved(&object));
    EXPECT_FALSE(consumer.streamIsObserved(&object));
}

// isUsing changes often: every observing view hears of it, and the log writes it only at the
// quieter level.
TEST_F(StreamViewTest, SwitchingIsUsingOnReachesEveryViewQuietly)
{
    request();
    Consumer watcher("Watcher", log);
    watcher.streamObserve(&object);
    // Cleared a second time so that entries made while the watcher joins do not count.
    log.clear();

    // doChange takes a complete wanted state, so a test copies the record and alters just the
    // fields it is about.
    VideoObject value(object);
    value.isUsing = true;
    {
        LogCapture capture(2);
        consumer.doChange(&object, &value);
        EXPECT_FALSE(hasLineStartingWith(capture, "Consumer: change"));
        EXPECT_FALSE(hasLineStartingWith(capture, "Provider: changed"));
    }
    Entries const change{"isUsing(r, true)", "isUsing(true)",
        "streamChanged(r, old)", "streamChanged(r)", "streamChanged()"};
    EXPECT_EQ(entriesOf(log, "Provider"), change);
    EXPECT_EQ(entriesOf(log, "Consumer"), change);
    EXPECT_EQ(entriesOf(log, "Watcher"), change);
    EXPECT_TRUE(object.isUsing);

    value.isUsing = false;
    LogCapture capture(3);
    consumer.doChange(&object, &value);
    EXPECT_TRUE(hasLineStartingWith(capture, "Consumer: change"));
    EXPECT_TRUE(hasLineStartingWith(capture, "Provider: changed"));
    watcher.streamForget(&object);
}

TEST_F(StreamViewTest, ASignificantChangeIsLoggedAtTheRecordLevel)
{
    request();
    VideoObject value(object);
    // At capture level 2 a change of isUsing leaves no such lines, but one of previewTime does.
    value.previewTime = 2000;
    LogCapture capture(2);
    consumer.doChange(&object, &value);
    EXPECT_TRUE(hasLineStartingWith(capture, "Consumer: change"));
    EXPECT_TRUE(hasLineStartingWith(capture, "Provider: changed"));
}

TEST_F(StreamViewTest, FieldCallbacksComeInFieldOrder)
{
    request();
    VideoObject value(object);
    // The order of these assignments differs from the expected order of callbacks: version is set
    // first yet reported third, and source is set last yet reported first.
    value.version = 1;
    value.impl = smallVideoStream();
    value.isAvailable = false;
    value.isUsing = true;
    value.source = nullptr;
    provider.doChange(&object, &value);

    EXPECT_THAT(entriesOf(log, "Consumer"),
        ElementsAre("sourceChanged(r)", "sourceChanged()", "implChanged(r)",
            "implChanged()", "versionChanged(r)", "versionChanged()", "isUsing(r, true)", "isUsing(true)",
            "isAvailable(r, false)", "isAvailable(false)", "streamChanged(r, old)", "streamChanged(r)",
            "streamChanged()"));
}

TEST_F(StreamViewTest, APreviewChangeAloneCallsNoFieldCallback)
{
    request();
    VideoObject value(object);
    value.preview = smallVideoStream();
    value.previewTime = 80000;
    provider.doChange(&object, &value);

    EXPECT_THAT(entriesOf(log, "Consumer"),
        ElementsAre("streamChanged(r, old)", "streamChanged(r)", "streamChanged()"));
    EXPECT_EQ(object.previewTime, 80000);
}

TEST_F(StreamViewTest, RemovalLeavesFromTheConsumerThroughTheProvider)
{
    request();
    consumer.doRemove(&object);

    // Fields that the request had filled are reported first as they are reset, and only then come
    // removed and streamRemoved. Version and isUsing were not changed in this test, so they are
    // absent.
    Entries const leaving{"sourceChanged(r)", "sourceChanged()", "implChanged(r)",
        "implChanged()", "isAvailable(r, false)", "isAvailable(false)", "streamChanged(r)", "streamChanged()",
        "removed()", "streamRemoved(r)", "streamRemoved()"};
    EXPECT_EQ(entriesOf(log, "Provider"), leaving);
    EXPECT_EQ(entriesOf(log, "Consumer"), leaving);
    EXPECT_FALSE(provider.streamIsObserved(&object));
    EXPECT_FALSE(consumer.streamIsObserved(&object));
}

} // namespace
