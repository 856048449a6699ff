/*
 * Checks how Filesystem keeps the recent projects and the last output directories, each as a
 * Property tree written as text into one setting. Some tests save a list and parse the stored text
 * with storedTree to see its form. Others save and load through Filesystem, or build a text
 * themselves, put it into the setting and look at the list that comes back.
 */
#include "SettingsFixture.h"

#include "Settings/RecentLists.h"
#include "Settings/Settings.h"

#include "Zanvel/Core/DataInputString.h"
#include "Zanvel/Core/DataOutputString.h"
#include "Zanvel/Core/PropertySerializer.h"

namespace {

using Zanvel::Core::Property;

class RecentListsTest : public SettingsFixture
{
protected:
    // Parses a setting's raw text, bypassing Filesystem. Text that cannot be read fails the test
    // and gives an empty property.
    static Property storedTree(std::string const& text)
    {
        Property root;
        Zanvel::Core::DataInputString input(text);
        EXPECT_TRUE(Zanvel::Core::PropertySerializer::Deserialize(root, input, false));
        return root;
    }

    static std::string textOf(Property const& root)
    {
        std::string text;
        Zanvel::Core::DataOutputString output(text);
        Zanvel::Core::PropertySerializer::Serialize(root, output, true);
        return text;
    }

    // An entry as Filesystem writes it: a text value without a name.
    static Property pathEntry(std::string const& path)
    {
        Property entry;
        entry.SetString(path);
        return entry;
    }
};

TEST_F(RecentListsTest, NothingStoredReadsAsEmptyLists)
{
    EXPECT_TRUE(Filesystem::recentProjects().isEmpty());
    EXPECT_TRUE(Filesystem::lastUsedOutputDirectories().isEmpty());
}

TEST_F(RecentListsTest, EmptyListIsARootWithoutChildren)
{
    Filesystem::saveRecentProjects({});
    Filesystem::saveLastUsedOutputDirectories({});

    // Saving an empty list still writes a named array, so the stored text differs from a setting
    // never written, though both read back as empty lists.
    Property const projects = storedTree(Settings::recentProjects());
    EXPECT_EQ(projects.GetName(), "recent");
    EXPECT_TRUE(projects.IsArrayType());
    EXPECT_EQ(projects.Count(), 0u);
    EXPECT_EQ(storedTree(Settings::targetHistory()).GetName(), "targets");
    EXPECT_TRUE(Filesystem::recentProjects().isEmpty());
}

TEST_F(RecentListsTest, EntriesAreStoredInOrderAsTextChildrenWithoutNames)
{
    Filesystem::saveLastUsedOutputDirectories({ "/b", "/a" });

    Property const root = storedTree(Settings::targetHistory());
    ASSERT_EQ(root.Count(), 2u);
    // "/b" stays before "/a": the entries are not sorted, and their position in the array is their
    // rank.
    EXPECT_EQ(root[0].GetName(), "");
    EXPECT_EQ(root[0].GetString(), "/b");
    EXPECT_EQ(root[1].GetString(), "/a");
}

TEST_F(RecentListsTest, PathsAreCleanedAndKeptAsGiven)
{
    // Doubled slashes, a trailing slash and the steps "." and ".." are to be cleaned away, so
    // "/home/ana/./a/../b" becomes "/home/ana/b". Letters outside ASCII must stay as they are.
    QStringList const given = { "/home/ana//Projects/trip.pelproj", "/home/ana/Export/", "/home/ana/./a/../b",
        QString::fromUtf8("/home/ana/\xd0\x92\xd0\xb8\xd0\xb4\xd0\xb5\xd0\xbe/\xe6\x98\xa0\xe7\x94\xbb.pelproj"),
        "/home/ana/Export/" };

    Filesystem::saveRecentProjects(given);

    // The export folder is still there twice: saving cleans each path but does not remove
    // duplicates.
    QStringList const expected = { "/home/ana/Projects/trip.pelproj", "/home/ana/Export", "/home/ana/b",
        QString::fromUtf8("/home/ana/\xd0\x92\xd0\xb8\xd0\xb4\xd0\xb5\xd0\xbe/\xe6\x98\xa0\xe7\x94\xbb.pelproj"),
        "/home/ana/Export" };
    EXPECT_EQ(Filesystem::recentProjects(), expected);
    // Saving one list must not touch the other, as each has its own setting.
    EXPECT_TRUE(Filesystem::lastUsedOutputDirectories().isEmpty());
}

// Trimming and ordering are the callers' business: a full list, newest first, comes back whole
// and in order from a store opened anew over the same file.
TEST_F(RecentListsTest, FullListsSurviveARestartNewestFirst)
{
    QStringList projects;
    for (int i = 5; i >= 1; --i)
        projects.append(QStringLiteral("/projects/p%1.pelproj").arg(i));
    QStringList targets;
    // Fills the list to the length Settings allows, so that a save or load which dropped the last
    // entry would be noticed.
    for (int i = Settings::targetHistoryLength; i >= 1; --i)
        targets.append(QStringLiteral("/export/t%1").arg(i));
    Filesystem::saveRecentProjects(projects);
    Filesystem::saveLastUsedOutputDirectories(targets);

    // The application and then the fixture let go of the store before a new one opens the same
    // file. The lists read below can therefore only come from disk.
    application().SetSettingsManager(nullptr);
    primary.reset();
    application().SetSettingsManager(makeStore("Primary"));

    EXPECT_EQ(Filesystem::recentProjects(), projects);
    EXPECT_EQ(Filesystem::lastUsedOutputDirectories(), targets);
    EXPECT_EQ(Filesystem::lastUsedOutputDirectories().size(), Settings::targetHistoryLength);
}

TEST_F(RecentListsTest, ChildrenThatAreNotTextAreSkipped)
{
    Property root("recent");
    root.SetArrayType();
    root.AddChild(pathEntry("/first.pelproj"));
    // A number is not a path and must not turn up as "7" in the list.
    root.AddChild(Property()).SetInt(7);
    // The folder has no text of its own, and the path inside it is a grandchild. Only direct
    // children are read, so neither appears.
    root.AddChild(Property("folder")).AddChild(pathEntry("/nested.pelproj"));
    root.AddChild(pathEntry("/second.pelproj"));
    Settings::setRecentProjects(textOf(root));

    EXPECT_EQ(Filesystem::recentProjects(), QStringList({ "/first.pelproj", "/second.pelproj" }));
}

TEST_F(RecentListsTest, UnreadableTextReadsAsEmptyAndStaysStored)
{
    // No tree at all, a tree that ends too early, and a complete tree followed by other text. Even
    // the last gives nothing, not the "/a" it contains.
    for (std::string const text : { "not a tree", "{\"name\":\"recent\",\"children\":[{\"value\":\"/a\"}",
             "{\"name\":\"recent\",\"children\":[{\"value\":\"/a\"}]}garbage" }) {
        Settings::setRecentProjects(text);
        EXPECT_TRUE(Filesystem::recentProjects().isEmpty()) << text;
        // Reading must not overwrite the text it could not understand.
        EXPECT_EQ(Settings::recentProjects(), text);
    }
}

} // namespace
