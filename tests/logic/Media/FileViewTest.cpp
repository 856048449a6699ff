/*
 * Checks which callbacks a file view makes when the opened and failed flags of a record turn. In
 * the transition tests an owner edits the record through a SetterChain while a second view, which
 * observes the same record, logs its callbacks as strings. The log is cleared after the observing
 * starts, so it holds only what the edit caused. The last test drives one view directly, adding,
 * removing, observing and forgetting records.
 */
#include "Media/View.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Records the open, close and failure callbacks and the generic change of a file view.
class RecordingFileView : public Media::View<Media::File>
{
public:
    // Agent is not a direct base here but a virtual one, so the most derived class has to
    // construct it and give it the name.
    explicit RecordingFileView(std::string name)
        : Message::Details::Agent(std::move(name))
    {
    }

    using View<Media::File>::doAdd;
    using View<Media::File>::doRemove;
    using View<Media::File>::fileObserve;
    using View<Media::File>::fileForget;

    Calls calls;

protected:
    void fileOpened(Media::File const* file) override
    {
        // Logged before the base call, so this entry stands ahead of anything the base version
        // triggers, in the expected order fileOpened(f), fileOpened().
        calls.push_back("fileOpened(f)");
        View<Media::File>::fileOpened(file);
    }

    void fileClosed(Media::File const* file) override
    {
        calls.push_back("fileClosed(f)");
        View<Media::File>::fileClosed(file);
    }

    void fileFailed(Media::File const* file) override
    {
        calls.push_back("fileFailed(f)");
        View<Media::File>::fileFailed(file);
    }

    void fileOpened() override
    {
        calls.push_back("fileOpened()");
    }

    void fileClosed() override
    {
        calls.push_back("fileClosed()");
    }

    void fileFailed() override
    {
        calls.push_back("fileFailed()");
    }

    void fileChanged(Media::File const*, Media::File const*) override
    {
        // The pointers are not logged, so the entry reads the same for any record.
        calls.push_back("fileChanged(f, old)");
    }
};

// Owns file records and changes them as the media controller does.
class FileOwner : public Media::View<Media::File>
{
public:
    FileOwner()
        : Message::Details::Agent("owner")
    {
    }

    using View<Media::File>::doAdd;
    using View<Media::File>::doRemove;

    void setFlags(Media::File const* file, bool opened, bool failed)
    {
        // Both flags go through one chain, and the tests expect a single fileChanged for the pair.
        // The chain ends with this function, before a test looks at the calls.
        SetterChain chain(*this, file);
        chain->isOpened = opened;
        chain->isFailed = failed;
    }
};

struct Flags
{
    bool opened;
    bool failed;
};

struct TransitionCase
{
    char const* name;
    Flags before;
    Flags after;
    Calls expected;
};

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(TransitionCase const& c, std::ostream* out)
{
    *out << c.name;
}

class FileTransition : public testing::TestWithParam<TransitionCase>
{
};

// An observer hears the owner's change notification and compares the two flag states.
TEST_P(FileTransition, CallsTheCallbacksOfTheFlagsThatTurned)
{
    TransitionCase const& c = GetParam();
    FileOwner owner;
    RecordingFileView view("watcher");
    Media::File file;
    // Set before the owner and the view know the record, so these flags are the old state that the
    // edit is compared with.
    file.isOpened = c.before.opened;
    file.isFailed = c.before.failed;
    owner.doAdd(&file, true);
    view.fileObserve(&file);
    // Starting to observe already reports flags that are set, so those calls are dropped here.
    view.calls.clear();

    owner.setFlags(&file, c.after.opened, c.after.failed);

    Calls expected = c.expected;
    // Every case ends with the generic change, even when no flag turns, so the table lists only
    // the flag callbacks.
    expected.push_back("fileChanged(f, old)");
    EXPECT_EQ(view.calls, expected);
}

// The opened flag is reported before the failed one, so ClosesAndFails expects the close pair
// first. A failed flag that turns off has no callback: RecoversFromFailure expects only the open
// pair.
INSTANTIATE_TEST_SUITE_P(Flags, FileTransition,
    testing::Values(TransitionCase{"Opens", {false, false}, {true, false}, {"fileOpened(f)", "fileOpened()"}},
        TransitionCase{"Fails", {false, false}, {false, true}, {"fileFailed(f)", "fileFailed()"}},
        TransitionCase{"Closes", {true, false}, {false, false}, {"fileClosed(f)", "fileClosed()"}},
        TransitionCase{"ClosesAndFails", {true, false}, {false, true},
            {"fileClosed(f)", "fileClosed()", "fileFailed(f)", "fileFailed()"}},
        TransitionCase{"OpensAndFails", {false, false}, {true, true},
            {"fileOpened(f)", "fileOpened()", "fileFailed(f)", "fileFailed()"}},
        TransitionCase{"StaysOpened", {true, false}, {true, false}, {}},
        TransitionCase{"StaysFailed", {false, true}, {false, true}, {}},
        TransitionCase{"RecoversFromFailure", {false, true}, {true, false}, {"fileOpened(f)", "fileOpened()"}}),
    [](testing::TestParamInfo<TransitionCase> const& info) { return info.param.name; });

TEST(FileView, ChangingOnlyTheTracksReportsNoTransition)
{
    FileOwner owner;
    RecordingFileView view("watcher");
    Media::File file;
    file.isOpened = true;
    owner.doAdd(&file, true);
    view.fileObserve(&file);
    view.calls.clear();

    // A list with one null entry differs from the empty one, so no track record is needed.
    Media::File::Track::Video const* const noTrack = nullptr;
    {
        // The inner block ends the chain before the calls are compared.
        FileOwner::SetterChain chain(owner, &file);
        chain->videoTracks = {noTrack};
        chain->length = 1000;
    }

    EXPECT_EQ(view.calls, Calls{"fileChanged(f, old)"});
}

// Arrival and leaving count as changes from and to a default record.
TEST(FileView, ArrivalAndLeavingReportTheFlagsTheRecordHas)
{
    RecordingFileView view("owner");
    Media::File opened;
    opened.isOpened = true;
    Media::File failed;
    failed.isFailed = true;

    view.doAdd(&opened, true);
    // No fileChanged is expected here: arriving reports the flags alone, unlike an edit.
    EXPECT_EQ(view.calls, (Calls{"fileOpened(f)", "fileOpened()"}));
    view.calls.clear();
    view.doRemove(&opened);
    EXPECT_EQ(view.calls, (Calls{"fileClosed(f)", "fileClosed()"}));
    view.calls.clear();

    view.fileObserve(&failed);
    EXPECT_EQ(view.calls, (Calls{"fileFailed(f)", "fileFailed()"}));
    view.calls.clear();
    // Leaving is no failure: a failed record that goes reports nothing.
    view.fileForget(&failed);
    EXPECT_TRUE(view.calls.empty());
}

} // namespace
