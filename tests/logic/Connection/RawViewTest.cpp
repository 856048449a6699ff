/*
 * Checks the raw view's difference reports against a simple set-based model, over random pairs of
 * tables. Each round edits a copy of a random table and compares it with the original twice:
 * through the view, whose callbacks fill a log, and through set differences written in the same
 * text form. The logs must match entry for entry, so order counts as well as content. A null table
 * given to the view is matched against an empty one in the model.
 */
#include "Connection/RawView.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Connection::RawObject;
using Log = std::vector<std::string>;

// Only the addresses are used. Taking them from one array makes address order equal index order,
// so the sorted sets and the printed offsets agree.
char objects[48];

// The offset is the name, so &objects[7] gives "7". The pointer must point into objects, since
// subtracting pointers into different arrays is undefined.
std::string nameOf(void const* object)
{
    return std::to_string(static_cast<char const*>(object) - objects);
}

// Writes the differences the view reports, in the order it reports them.
class DifferenceLog : public Connection::RawView
{
public:
    DifferenceLog()
        : Message::Details::Agent("DifferenceLog")
    {
    }

    Log compare(RawObject const* current, RawObject const* old)
    {
        log.clear();
        process(current, old);
        return log;
    }

private:
    void sourceAdded(void const* source) override { log.push_back("sourceAdded " + nameOf(source)); }
    void sourceRemoved(void const* source) override { log.push_back("sourceRemoved " + nameOf(source)); }
    void targetAdded(void const* target) override { log.push_back("targetAdded " + nameOf(target)); }
    void targetRemoved(void const* target) override { log.push_back("targetRemoved " + nameOf(target)); }
    void connectionAdded(void const* source, void const* target) override
    {
        log.push_back("connectionAdded " + nameOf(source) + " " + nameOf(target));
    }
    void connectionRemoved(void const* source, void const* target) override
    {
        log.push_back("connectionRemoved " + nameOf(source) + " " + nameOf(target));
    }

    Log log;
};

// What a table holds, as plain sets.
struct Contents
{
    // A source counts even without links because it has its own key, while a target counts only
    // through a link to it. Removing the last link to a target therefore makes it a removed
    // target.
    explicit Contents(RawObject const& table)
    {
        for (auto const& [source, targets] : table.src2tgt)
        {
            sources.insert(source);
            for (void const* target : targets)
            {
                // The structured binding hides the member of the same name, so this-> is needed to
                // reach the set.
                this->targets.insert(target);
                pairs.emplace(source, target);
            }
        }
    }

    std::set<void const*> sources;
    std::set<void const*> targets;
    std::set<std::pair<void const*, void const*>> pairs;
};

// The differences in the documented order: sources added, targets added, connections added,
// connections removed, sources removed, targets removed, each in address order.
Log expectedDifferences(RawObject const& current, RawObject const& old)
{
    Contents const now(current);
    Contents const before(old);
    Log log;
    auto const onlyIn = [&log](auto const& in, auto const& notIn, char const* what, auto name) {
        for (auto const& entry : in)
        {
            if (notIn.count(entry) == 0)
                log.push_back(std::string(what) + " " + name(entry));
        }
    };
    auto const single = [](void const* object) { return nameOf(object); };
    auto const pair = [](std::pair<void const*, void const*> const& link) {
        return nameOf(link.first) + " " + nameOf(link.second);
    };
    onlyIn(now.sources, before.sources, "sourceAdded", single);
    onlyIn(now.targets, before.targets, "targetAdded", single);
    onlyIn(now.pairs, before.pairs, "connectionAdded", pair);
    onlyIn(before.pairs, now.pairs, "connectionRemoved", pair);
    onlyIn(before.sources, now.sources, "sourceRemoved", single);
    onlyIn(before.targets, now.targets, "targetRemoved", single);
    return log;
}

void edit(RawObject& table, std::mt19937& random, int edits)
{
    std::uniform_int_distribution<int> pick(0, sizeof(objects) - 1);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int step = 0; step < edits; ++step)
    {
        void const* const source = &objects[pick(random)];
        void const* const target = &objects[pick(random)];
        // Of the ten values, 0 to 5 add a link, 6 and 7 remove one, 8 lists a source and 9 removes
        // one. Removals may name links or sources that the table does not hold.
        int const what = kind(random);
        if (what < 6)
            table.addConnection(source, target);
        else if (what < 8)
            table.removeConnection(source, target);
        else if (what < 9)
            table.addSource(source);
        else
            table.removeSource(source);
    }
}

// Tables that differ by one link, by a few and by many (when the view indexes the targets
// instead of scanning), sources with no links, targets shared by several sources, and either
// table empty.
TEST(RawViewTest, ReportsExactlyTheDifferencesOfTwoTablesInTheirOrder)
{
    // The fixed seed repeats the same edits on each run with the same standard library, so a
    // failing round can be reproduced.
    std::mt19937 random(58);
    DifferenceLog view;
    for (int const edits : {1, 3, 20, 200})
    {
        for (int round = 0; round < 50; ++round)
        {
            RawObject old;
            // Even rounds start from 60 edits and odd ones from 5, so the later edits meet both
            // fuller and nearly empty tables.
            edit(old, random, round % 2 == 0 ? 60 : 5);
            RawObject current = old;
            edit(current, random, edits);
            EXPECT_EQ(view.compare(&current, &old), expectedDifferences(current, old))
                << edits << " edits, round " << round;
            RawObject const empty;
            EXPECT_EQ(view.compare(&current, nullptr), expectedDifferences(current, empty));
            EXPECT_EQ(view.compare(nullptr, &old), expectedDifferences(empty, old));
        }
    }
}

} // namespace
