/*
 * Checks how views of selectable objects report edits, and how they share which objects are
 * selected. A recording view turns each callback into a line of text in a log that the fixture
 * owns, and the tests compare that log with the exact expected order. Tests list objects through
 * observe(), edit through the change objects, and usually clear the log in between so that only
 * the step under test is compared. The selection belongs to the objects and not to one view, which
 * is why many tests use a second view as a witness.
 */
#include "Connection/Synchronizer.h"
#include "Selection/View.h"
#include "ViewLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Item
{
};

using Items = std::vector<Item const*>;
using Log = std::vector<std::string>;

// Every callback checks that the three sets are current and consistent, then writes itself
// into a log shared by several views, as "name: callback(...)".
class RecordingSelection final : public Selection::View<Item>
{
public:
    // Agent is initialised here because it is a virtual base, which the most derived class must
    // construct. The names and the log are kept as references, so both must outlive the view; the
    // fixture owns them and the views are locals of the test bodies.
    RecordingSelection(std::string const& name, std::map<Item const*, std::string> const& names, Log& log)
        : Message::Details::Agent(name)
        , m_names(names)
        , m_log(log)
    {
    }

    // Makes the range call usable with braced lists. The first list is what the view shows now and
    // the second what it showed before; the tests must pass the earlier list themselves.
    void observe(Items const& current, Items const& previous)
    {
        observeChanges(current.begin(), current.end(), previous.begin(), previous.end());
    }

    void expectConsistent() const
    {
        auto const& sets = selection();
        Items both;
        // set_intersection needs both ranges sorted by the same order, which the sets provide. An
        // empty result means that no object is both selected and unselected; the union below then
        // has to equal the selectable objects.
        std::set_intersection(sets.selected.begin(), sets.selected.end(), sets.unselected.begin(),
            sets.unselected.end(), std::back_inserter(both));
        EXPECT_THAT(both, IsEmpty()) << name;
        std::set<Item const*> all(sets.selected);
        all.insert(sets.unselected.begin(), sets.unselected.end());
        EXPECT_EQ(all, sets.selectable) << name;
    }

    // Runs in the callback of every selection or unselection, after it is written down.
    std::function<void(Item const*, bool)> onSelected;

private:
    void selectableAdded(Item const* item) override
    {
        write("selectableAdded(" + nameOf(item) + ")");
        EXPECT_EQ(selection().selectable.count(item), 1u);
    }

    void selected(Item const* item, bool isSelected) override
    {
        write("selected(" + nameOf(item) + "," + (isSelected ? "true" : "false") + ")");
        EXPECT_EQ(selection().selected.count(item), isSelected ? 1u : 0u);
        // An empty std::function throws when called, so views without a hook skip this. The line
        // is already in the log here, so whatever the hook causes is logged after it.
        if (onSelected)
            onSelected(item, isSelected);
    }

    void selectableRemoved(Item const* item) override
    {
        write("selectableRemoved(" + nameOf(item) + ")");
        EXPECT_EQ(selection().selectable.count(item), 0u);
    }

    void selectionChanged(Item const* item) override
    {
        // Null gets its own text, since nameOf would turn it into "?" and hide the difference from
        // an unknown object.
        write("selectionChanged(" + (item != nullptr ? nameOf(item) : std::string("null")) + ")");
    }

    void write(std::string const& callback)
    {
        // The check runs before the line is logged and in the middle of an edit, so the sets have
        // to fit together at each callback and not just at its end.
        expectConsistent();
        m_log.push_back(name + ": " + callback);
    }

    std::string nameOf(Item const* item) const
    {
        auto const entry = m_names.find(item);
        return entry == m_names.end() ? "?" : entry->second;
    }

    std::map<Item const*, std::string> const& m_names;
    Log& m_log;
};

class SelectionViewTest : public ::testing::Test
{
protected:
    SelectionViewTest()
    {
        for (int index = 0; index < 4; ++index)
            names[&items[index]] = "i" + std::to_string(index);
    }

    std::unique_ptr<RecordingSelection> makeView(std::string const& name)
    {
        return std::make_unique<RecordingSelection>(name, names, log);
    }

    Connection::Synchronizer synchronizer;
    // Being in one array, the items have ascending addresses. The sets are ordered by address, so
    // ElementsAre can list their contents by index.
    Item items[4];
    std::map<Item const*, std::string> names;
    Log log;
};

