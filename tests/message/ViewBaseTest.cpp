/*
 * Checks the view bases that the macros generate, whose callbacks and queries carry a prefix such
 * as sample or pair. A recorder overrides the callbacks and writes the calls to a journal, and the
 * first test compares their exact order when a record arrives, changes and leaves. The other tests
 * ask about ownership and put two generated bases into one view, where they share a single agent.
 */
#include "Records.h"

#include "Message/ViewBase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;

namespace Sample {
namespace Details {
MESSAGE_OBJECT_VIEW_BASE(sample, Sample::Item)
} // namespace Details

// A template record type, as the stream and preview records are.
template <class A, class B>
class Pair : public Item
{
};

template <class A, class B>
class PairViewBase : protected Message::View<Pair<A, B>>
{
    // The preprocessor splits Pair<A, B> at its comma, so the type reaches the macro as two
    // arguments.
    MESSAGE_VIEW_BASE_MEMBERS(pair, Pair<A, B>)
};

} // namespace Sample

namespace {

using Item = Sample::Item;
using Journal = std::vector<std::string>;

// Notes the prefixed callbacks and the generic no-argument ones, naming records by value.
class SampleRecorder : public Sample::Details::ObjectViewBase
{
public:
    explicit SampleRecorder(Journal& journal)
        : Message::Details::Agent("SampleRecorder")
        , journal_(journal)
    {
    }

protected:
    using ObjectViewBase::added;
    using ObjectViewBase::removed;

    void sampleAdded(Item const* record) override
    {
        // Noted before the base runs, so this entry stands ahead of any callback the base sets
        // off.
        note("sampleAdded(" + label(record) + ")");
        ObjectViewBase::sampleAdded(record);
    }

    void sampleRemoved(Item const* record) override
    {
        note("sampleRemoved(" + label(record) + ")");
        ObjectViewBase::sampleRemoved(record);
    }

    void sampleChanged(Item const* record) override { note("sampleChanged(" + label(record) + ")"); }

    // Expected only when a held record gets a new value; arrival and departure go from or to an
    // empty record and skip this overload.
    void sampleChanged(Item const* record, Item const* old) override
    {
        note("sampleChanged(" + label(record) + "," + label(old) + ")");
    }

    void sampleChanged(Item const* record, Item const* old, Item const* now) override
    {
        note("sampleChanged(" + label(record) + "," + label(old) + "," + label(now) + ")");
    }

    void sampleAdded() override { note("sampleAdded()"); }
    void sampleRemoved() override { note("sampleRemoved()"); }
    void sampleChanged() override { note("sampleChanged()"); }
    void added() override { note("added()"); }
    void removed() override { note("removed()"); }

private:
    static std::string label(Item const* record) { return "v" + std::to_string(record->value); }

    void note(std::string const& callback) { journal_.push_back(callback); }

    Journal& journal_;
};

TEST(ViewBaseTest, PrefixedCallbacksFollowTheViewsOrder)
{
    Journal journal;
    SampleRecorder view(journal);
    Item record;
    record.value = 7;

    view.doAdd(&record, true);
    // v0 is the empty record that an arrival is reported as changing from.
    EXPECT_THAT(journal, ElementsAre("sampleAdded(v7)", "sampleAdded()", "added()", "sampleChanged(v7,v0,v7)",
                                     "sampleChanged(v7)", "sampleChanged()"));

    journal.clear();
    Item value;
    value.value = 8;
    view.doChange(&record, &value);
    // The callbacks come after the swap: record already reads 8, and the former 7 is in old.
    EXPECT_THAT(journal, ElementsAre("sampleChanged(v8,v7,v8)", "sampleChanged(v8,v7)", "sampleChanged(v8)",
                                     "sampleChanged()"));

    journal.clear();
    view.sampleForget(&record);
    // Departure runs the other way: the change to the empty v0 comes first, then the removal, with
    // the generic removed() ahead of the prefixed ones.
    EXPECT_THAT(journal, ElementsAre("sampleChanged(v8,v8,v0)", "sampleChanged(v8)", "sampleChanged()", "removed()",
                                     "sampleRemoved(v8)", "sampleRemoved()"));
}

TEST(ViewBaseTest, QueriesTellOwnedObservedAndUnknownRecordsApart)
{
    Journal journal;
    SampleRecorder view(journal);
    Item owned;
    Item observed;
    Item unknown;
    view.doAdd(&owned, true);
    view.sampleObserve(&observed);

    EXPECT_TRUE(view.sampleIsObserved(&owned));
    EXPECT_TRUE(view.sampleIsOwned(&owned));
    EXPECT_EQ(view.sampleOwnerPointer(&owned), &owned);

    EXPECT_TRUE(view.sampleIsObserved(&observed));
    EXPECT_FALSE(view.sampleIsOwned(&observed));
    EXPECT_EQ(view.sampleOwnerPointer(&observed), nullptr);

    EXPECT_FALSE(view.sampleIsObserved(&unknown));
    EXPECT_FALSE(view.sampleIsOwned(&unknown));
    // An unknown record comes back as itself, just like an owned one, so a non-null result does
    // not prove ownership; null means observed but not owned.
    EXPECT_EQ(view.sampleOwnerPointer(&unknown), &unknown);

    view.sampleForget(&observed);
    view.doRemove(&owned);
}

// Views of two record types side by side share one agent and keep their callbacks apart.
class TwoKinds
    : public SampleRecorder
    , public Sample::PairViewBase<int, double>
{
public:
    // Both view bases share one virtual Agent, which this class constructs; the name that
    // SampleRecorder passes is ignored, as the last check of the test below shows.
    explicit TwoKinds(Journal& journal)
        : Message::Details::Agent("TwoKinds")
        , SampleRecorder(journal)
        , journal_(journal)
    {
    }

    void takePair(Sample::Pair<int, double>* pair)
    {
        // Qualified because both view bases have a doAdd; the Pair one is inherited as protected
        // and out of the test's direct reach.
        Message::View<Sample::Pair<int, double>>::doAdd(pair, true);
    }

    bool ownsPair(Sample::Pair<int, double> const* pair) const { return pairIsOwned(pair); }

protected:
    void pairAdded(Sample::Pair<int, double> const*) override { journal_.push_back("pairAdded(p)"); }

private:
    Journal& journal_;
};

TEST(ViewBaseTest, GeneratedBasesOfSeveralRecordTypesLiveSideBySide)
{
    Journal journal;
    TwoKinds view(journal);
    Sample::Pair<int, double> pair;

    view.takePair(&pair);

    // No sample or generic entry appears, so the pair's arrival did not reach the Item view.
    EXPECT_THAT(journal, ElementsAre("pairAdded(p)"));
    EXPECT_TRUE(view.ownsPair(&pair));
    EXPECT_EQ(view.SampleRecorder::name, "TwoKinds");
}

} // namespace
