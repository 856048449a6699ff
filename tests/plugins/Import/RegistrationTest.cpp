/*
 * Checks what registering the stock media puts into the page's container, and with it the default
 * settings and the reading of the manifest. In the fixture, registerImports() sends its messages,
 * the container that the page brought along fills up, and the tests read the container directly.
 * Three links and 26 files make the 29 items. The manifest tests need no fixture and write their
 * own files in a temporary folder. The last test goes through Import::Register() instead, which
 * also creates a monitor, and follows that monitor to its end.
 */
#include "StockTestSupport.h"

#include "EditorCollection/Controller.h"
#include "Import/Presets.h"
#include "Import/Register.h"
#include "Import/Registrator.h"
#include "Import/StockManifest.h"
#include "Settings/Settings.h"

#include "Connection/Synchronizer.h"

#include "DisplayTexts.h"
#include "LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace {

using testing::ElementsAre;
using Item = Import::Object;

class StockRegistration : public testing::Test
{
protected:
    // The settings come first because the item locations are built from their folder. The page
    // comes last, so that it goes first and can still send the removal of its container.
    StockSettings settings;
    Connection::Synchronizer synchronizer;
    EditorCollection::Controller<Item> controller;
    StockPage page;
};

TEST_F(StockRegistration, FourCategoriesInOrderAndOneDescription)
{
    Import::Registrator::instance()->registerImports();

    EXPECT_THAT(page.container->categories, ElementsAre("user_files", "sample_audio", "sample_video", "backgrounds"));
    // Comparing the whole map also shows that the other three categories have no description.
    EXPECT_EQ(page.container->category2desc,
              (std::map<std::string, std::string> {{"sample_video", "sample_video description"}}));
    // The category is listed but has no items, not even an empty list.
    EXPECT_EQ(page.container->category2items.count("user_files"), 0u);
}

TEST_F(StockRegistration, EveryRegisteredIdHasADisplayText)
{
    Import::Registrator::instance()->registerImports();

    // Without items the next check would pass with nothing looked at.
    ASSERT_FALSE(page.container->items.empty());
    // Compared with an empty list and not just counted, so a failure prints the ids that lack a
    // text.
    EXPECT_EQ(DisplayTexts::withoutText(DisplayTexts::shownIds(*page.container)), std::vector<std::string>());
}

TEST_F(StockRegistration, TwentyNineItemsEachKindLedByItsLink)
{
    Import::Registrator::instance()->registerImports();
    auto const& container = *page.container;

    ASSERT_EQ(container.items.size(), 29u);
    // The counts include the link: 4 + 1 audio, 10 + 1 video and 12 + 1 backgrounds, 29 together.
    std::vector<std::pair<std::string, std::size_t>> const kinds {
        {"sample_audio", 5}, {"sample_video", 11}, {"backgrounds", 13}};
    // Start of the current kind in the flat item list: audio takes 0 to 4, video 5 to 15,
    // backgrounds 16 to 28. This ties the order of the flat list to that of the category lists.
    std::size_t position = 0;
    for (auto const& [category, count] : kinds)
    {
        auto const& listed = container.category2items.at(category);
        ASSERT_EQ(listed.size(), count) << category;
        EXPECT_EQ(listed.front()->type, Item::LINK) << category;
        // A link has status 1, while the files below have 3 from the start, before any monitor has
        // looked at the disk.
        EXPECT_EQ(container.item2status.at(listed.front()), 1) << category;
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(container.items[position + i], listed[i]) << category;
        for (std::size_t i = 1; i < count; ++i)
        {
            EXPECT_EQ(listed[i]->type, Item::FILE) << listed[i]->tag;
            EXPECT_EQ(container.item2status.at(listed[i]), 3) << listed[i]->tag;
        }
        position += count;
    }
}

TEST_F(StockRegistration, TextsAndLocationsAsTheTableGivesThem)
{
    Import::Registrator::instance()->registerImports();
    std::string const folder = settings.resources().toStdString();

    Item const* const adventure = page.item("Audio_Adventure");
    ASSERT_NE(adventure, nullptr);
    // The space at the end is part of the expected text.
    EXPECT_EQ(adventure->description, "Desc Adventure ");
    EXPECT_EQ(adventure->location, folder + "/Music/Adventure.mp3");
    // A link holds a fixed word as its location, not a path below the resources folder.
    EXPECT_EQ(page.item("Audio_TryMore")->location, "AUDIOBLOCKS");
    EXPECT_EQ(page.item("Video_TryMore")->location, "VIDEOBLOCKS");
    EXPECT_EQ(page.item("Bgr_TryMore")->location, "GRAPHICSTOCK");
    EXPECT_EQ(page.item("Video_Stars10")->location, folder + "/Video/stars10.mov");
    EXPECT_EQ(page.item("Background_12")->location, folder + "/Backgrounds/12.png");
    EXPECT_EQ(page.item("Background_12")->description, "Desc Background_12");
}

