/*
 * Tests the records that tell views how saving, loading and exporting of a document stand, first
 * by themselves and then attached to a live document. The StateRecords tests build records by hand
 * and pass them through dump, archive, copy constructor and log. The StateRequests tests let
 * watchers follow a document, send requests and edits, and read the outcome from the watcher's
 * record, its count of changes and the captured log. Much of the evidence is text, so many checks
 * depend on the exact wording of dumps and log lines.
 */
#include "StateTestSupport.h"

#include "State/ExportStateView.h"

#include "Project/Bundle.h"
#include "Project/DeserializeHolder.h"
#include "serialize/IDeserializer.h"
#include "serialize/ILogger.h"
#include "serialize/ObjectStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

using namespace StateTest;
using ExportRecord = State::ExportState<Timeline::Object>;

template <class Record>
std::string dumpOf(Record const& record)
{
    std::ostringstream dump;
    Serialize::ILogger::fullDump(dump, &record);
    return dump.str();
}

// The keys appear in this order in the text.
void expectInOrder(std::string const& text, std::vector<std::string> const& keys)
{
    std::size_t at = 0;
    for (std::string const& key : keys)
    {
        // The space before and the colon after keep a key from matching the tail of a longer one:
        // "path" is not found in "savePath: ".
        std::size_t const found = text.find(" " + key + ": ", at);
        // A failed assertion leaves this helper but not the test that called it, which goes on
        // with its next check.
        ASSERT_NE(found, std::string::npos) << key << " after " << at << " in " << text;
        // The match starts at the space, so this is the last character of the key just found; the
        // space before the next key still lies ahead.
        at = found + key.size();
    }
}

// One kind of record: the name serves as trace label and as the expected archive name, and the
// keys are in dump order.
struct RecordCase
{
    char const* name;
    std::function<std::unique_ptr<Serialize::ISerializable>()> make;
    std::vector<std::string> keys;
};

// Archives keep the frame of a record and none of its fields; the log shows the fields in
// declaration order, the load record's stabilized flag excepted.
TEST(StateRecords, ArchivesKeepOnlyTheFrameAndDumpsListTheFieldsInOrder)
{
    // The factories below capture these two by reference and the records point to them, so both
    // must outlive the loop.
    Document document;
    Types::String const path("/a/trip.pelproj");
    RecordCase const cases[] = {
        {"State",
         [&] {
             auto record = std::make_unique<StateRecord>();
             record->target = &document;
             record->savePath = &path;
             // Set flags give the check after reading something to lose; with flags left at false
             // it would prove nothing here.
             record->canUndo = record->isSaved = true;
             return std::unique_ptr<Serialize::ISerializable>(std::move(record));
         },
         {"target", "savePath", "autoSavePath", "canUndo", "canRedo", "canPaste", "isSaved", "isAutoSaved",
          "saveFailure"}},
        {"LoadState",
         [&] {
             auto record = std::make_unique<LoadRecord>();
             record->target = &document;
             record->path = &path;
             // The flag is set although the dump leaves it out, so its absence there does not come
             // from a default value.
             record->isStarted = record->stabilizedFilesMissing = true;
             return std::unique_ptr<Serialize::ISerializable>(std::move(record));
         },
         {"target", "path", "isStarted", "isFinished", "isAborted", "isFailed", "isObsolete",
          "invalidPath2updatedPath"}},
        {"ExportState",
         [&] {
             auto record = std::make_unique<ExportRecord>();
             record->target = &document;
             record->presetId = "preset";
             record->progress = 0.5;
             return std::unique_ptr<Serialize::ISerializable>(std::move(record));
         },
         {"target", "isStarted", "isFinished", "isAborted", "isFailed", "presetId", "formatId", "videoCodecId",
          "audioCodecId", "errorMessage", "progress", "width", "height", "estimatedSize", "elapsedTime"}},
    };
    for (RecordCase const& row : cases)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Serialize::ISerializable> const record = row.make();
        EXPECT_EQ(record->GetNameInArchive(), row.name);

        std::ostringstream dump;
        Serialize::ILogger::fullDump(dump, record.get());
        expectInOrder(dump.str(), row.keys);
        EXPECT_EQ(dump.str().find("stabilizedFilesMissing"), std::string::npos) << dump.str();

        QByteArray xml;
        QMap<QString, QByteArray> images;
        State::WriteBundle(xml, images, record.get());
        for (std::string const& key : row.keys)
            EXPECT_FALSE(xml.contains(key.c_str())) << key << " in " << xml.constData();

        Serialize::ObjectStorage storage;
        // Reading sets this pointer to a new object, which the test then owns and deletes through
        // the unique_ptr below.
        Serialize::ISerializable* read = nullptr;
        {
            State::DeserializeHolder holder(xml, images, storage);
            static_cast<Serialize::IDeserializer&>(holder) & read;
        }
        std::unique_ptr<Serialize::ISerializable> const owned(read);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetNameInArchive(), row.name);
        std::ostringstream readDump;
        Serialize::ILogger::fullDump(readDump, read);
        EXPECT_EQ(readDump.str().find("/a/trip"), std::string::npos) << readDump.str();
        // A set flag is dumped as Y, so one that had travelled through the archive would show up
        // here.
        EXPECT_EQ(readDump.str().find(": Y"), std::string::npos) << "a flag came back set: " << readDump.str();
    }
}

