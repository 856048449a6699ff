/*
 * Checks the Settings functions against real stores: the keys and values they write, what they
 * return when nothing usable is stored, and whether they use the primary or the shared store.
 * Tests set a value through Settings and look at the store by key, or write a key by hand and read
 * it through Settings. Some drop a store and open it again to see what reached the file. The last
 * ones check folders built from the customization and from an environment variable.
 */
#include "SettingsFixture.h"

#include "Settings/Settings.h"

#include <QDir>
#include <QFile>

#include <climits>

#include <sys/stat.h>

namespace {

using Rational = boost::rational<long long>;

class SettingsTest : public SettingsFixture
{
};

TEST_F(SettingsTest, FrameRateIsStoredAsItsTwoParts)
{
    // 60000 and 1001 have no common factor, so the rational keeps both parts as given and they can
    // be compared one by one.
    Settings::setLastUsedFrameRate(Rational(60000, 1001));

    EXPECT_EQ(primary->GetInt("lastUsedFrameRate_N", 0), 60000);
    EXPECT_EQ(primary->GetInt("lastUsedFrameRate_D", 0), 1001);
    EXPECT_EQ(Settings::lastUsedFrameRate(), Rational(60000, 1001));
}

TEST_F(SettingsTest, StoredFrameRatePartsAreNormalised)
{
    primary->SetInt("lastUsedFrameRate_N", 50);
    primary->SetInt("lastUsedFrameRate_D", 2);
    // 50/2 is reduced to 25/1.
    EXPECT_EQ(Settings::lastUsedFrameRate(), Rational(25, 1));

    primary->SetInt("lastUsedFrameRate_N", 30);
    primary->SetInt("lastUsedFrameRate_D", -4);
    // 30/-4 is reduced and the sign moves to the numerator, which gives -15/2.
    EXPECT_EQ(Settings::lastUsedFrameRate(), Rational(-15, 2));
}

TEST_F(SettingsTest, FrameRateWithNothingStoredIsTheDefault)
{
    EXPECT_EQ(Settings::lastUsedFrameRate(), Rational(30000, 1001));
}

// Values that a damaged or hand-edited store can hold; each gives the default, never a mixture
// of a stored part and a default part.
TEST_F(SettingsTest, UnusableStoredFrameRateGivesTheDefault)
{
    struct Case
    {
        char const* numerator;
        char const* denominator;
    };
    // Zero denominators, parts beyond 32 bits, text that is no number, an empty text and parts
    // that are absent. The pair "25" without a denominator must not become 25/1001.
    Case const cases[] = {
        { "25", "0" },
        { "0", "0" },
        { "99999999999", "1" },
        { "25", "-99999999999" },
        { "25", "one" },
        { "", "1" },
        { nullptr, "1" },
        { "25", nullptr },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.numerator ? c.numerator : "(none)") + "/" + (c.denominator ? c.denominator : "(none)"));
        // The index of the case makes the store's name unique, so a part that one case stored
        // cannot stand in for a part missing in the next.
        auto const store = makeStore(std::string("Damaged") + std::to_string(&c - cases));
        // Stored as text so that values which are not integers can be put there too. A null
        // pointer leaves the key unwritten.
        if (c.numerator)
            store->SetString("lastUsedFrameRate_N", c.numerator);
        if (c.denominator)
            store->SetString("lastUsedFrameRate_D", c.denominator);
        application().SetSettingsManager(store);

        EXPECT_EQ(Settings::lastUsedFrameRate(), Rational(30000, 1001));
    }
}

TEST_F(SettingsTest, FrameRateBeyondThirtyTwoBitPartsIsNotStored)
{
    Settings::setLastUsedFrameRate(Rational(25, 1));

    // The numerator 4294967321 here and the denominator 2147483648 below are both past the largest
    // int, 2147483647. Each rate is dropped as a whole and the 25/1 stored before stays.
    Settings::setLastUsedFrameRate(Rational((1LL << 32) + 25, 1));
    Settings::setLastUsedFrameRate(Rational(1, (1LL << 31)));

    EXPECT_EQ(Settings::lastUsedFrameRate(), Rational(25, 1));
}

TEST_F(SettingsTest, ExtremeThirtyTwoBitPartsSurvive)
{
    // The parts are -2147483648 and 2147483647. They have no common factor, so the rational does
    // not reduce them and both limits really reach the store.
    Settings::setLastUsedFrameRate(Rational(INT_MIN, INT_MAX));
    EXPECT_EQ(Settings::lastUsedFrameRate(), Rational(INT_MIN, INT_MAX));
}

