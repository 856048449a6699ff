/*
 * Checks preview records as plain data, and the callbacks a preview view raises while a record
 * arrives, changes and leaves. The record tests write, read, dump and copy records without a view.
 * The callback tests share a fixture in which RecordOwner takes the record that a Holder adds;
 * edits made through the Holder's change chain are applied by that owner and come back to the
 * Holder as entries in its calls list. The fixture adds the record before each test body, so a
 * test that wants only its own callbacks clears the list or uses a second Holder.
 */
#include "PreviewTestSupport.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include "Composition/Object.h"
#include "serialize/ILogger.h"
#include "serialize/ObjectStorage.h"

#include "RecordingArchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using PreviewTest::Holder;

std::string previewDump(Serialize::ISerializable const& record)
{
    std::ostringstream dump;
    Serialize::ILogger::fullDump(dump, &record);
    return dump.str();
}

// Takes every transition preview record that is added and applies its changes.
class RecordOwner : public Preview::View<Transition::Object>
{
public:
    // Agent is a virtual base, so the most derived class has to name it here.
    RecordOwner()
        : Message::Details::Agent("RecordOwner")
    {
        owner.adder.subscribe(nullptr);
    }
};

// Fills a record of the kind, writes it and reads it back through the object factory.
template <class T>
void expectReadBackHoldsDefaults(std::string const& name)
{
    Media::File file;
    T const item{};
    Composition::Object composition;
    Preview::Object<T> original;
    // Every field gets a value other than its default, so a field that did go through the archive
    // would show up in the checks below.
    original.files = {&file, &file};
    original.duration = 2000;
    original.target = &item;
    original.composition = &composition;

    SerializeTest::Recording const tokens = SerializeTest::writeArchive(&original);
    Serialize::ObjectStorage storage;
    std::unique_ptr<Serialize::ISerializable> const read(SerializeTest::readArchive(tokens, storage));

    EXPECT_EQ(Preview::Object<T>::NameInArchive(), name);
    EXPECT_EQ(original.GetNameInArchive(), name);
    // The body is only the opening and closing tokens: none of the four fields is written.
    EXPECT_EQ(SerializeTest::describeBody(tokens, name), (std::vector<std::string>{"{" + name, "}"}));
    // The cast yields null both when nothing was read and when the factory made another kind, so
    // one check covers both.
    auto const* record = dynamic_cast<Preview::Object<T> const*>(read.get());
    ASSERT_NE(record, nullptr) << name;
    EXPECT_TRUE(record->files.empty());
    EXPECT_EQ(record->duration, 0);
    EXPECT_EQ(record->target, nullptr);
    EXPECT_EQ(record->composition, nullptr);
}

TEST(PreviewRecord, AFilledRecordReadBackHoldsTheDefaultsUnderEachKindsName)
{
    expectReadBackHoldsDefaults<Transition::Object>("TransitionPreview");
    expectReadBackHoldsDefaults<Overlay::Preset>("OverlayPreview");
    expectReadBackHoldsDefaults<Effect::Object>("EffectPreview");
    expectReadBackHoldsDefaults<Import::Object>("ImportPreview");
}

TEST(PreviewRecord, TheLogOfADefaultRecordListsItsFourFieldsInOrder)
{
    Preview::Object<Effect::Object> const record{};
    std::string const dump = previewDump(record);

    std::vector<std::size_t> positions;
    for (char const* field : {"files:", "duration: 0", "target:", "composition:"})
        positions.push_back(dump.find(field));
    // A missing field gives npos, the largest size_t, which at the end of the list would still
    // count as sorted. Presence therefore has to be checked apart from the order.
    for (std::size_t position : positions)
        EXPECT_NE(position, std::string::npos) << dump;
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << dump;
    EXPECT_EQ(dump.find("Data"), std::string::npos) << dump;
}

TEST(PreviewRecord, ACopyHasItsOwnIdAndAnAssignmentKeepsTheTargetsId)
{
    Transition::Object const item{};
    Preview::Object<Transition::Object> source;
    source.duration = 2000;
    source.target = &item;
    Preview::Object<Transition::Object> const copy(source);
    Preview::Object<Transition::Object> target;
    // The id is saved as a value because the assignment below could otherwise change both sides of
    // the comparison.
    auto const targetId = target.GetObjectId().value();

    target = source;

    EXPECT_NE(copy.GetObjectId().value(), source.GetObjectId().value());
    EXPECT_EQ(target.GetObjectId().value(), targetId);
    EXPECT_EQ(target.target, &item);
    EXPECT_EQ(target.duration, 2000);
}