TEST_F(StockRegistration, EveryItemHasItsBuiltPreview)
{
    Import::Registrator::instance()->registerImports();

    for (Item const* item : page.container->items)
    {
        // at() throws for an item without an entry, so a missing preview fails the test too. Links
        // need one as well as files.
        Types::Image const* const preview = page.container->item2image.at(item);
        ASSERT_NE(preview, nullptr) << item->tag;
        EXPECT_EQ(preview->size(), QSize(160, 90)) << item->tag;
    }
}

TEST_F(StockRegistration, EveryMessageIsLoggedUnderTheRegistratorsName)
{
    // Has to exist before registering, so that the messages fall into its lifetime.
    LogCapture log(2);
    Import::Registrator::instance()->registerImports();

    std::vector<std::string> const lines = log.texts();
    auto const sent = std::count_if(lines.begin(), lines.end(), [](std::string const& line) {
        // With position 0, rfind() can match only at the start of the line, so this is a test for
        // a prefix.
        return line.rfind("ImportsRegistrator: message", 0) == 0;
    });
    EXPECT_EQ(sent, 31);
}

} // namespace

namespace {

TEST(StockSettingsDefaults, TheInstalledStockFolderIsTheBaseAndPlainHttpIsOff)
{
    // StockSettings sets none of the stock addresses, so the calls below give the defaults. It has
    // to live to the end of the test, because its destructor takes the settings manager away.
    StockSettings const settings;
    QUrl const base(Settings::stockBaseAddress());

    EXPECT_TRUE(base.isLocalFile());
    EXPECT_TRUE(base.toLocalFile().endsWith("resources/stock")) << base.toString().toStdString();
    EXPECT_EQ(Settings::stockManifestPath(), base.toLocalFile() + "/manifest.txt");
    EXPECT_FALSE(Settings::stockLoopbackHttpAllowed());
}

} // namespace

namespace {

TEST(StockManifestFile, KeepsOnlyWellFormedRows)
{
    QTemporaryDir folder;
    QString const path = folder.filePath("manifest.txt");
    QByteArray const hash(64, 'a');
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One good row, then seven that each break one rule: a negative size, a size with a letter, a
    // hash of 63 digits, a hash with non-hex digits, two fields, an empty path and four fields.
    file.write("Music/Adventure.mp3\t120\t" + hash + "\n"
               "Music/Mystic.mp3\t-1\t" + hash + "\n"
               "Music/Romantic.mp3\t12x\t" + hash + "\n"
               "Music/Travel.mp3\t5\t" + hash.left(63) + "\n"
               "Video/sky.avi\t5\t" + QByteArray(64, 'g') + "\n"
               "Video/film.avi\t5\n"
               "\t5\t" + hash + "\n"
               "Backgrounds/1.png\t7\t" + hash + "\textra\n");
    // Closing writes out the buffered rows before read() opens the file by its path.
    file.close();

    Import::StockManifest const manifest = Import::StockManifest::read(path);

    EXPECT_EQ(manifest.size(), 1);
    ASSERT_NE(manifest.entry("Music/Adventure.mp3"), nullptr);
    EXPECT_EQ(manifest.entry("Music/Adventure.mp3")->size, 120);
    // The file holds 64 hex digits, the entry the 32 bytes they stand for.
    EXPECT_EQ(manifest.entry("Music/Adventure.mp3")->sha256, QByteArray::fromHex(hash));
    EXPECT_EQ(Import::StockManifest::read(folder.filePath("missing.txt")).size(), 0);
}

TEST(StockManifestFile, AnOversizeManifestCountsAsEmpty)
{
    QTemporaryDir folder;
    QString const path = folder.filePath("manifest.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The row is 89 bytes long and of the form that the test above accepts, so 1000 of them make
    // 89000 bytes. The file has to be turned down as a whole; reading just its first rows would
    // leave an entry.
    QByteArray const row = "Music/Adventure.mp3\t120\t" + QByteArray(64, 'a') + "\n";
    for (int i = 0; i < 1000; ++i)
        file.write(row);
    file.close();

    EXPECT_EQ(Import::StockManifest::read(path).size(), 0);
}

} // namespace

namespace {

TEST_F(StockRegistration, TheStockGroupRegistersAndItsMonitorGoesWhenTheApplicationQuits)
{
    LogCapture log(2);
    Import::Register();
    // Calling the signal by name runs whatever is connected to it without ending the test program.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));

    EXPECT_EQ(page.container->items.size(), 29u);
    std::vector<std::string> const lines = log.texts();
    auto const created = std::count(lines.begin(), lines.end(), "Import::ResourceMonitor: created");
    // Rules out that the next line compares 0 with 0.
    EXPECT_GT(created, 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Import::ResourceMonitor: destroyed"), created);
}

} // namespace