TEST_F(SettingsTest, SharedSettingsFallBackToThePrimaryStore)
{
    Settings::setCheckForUpdates(false);
    Settings::setSendStatistics(false);

    EXPECT_FALSE(Settings::autoUpdate());
    EXPECT_FALSE(Settings::sendStatistics());
    // The fallback given here is true, so false can only come from a value that was written.
    EXPECT_FALSE(primary->GetBool("autoUpdate", true));
    EXPECT_FALSE(primary->GetBool("sendStatistics", true));
}

TEST_F(SettingsTest, SharedSettingsLeaveThePrimaryStoreAlone)
{
    auto const shared = makeStore("Shared");
    application().SetSharedSettingsManager(shared);

    // The shared store is still empty, so this is the default.
    EXPECT_TRUE(Settings::autoUpdate());
    Settings::setCheckForUpdates(false);
    Settings::setSendStatistics(false);
    // Not one of the shared settings: it goes to the primary store even while a shared one is
    // installed.
    Settings::setKeepVideoAspect(false);

    EXPECT_FALSE(Settings::autoUpdate());
    EXPECT_FALSE(shared->GetBool("autoUpdate", true));
    EXPECT_FALSE(shared->GetBool("sendStatistics", true));
    // Read as text with a fallback of its own, which tells a key that was never written from one
    // that holds false.
    EXPECT_EQ(primary->GetString("autoUpdate", "absent"), "absent");
    EXPECT_EQ(primary->GetString("sendStatistics", "absent"), "absent");
    EXPECT_FALSE(primary->GetBool("keepVideoAspect", true));
    EXPECT_EQ(shared->GetString("keepVideoAspect", "absent"), "absent");
}

TEST_F(SettingsTest, SettingsNeverWrittenReadAsTheirDefaults)
{
    EXPECT_TRUE(Settings::mainWindowGeometry().isEmpty());
    EXPECT_TRUE(Settings::splitterTopPanelState().isEmpty());
    EXPECT_TRUE(Settings::lastAddMediaPath().isEmpty());
    EXPECT_TRUE(Settings::recentProjects().empty());
    EXPECT_TRUE(Settings::openOutputAfterExport());
    EXPECT_FALSE(Settings::dontShowNewProjectDialog());
    EXPECT_EQ(Settings::lastUsedVideoWidth(), 1280);
    EXPECT_EQ(Settings::lastUsedVideoHeight(), 720);
    EXPECT_EQ(Settings::lastUsedAudioSampleRate(), 44100);
    EXPECT_EQ(Settings::lastUsedAudioChLayout(), 2);
    EXPECT_EQ(Settings::history(), 10);
    EXPECT_EQ(Settings::audioRecordFormat(), "wav");
    EXPECT_EQ(Settings::stabilizedFileFormat(), "mp4");
    // With no path stored these two give the derived default folders, not an empty path.
    EXPECT_EQ(Settings::exportPath(), Settings::defaultZanvelLibraryPath());
    EXPECT_EQ(Settings::projectPath(), Settings::defaultProjectPath());
}

TEST_F(SettingsTest, ValuesOfEveryKindSurviveARestart)
{
    // The length is given because the data starts with a nul byte, at which a plain C string would
    // end.
    QByteArray const geometry("\x00\x01\xff geometry", 12);
    // Quotes, a comma and a letter outside ASCII all have to come back unchanged from a text file.
    QString const folder = QString::fromUtf8("/home/ana/Vid\xc3\xa9os, \"2024\"");
    Settings::setMainWindowGeometry(geometry);
    Settings::setLastTarget(folder);
    Settings::setLastUsedVideoWidth(1920);
    Settings::setDontShowNewProjectDialog(true);
    Settings::setLastUsedPresetId("preset-7");

    // Taken now, as the store is gone by the time its file is opened.
    QString const fileName = primary->FileName();
    application().SetSettingsManager(nullptr);
    // Drops the fixture's reference after the application's, so the store is destroyed and its
    // values are in the file before the test reads it.
    primary.reset();
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("lastUsedVideoWidth=1920"));
    application().SetSettingsManager(makeStore("Primary"));

    EXPECT_EQ(Settings::mainWindowGeometry(), geometry);
    EXPECT_EQ(Settings::lastTarget(), folder);
    EXPECT_EQ(Settings::lastUsedVideoWidth(), 1920);
    EXPECT_TRUE(Settings::dontShowNewProjectDialog());
    EXPECT_EQ(Settings::lastUsedPresetId(), "preset-7");
}