TEST_F(SelectionViewTest, UnselectingAnUnlistedObjectMakesItSelectable)
{
    auto view = makeView("V");
    view->change().unselect(&items[0]);

    EXPECT_THAT(log, ElementsAre("V: selectableAdded(i0)", "V: selectionChanged(null)"));
    EXPECT_THAT(view->selection().selectable, ElementsAre(&items[0]));
    EXPECT_THAT(view->selection().unselected, ElementsAre(&items[0]));
    EXPECT_THAT(view->selection().selected, IsEmpty());
}

TEST_F(SelectionViewTest, SelectingAnUnlistedObjectMakesItSelectableAndSelected)
{
    auto view = makeView("V");
    view->selectionChange().select(&items[0]);

    EXPECT_THAT(log, ElementsAre("V: selectableAdded(i0)", "V: selected(i0,true)", "V: selectionChanged(null)"));
    EXPECT_THAT(view->selection().selectable, ElementsAre(&items[0]));
    EXPECT_THAT(view->selection().selected, ElementsAre(&items[0]));
    EXPECT_THAT(view->selection().unselected, IsEmpty());
}

TEST_F(SelectionViewTest, CommitThatChangesNothingGivesOneSelectionChangedToTheCommitterOnly)
{
    auto view = makeView("V");
    auto other = makeView("W");
    view->change().select(&items[0]);
    // W lists i0 too and would hear of a real change. Its silence below shows that an edit without
    // effect stays with the view that made it.
    other->observe({&items[0]}, {});
    log.clear();

    // Two kinds of empty commit: selecting what is already selected, and a change object without
    // any edit. Each gives V one closing selectionChanged, hence two lines.
    view->change().select(&items[0]);
    view->change();

    EXPECT_THAT(log, ElementsAre("V: selectionChanged(null)", "V: selectionChanged(null)"));
}

TEST_F(SelectionViewTest, UnselectionsComeBeforeSelectionsWhateverTheAddresses)
{
    struct Case
    {
        Item const* before;
        Item const* after;
    };
    // Both directions are needed because the sets are ordered by address. Reports in address order
    // would pass when moving from i1 to i0 only if selections came first, so one of the two cases
    // would expose them.
    for (Case const testCase : {Case{&items[0], &items[1]}, Case{&items[1], &items[0]}})
    {
        SCOPED_TRACE(names[testCase.before] + " to " + names[testCase.after]);
        auto view = makeView("V");
        view->observe({&items[0], &items[1]}, {});
        view->change().select(testCase.before);
        log.clear();

        view->change().unselect(testCase.before).select(testCase.after);

        EXPECT_THAT(log,
            ElementsAre("V: selected(" + names[testCase.before] + ",false)",
                "V: selected(" + names[testCase.after] + ",true)", "V: selectionChanged(null)"));
        log.clear();
    }
}

TEST_F(SelectionViewTest, SelectionIsSharedByTheViewsThatListTheObject)
{
    auto view = makeView("V");
    auto other = makeView("W");
    view->observe({&items[0], &items[1]}, {});
    other->observe({&items[1]}, {});
    log.clear();

    // W lists only i1, so it hears about i1 and the end of the edit, but nothing about i0.
    view->change().select(&items[1]).select(&items[0]);

    EXPECT_THAT(entriesOf(log, "W"), ElementsAre("selected(i1,true)", "selectionChanged(null)"));
    EXPECT_THAT(other->selection().selected, ElementsAre(&items[1]));
}

TEST_F(SelectionViewTest, VanishingSelectedObjectIsUnselectedBeforeItStopsBeingSelectable)
{
    auto view = makeView("V");
    auto other = makeView("W");
    view->observe({&items[0], &items[1]}, {});
    other->observe({&items[0]}, {});
    view->change().select(&items[0]);
    log.clear();

    // i0 is in the previous list only and so leaves V. V reports it unselected first, so that a
    // listener never has a selected object that is not selectable. W hears nothing, because the
    // shared selection of i0 has not changed.
    view->observe({&items[1]}, {&items[0], &items[1]});

    EXPECT_THAT(entriesOf(log, "V"), ElementsAre("selected(i0,false)", "selectableRemoved(i0)", "selectionChanged(null)"));
    EXPECT_THAT(entriesOf(log, "W"), IsEmpty());
    EXPECT_THAT(other->selection().selected, ElementsAre(&items[0]));

    // The other view still lists the object, so a view that lists it later sees it selected.
    auto later = makeView("X");
    later->observe({&items[0]}, {});
    EXPECT_THAT(entriesOf(log, "X"), ElementsAre("selectableAdded(i0)", "selected(i0,true)", "selectionChanged(null)"));
}