TEST(StateRecords, CopiesTakeANewIdAndEveryField)
{
    Types::String const key("/gone.mov");
    LoadRecord load;
    load.stabilizedFilesMissing = true;
    // The entry with a null value makes the map differ from a default one, so a copy that skipped
    // the map would be noticed.
    load.invalidPath2updatedPath[&key] = nullptr;
    LoadRecord const copy(load);
    EXPECT_NE(copy.GetObjectId().value(), load.GetObjectId().value());
    EXPECT_TRUE(copy.stabilizedFilesMissing);
    EXPECT_EQ(copy.invalidPath2updatedPath, load.invalidPath2updatedPath);
}

// Registers records and changes them under the sender name "Owner", which the expected log lines
// begin with. Agent is a virtual base, so this most derived class has to initialize it.
template <class Record>
class RecordOwner : public Message::View<Record>
{
public:
    RecordOwner()
        : Message::Details::Agent("Owner")
    {
    }
};

// A change of a load record is always logged at the informational level; one of an export
// record that touches only its progress or elapsed time one level quieter.
TEST(StateRecords, LoadChangesLogAt10AndExportProgressAt20)
{
    Document document;
    LoadRecord load;
    ExportRecord exported;
    RecordOwner<LoadRecord> loads;
    RecordOwner<ExportRecord> exports;
    {
        LogCapture capture(0);
        loads.doAdd(&load, true);
        exports.doAdd(&exported, true);
        EXPECT_EQ(capture.texts().size(), 2u);
    }

    struct Case
    {
        char const* name;
        std::function<void()> change;
        // The lowest capture level that sees the change: with 2, a capture at 1 stays empty and
        // one at 2 gets a single line.
        int quietest;
    };
    Case const cases[] = {
        {"a load flag",
         [&] {
             // The chain ends with the lambda, so the change has been logged by the time the
             // caller counts lines.
             RecordOwner<LoadRecord>::SetterChain chain(loads, &load);
             chain->isFinished = true;
         },
         0},
        {"a load path map",
         [&] {
             RecordOwner<LoadRecord>::SetterChain chain(loads, &load);
             // The map is empty already; a change that alters no value is still expected to log
             // its line.
             chain->invalidPath2updatedPath.clear();
         },
         0},
        {"export progress", [&] { RecordOwner<ExportRecord>::SetterChain chain(exports, &exported); chain->progress = 0.25; }, 2},
        {"export elapsed time", [&] { RecordOwner<ExportRecord>::SetterChain chain(exports, &exported); chain->elapsedTime = 3; }, 2},
        {"export error", [&] { RecordOwner<ExportRecord>::SetterChain chain(exports, &exported); chain->errorMessage = "no disk"; }, 0},
        {"export width", [&] { RecordOwner<ExportRecord>::SetterChain chain(exports, &exported); chain->width = 640; }, 0},
        {"export target", [&] { RecordOwner<ExportRecord>::SetterChain chain(exports, &exported); chain->target = &document; }, 0},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        if (row.quietest > 0)
        {
            // This capture ends with its block, before the second one starts. Rows with a level
            // above 0 thus run their change twice, and the second run, writing the same value,
            // must log again.
            LogCapture capture(row.quietest - 1);
            row.change();
            // The message is evaluated on failure alone, so front() is not called on an empty
            // list.
            EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
        }
        LogCapture capture(row.quietest);
        row.change();
        ASSERT_EQ(capture.texts().size(), 1u);
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // test for the prefix.
        EXPECT_EQ(capture.texts().front().rfind("Owner: changed { <", 0), 0u) << capture.texts().front();
    }
    loads.doRemove(&load);
    exports.doRemove(&exported);
}