class PreviewViewCallbacks : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both pointers are set before the record is added, so the arrival itself has something to
        // compare with null.
        holder.record.target = &first;
        holder.record.composition = &firstComposition;
        holder.add();
    }

    // Runs before the members are destroyed, so the record leaves while the items and compositions
    // it points to still exist. A test that already removed the record skips the second removal.
    void TearDown() override
    {
        if (owner.previewIsOwned(&holder.record))
            holder.remove();
    }

    // Declared first, so it is built before the views and destroyed after them.
    Connection::Synchronizer synchronizer;
    RecordOwner owner;
    Holder<Transition::Object> holder{{}, 2000};
    Transition::Object const first{};
    Transition::Object const second{};
    Composition::Object const firstComposition{};
    Composition::Object const secondComposition{};
};

TEST_F(PreviewViewCallbacks, AnArrivalWithATargetAndACompositionComparesThemFromNull)
{
    EXPECT_THAT(holder.calls, ElementsAre("added", "target(null)", "composition(null)"));
    // The holder added the record but RecordOwner took it, so the holder only observes it and gets
    // no owner pointer.
    EXPECT_TRUE(holder.previewIsObserved(&holder.record));
    EXPECT_FALSE(holder.previewIsOwned(&holder.record));
    EXPECT_EQ(holder.previewOwnerPointer(&holder.record), nullptr);
}

TEST_F(PreviewViewCallbacks, EachEditRaisesTheCallbacksOfTheFieldsItChanges)
{
    Media::File file;
    struct Case
    {
        char const* what;
        std::function<void(Preview::Object<Transition::Object>&)> edit;
        std::vector<std::string> calls;
    };
    // The cases run in order on one record and build on each other: "the same target" needs first
    // still set, and "composition only" reports an old value because the case before it set
    // secondComposition.
    std::vector<Case> const cases{
        {"duration only", [](auto& record) { record.duration = 4000; }, {}},
        {"files only", [&file](auto& record) { record.files = {&file}; }, {}},
        {"the same target", [this](auto& record) { record.target = &first; }, {}},
        {"target and composition",
         [this](auto& record) {
             record.target = &second;
             record.composition = &secondComposition;
         },
         {"target(old)", "composition(old)"}},
        {"composition only", [](auto& record) { record.composition = nullptr; }, {"composition(old)"}},
    };
    for (Case const& edit : cases)
    {
        SCOPED_TRACE(edit.what);
        holder.calls.clear();
        // Kept separately because the copy below gets an id of its own.
        auto const id = holder.record.GetObjectId().value();
        Preview::Object<Transition::Object> const before(holder.record);
        {
            // Null stands for the record the view already knows. The chain gathers the edits and
            // commits them when this block ends, so inside the block the record must still equal
            // the copy.
            auto chain = holder.previewChange(nullptr);
            edit.edit(*chain);
            EXPECT_EQ(holder.record.duration, before.duration);
            EXPECT_EQ(holder.record.files, before.files);
            EXPECT_EQ(holder.record.target, before.target);
            EXPECT_EQ(holder.record.composition, before.composition);
        }
        EXPECT_EQ(holder.calls, edit.calls);
        EXPECT_EQ(holder.record.GetObjectId().value(), id);
    }
    // The duration and files from the first two cases survive the later edits, so a commit carries
    // over the fields it did not touch.
    EXPECT_EQ(holder.record.duration, 4000);
    EXPECT_THAT(holder.record.files, ElementsAre(&file));
    EXPECT_EQ(holder.record.target, &second);
}

TEST_F(PreviewViewCallbacks, ARemovalComparesTheTargetToNullBeforeTheRecordLeaves)
{
    holder.calls.clear();
    holder.remove();

    // Leaving is compared as a change to null first, and "removed" comes last, so the callbacks
    // can still see what the record held.
    EXPECT_THAT(holder.calls, ElementsAre("target(old)", "composition(old)", "removed"));
    EXPECT_FALSE(holder.previewIsObserved(&holder.record));
}

TEST_F(PreviewViewCallbacks, AViewThatStartsAndStopsObservingRunsTheArrivalAndLeaving)
{
    // This holder never adds its own record; it only watches the fixture's, and still hears the
    // full arrival and leaving.
    Holder<Transition::Object> other{{}, 0};
    other.previewObserve(&holder.record);
    other.previewForget(&holder.record);

    EXPECT_THAT(other.calls,
                ElementsAre("added", "target(null)", "composition(null)", "target(old)", "composition(old)", "removed"));
}

TEST_F(PreviewViewCallbacks, AChangeOnAViewThatKnowsNoRecordCommitsNothing)
{
    Holder<Transition::Object> other{{}, 0};
    // With no known record the chain still gives something to write to, but the write reaches
    // neither the fixture's record nor a callback.
    other.previewChange(nullptr)->target = &second;

    EXPECT_EQ(holder.record.target, &first);
    EXPECT_THAT(other.calls, IsEmpty());
}

} // namespace