// An object that no view lists any more takes its selection along, so an object created
// later at the same address starts unselected.
TEST_F(SelectionViewTest, SelectionOfAnObjectThatNoViewListsIsForgotten)
{
    auto view = makeView("V");
    view->observe({&items[0]}, {});
    view->change().select(&items[0]);
    // The selection is dropped in two ways: here the only view stops listing i0, and below the
    // only view that lists i1 is destroyed. The later view must find both unselected.
    view->observe({}, {&items[0]});

    auto other = makeView("W");
    other->change().select(&items[1]);
    other.reset();
    log.clear();

    auto later = makeView("X");
    later->observe({&items[0], &items[1]}, {});

    EXPECT_THAT(log, ElementsAre("X: selectableAdded(i0)", "X: selectableAdded(i1)", "X: selectionChanged(null)"));
    EXPECT_THAT(later->selection().selected, IsEmpty());
}

TEST_F(SelectionViewTest, ObserveChangesCountsOccurrences)
{
    auto view = makeView("V");
    view->observe({&items[0], &items[1]}, {});
    view->change().select(&items[0]);
    // Plain auto makes a copy, so this remains the state before the next call.
    auto const before = view->selection();
    log.clear();

    // The same objects in another order: each counts one on both sides and cancels out, which
    // leaves only the closing report. The selected i0 must not be unselected and selected again on
    // the way.
    view->observe({&items[0], &items[1]}, {&items[1], &items[0]});
    EXPECT_THAT(log, ElementsAre("V: selectionChanged(null)"));
    EXPECT_EQ(view->selection().selected, before.selected);
    EXPECT_EQ(view->selection().selectable, before.selectable);
    log.clear();

    // i2 counts +2 against -1, i3 and i0 once on each side, i1 twice on the previous side only.
    view->observe({&items[2], &items[3], &items[2], &items[0]}, {&items[2], &items[1], &items[3], &items[1], &items[0]});
    // The surplus of i2 is 2 - 1 = 1 and that of i1 is 0 - 2 = -2, yet each is reported once. i3
    // cancels out, and as V did not list it before, it stays out of the selectable set.
    EXPECT_THAT(log, ElementsAre("V: selectableAdded(i2)", "V: selectableRemoved(i1)", "V: selectionChanged(null)"));
    EXPECT_THAT(view->selection().selectable, ElementsAre(&items[0], &items[2]));
    EXPECT_THAT(view->selection().selected, ElementsAre(&items[0]));
}

TEST_F(SelectionViewTest, SelectedAndUnselectedAlwaysMakeUpTheSelectable)
{
    auto view = makeView("V");
    auto other = makeView("W");
    view->observe({&items[0], &items[1], &items[2]}, {});
    other->observe({&items[1], &items[2], &items[3]}, {});
    // After this V has i0 and i1 selected. W's edit then clears i1 and adds i3 and i2, so V has i0
    // and i2. When V moves on to i1 and i3, it loses both but takes over i3 as selected. W's last
    // edit clears i3, leaving V with nothing and W with i2.
    view->change().select(&items[0]).select(&items[1]);
    other->change().unselect(&items[1]).select(&items[3]).select(&items[2]);
    view->observe({&items[1], &items[3]}, {&items[0], &items[1], &items[2]});
    other->change().unselect(&items[3]);

    view->expectConsistent();
    other->expectConsistent();
    EXPECT_THAT(view->selection().selectable, ElementsAre(&items[1], &items[3]));
    EXPECT_THAT(view->selection().selected, IsEmpty());
    EXPECT_THAT(other->selection().selected, ElementsAre(&items[2]));
}

// A callback that edits the selection hears that edit reported at once, and the edit that
// called it goes on with the reports it had left.
TEST_F(SelectionViewTest, EditFromACallbackIsReportedInsideTheReportOfTheEditThatCalledIt)
{
    auto view = makeView("V");
    view->observe({&items[0], &items[1]}, {});
    // The hook runs again for its own unselection, but isSelected is false then, so the nesting
    // ends after one level.
    view->onSelected = [&view, this](Item const* item, bool isSelected) {
        if (item == &items[0] && isSelected)
            view->change().unselect(&items[0]);
    };
    log.clear();

    // The inner edit ends with its own selectionChanged before i1 is reported, so that line
    // appears twice: once for the inner edit and once for the outer one.
    view->change().select(&items[0]).select(&items[1]);

    EXPECT_THAT(log, ElementsAre("V: selected(i0,true)", "V: selected(i0,false)", "V: selectionChanged(null)",
        "V: selected(i1,true)", "V: selectionChanged(null)"));
    EXPECT_THAT(view->selection().selected, ElementsAre(&items[1]));
}

} // namespace