class StateRequests : public DocumentState
{
};

// A view that registers its record hears of it filled with the document's state; its own
// change request leaves the record as it is.
TEST_F(StateRequests, RegisteredRecordsCarryTheMasterStateAndIgnoreChangeRequests)
{
    Document const* const document = emptyTimeline();
    StateWatcher first("First");
    first.follow(document);
    EXPECT_TRUE(first.stateIsObserved(&first.record));
    EXPECT_EQ(first.record.target, document);
    EXPECT_TRUE(first.record.isSaved);
    EXPECT_TRUE(first.record.isAutoSaved);
    EXPECT_EQ(first.record.savePath, nullptr);

    {
        // Level 2 also takes in the quieter lines, so a change logged by the controller at such a
        // level would not slip by.
        LogCapture capture(2);
        {
            StateWatcher::SetterChain chain(first, &first.record);
            chain->isSaved = false;
        }
        EXPECT_TRUE(first.record.isSaved);
        for (std::string const& line : capture.texts())
            EXPECT_EQ(line.find("State::Controller: changed"), std::string::npos) << line;
    }

    StateWatcher second("Second");
    second.follow(document);
    // The second watcher joins after the refused request; a saved flag here shows that the request
    // did not reach the state new records are filled from.
    EXPECT_TRUE(second.record.isSaved);
    // A real edit, unlike the request above, clears the flag in the records of both watchers.
    addTo(document, video(4000), Timeline::VideoTrack, 0, 2000);
    EXPECT_FALSE(first.record.isSaved);
    EXPECT_FALSE(second.record.isSaved);
    EXPECT_FALSE(second.record.isAutoSaved);
}

// An action outside a request's list is logged by its sender and does nothing else; two
// requests for one document log the same text.
TEST_F(StateRequests, UnknownActionsAreOnlyLogged)
{
    Document const* const document = documentWith({2000});
    StateWatcher watcher;
    watcher.follow(document);
    // Counted after following, so that what the registration itself reports is left out.
    int const changesBefore = watcher.changes;
    LogCapture capture(2);
    // The first line introduces the document with its full dump, the later ones by reference.
    watcher.undoRedo(document, UndoRedo::Undo);
    watcher.undoRedo(document, 3);
    watcher.undoRedo(document, UndoRedo::Redo);
    // One line for each request and none in answer to them.
    ASSERT_EQ(capture.texts().size(), 3u);
    EXPECT_EQ(capture.texts()[1].rfind("StateWatcher: message #", 0), 0u) << capture.texts()[1];
    // These lines come from action 3 and from Redo, so the text does not tell which action was
    // asked for.
    EXPECT_EQ(capture.texts()[1], capture.texts()[2]);
    EXPECT_EQ(watcher.changes, changesBefore);
}

// The records of a removed document name no document and no path any more, and can still be
// removed.
TEST_F(StateRequests, RecordsOfARemovedDocumentAreDetachedAndCanBeRemoved)
{
    Document const* const document = emptyTimeline();
    StateWatcher watcher;
    watcher.follow(document);
    watcher.save(document, settings.path("trip.pelproj"));
    // The path must be set first, or finding it null after the removal would prove nothing.
    ASSERT_NE(watcher.record.savePath, nullptr);
    remove(document);
    EXPECT_EQ(watcher.record.target, nullptr);
    EXPECT_EQ(watcher.record.savePath, nullptr);
    EXPECT_EQ(watcher.record.autoSavePath, nullptr);
    // Lets pending work run while the detached record is still registered, before it is removed.
    pumpAWhile();
    watcher.doRemove(&watcher.record);
    EXPECT_FALSE(watcher.stateIsObserved(&watcher.record));
}

} // namespace
