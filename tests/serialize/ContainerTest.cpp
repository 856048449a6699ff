/*
 * Checks how the container fields of Collections are written, numbered and read back. A test fills
 * a record, turns it into recorded tokens with writeArchive, and reads them through
 * readCollections with an ObjectStorage of its own. Tokens can be inspected or edited between the
 * two steps, which is how the last test gets a map with a repeated key.
 */
#include "RecordingArchive.h"
#include "TestRecords.h"

#include "serialize/ObjectStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace SerializeTest {
namespace {

using Serialize::ObjectId;
using Serialize::ObjectStorage;
using Strings = std::vector<std::string>;

// Returns null if the root is of another type; root then still owns the object and deletes it.
std::unique_ptr<Collections> readCollections(Recording const& tokens, ObjectStorage& storage)
{
    std::unique_ptr<Serialize::ISerializable> root(readArchive(tokens, storage));
    // Both pointers hold the same object until root releases it. Without the release it would be
    // deleted twice.
    std::unique_ptr<Collections> typed(dynamic_cast<Collections*>(root.get()));
    if (typed)
        root.release();
    return typed;
}

QString textOf(Types::String const* string)
{
    // The marker keeps a null pointer apart from an empty string.
    return string ? QString(*string) : QStringLiteral("<null>");
}

TEST(Containers, EveryContainerKindRoundTrips)
{
    Types::String const from(QStringLiteral("from"));
    Types::String const to(QStringLiteral("to"));
    Types::String const lonely(QStringLiteral("lonely"));
    Node first;
    Node second;
    first.label = "first";
    second.label = "second";

    Collections collections;
    collections.numbers = {3, 1, 2};
    collections.words = {"b", "a"};
    collections.beats = {{100, 0.5}, {250, 1.0}};
    collections.replacements = {{&from, &to}, {&lonely, nullptr}};
    collections.nodes = {&first, nullptr, &second, &first};
    collections.rows = {{1, 2}, {}, {3}};
    collections.groups = {{1, {4, 5}}, {2, {}}};
    collections.ids = {ObjectId(42), ObjectId()};

    ObjectStorage storage;
    std::unique_ptr<Collections> const copy = readCollections(writeArchive(&collections), storage);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->numbers, collections.numbers);
    EXPECT_EQ(copy->words, collections.words);
    EXPECT_EQ(copy->beats, collections.beats);
    EXPECT_EQ(copy->rows, collections.rows);
    EXPECT_EQ(copy->groups, collections.groups);
    // Ids are values, not references: they are not resolved.
    EXPECT_EQ(copy->ids, collections.ids);

    // The maps are ordered by address and the copy has strings at other addresses, so the pairs
    // are compared as sorted texts.
    std::set<std::pair<QString, QString>> replacements;
    for (auto const& [key, value] : copy->replacements)
        replacements.emplace(textOf(key), textOf(value));
    EXPECT_EQ(replacements, (std::set<std::pair<QString, QString>>{{"from", "to"}, {"lonely", "<null>"}}));

    ASSERT_EQ(copy->nodes.size(), 4u);
    // Four items but two nodes: item 3 is the same object as item 0, so only items 0 and 2 get an
    // owner.
    std::unique_ptr<Node const> const copiedFirst(copy->nodes[0]);
    std::unique_ptr<Node const> const copiedSecond(copy->nodes[2]);
    EXPECT_EQ(copiedFirst->label, "first");
    EXPECT_EQ(copy->nodes[1], nullptr);
    EXPECT_EQ(copiedSecond->label, "second");
    EXPECT_EQ(copy->nodes[3], copiedFirst.get());
}

TEST(Containers, ItemsAreNumberedFromOneAndEmptyContainersHaveNone)
{
    Collections collections;
    collections.numbers = {7, 8};
    collections.groups = {{1, {}}};

    Recording const tokens = writeArchive(&collections);
    // The opening bracket carries the item count and each parenthesis the item's number, so two
    // numbers give "[2", "(1" and "(2".
    EXPECT_EQ(describeField(tokens, "numbers"),
              (Strings{"[2", "(1", "Data:", "7", ")", "(2", "Data:", "8", ")", "]"}));
    EXPECT_EQ(describeField(tokens, "words"), (Strings{"[0", "]"}));
    EXPECT_EQ(describeField(tokens, "groups"),
              (Strings{"[1", "(1", "Key:", "1", "Value:", "[0", "]", ")", "]"}));

    ObjectStorage storage;
    std::unique_ptr<Collections> const copy = readCollections(tokens, storage);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->words.empty());
    EXPECT_TRUE(copy->nodes.empty());
    EXPECT_EQ(copy->groups, collections.groups);
}

TEST(Containers, AMapThatListsAKeyTwiceKeepsTheValueReadLast)
{
    Collections collections;
    collections.beats = {{1, 0.5}, {2, 0.25}};
    collections.groups = {{1, {4}}, {2, {5}}};

    Recording tokens = writeArchive(&collections);
    // Occurrences count from 0 over the whole recording. Beats hold keys 0 and 1 and groups hold
    // keys 2 and 3, so these two lines turn the second key of each map from 2 into 1.
    valueOf(tokens, "Key", 1).integer = 1;
    valueOf(tokens, "Key", 3).integer = 1;

    ObjectStorage storage;
    std::unique_ptr<Collections> const copy = readCollections(tokens, storage);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->beats, (std::map<long long, double>{{1, 0.25}}));
    // The later set replaces the earlier one; merging them would give {4, 5}.
    EXPECT_EQ(copy->groups, (std::map<int, std::set<int>>{{1, {5}}}));
}

} // namespace
} // namespace SerializeTest