// When the store's file was last written, to the nanosecond.
long long writtenAt(QString const& fileName)
{
    struct stat status{};
    // Gives -1 if the file cannot be examined, which the test below catches by requiring a time
    // above zero.
    if (stat(QFile::encodeName(fileName).constData(), &status) != 0)
        return -1;
    // The cast comes before the multiplication so that the seconds are scaled to nanoseconds in 64
    // bits.
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

// Every start tells the store the theme and language it holds: the file is written only when one
// of them differs.
TEST_F(SettingsTest, AStoreToldTheValuesItHoldsLeavesItsFileAsItWas)
{
    QByteArray const geometry("\x00\x01\xff geometry", 12);
    // Writes one value of each kind the store knows here, so the comparison with the held value is
    // tested for text, number, flag and binary data. Only the theme varies.
    auto const tell = [&](Zanvel::App::SettingsManager& store, std::string const& theme) {
        store.SetString("theme", theme);
        store.SetInt("width", 1920);
        store.SetBool("shown", true);
        store.SetBinary("geometry", std::vector<unsigned char>(geometry.cbegin(), geometry.cend()));
    };
    QString fileName;
    {
        // The block ends the store's life, so its writing is over before the file's time is taken.
        // The blocks below do the same.
        auto const store = makeStore("Told");
        tell(*store, "Default");
        fileName = store->FileName();
    }
    long long const written = writtenAt(fileName);
    ASSERT_GT(written, 0);
    {
        auto const store = makeStore("Told");
        // The same four values as before, told to a store that has just loaded them from the file.
        tell(*store, "Default");
    }
    EXPECT_EQ(writtenAt(fileName), written);
    {
        auto const store = makeStore("Told");
        // One changed value out of four is enough for the file to be written again.
        tell(*store, "Other");
    }
    EXPECT_NE(writtenAt(fileName), written);
    auto const store = makeStore("Told");
    // The rewritten file must hold the new theme and still have the three values that did not
    // change.
    EXPECT_EQ(store->GetString("theme", ""), "Other");
    EXPECT_EQ(store->GetInt("width", 0), 1920);
    EXPECT_TRUE(store->GetBool("shown", false));
    EXPECT_EQ(store->GetBinary("geometry", {}).size(), 12u);
}

TEST_F(SettingsTest, ProductFoldersFollowTheCustomization)
{
    EXPECT_EQ(Settings::productName(), "Zanvel Pelorin");
    // The place of the library depends on the user's folders, so its parent is worked out from the
    // path itself and the others are compared with that.
    QString const libraryParent = QDir::cleanPath(Settings::defaultZanvelLibraryPath() + "/..");
    EXPECT_EQ(Settings::defaultProjectPath(), libraryParent + "/Zanvel Pelorin/Projects");
    EXPECT_EQ(Settings::defaultDownloadableResourcesPath(), libraryParent + "/Zanvel Pelorin/Media Content");
    EXPECT_TRUE(Settings::defaultAudioRecordPath().endsWith("/Zanvel Pelorin/Recorded Audio"));
    EXPECT_TRUE(Settings::defaultStabilizedFilePath().endsWith("/Zanvel Pelorin/Stabilized"));
    EXPECT_TRUE(Settings::defaultZanvelLibraryPath().endsWith("/Zanvel Library"));

    // Replacing the default halfway through shows that the company name is asked for on each call
    // and not remembered.
    ON_CALL(*customization, GetCompanyName()).WillByDefault(::testing::Return(""));
    // The separating space stays even when the company name is empty.
    EXPECT_EQ(Settings::productName(), " Pelorin");
    EXPECT_EQ(Settings::projectFileExtension(), "pelproj");
}

TEST_F(SettingsTest, DeliveredFilesLieBelowTheResourcesFolder)
{
    QTemporaryDir resources;
    // Only names are compared, so the folder can stay empty.
    qputenv("PELORIN_RESOURCES", resources.path().toUtf8());

    EXPECT_EQ(QString::fromStdString(Settings::presetFilePath()), resources.path() + "/Presets-utf8-framewell.json");
    EXPECT_EQ(QString::fromStdString(Settings::transitionPreviewImageBPath()),
        resources.path() + "/resources/samples/transitionPreview2.png");
    EXPECT_EQ(Settings::stockTitlesSvgPath(), resources.path() + "/resources/samples/stock/titles/svg/");
    EXPECT_EQ(Settings::flyingObjectsPath(), resources.path() + "/resources/samples/stock/flyingObjects/");
    EXPECT_EQ(Settings::stockMusicPath(), "/Music/");
    EXPECT_EQ(Settings::stockBackgroundsPath(), "/Backgrounds/");

    // The environment belongs to the whole process, so the variable would otherwise reach the
    // tests that run later. The checks above do not end the test when they fail, so this line is
    // still reached.
    qunsetenv("PELORIN_RESOURCES");
}

} // namespace
