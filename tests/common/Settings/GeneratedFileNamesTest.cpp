/*
 * Checks the names that Settings generates for new recordings and stabilized copies. Each test
 * fills a temporary folder with empty files of chosen names where it needs them, asks Settings for
 * a path and compares the file name, once nameIn has checked the folder. The tests do not write to
 * the generated path, so two calls see the same folder unless files are added in between.
 */
#include "SettingsFixture.h"

#include "Settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

class GeneratedFileNamesTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        // Runs first because it installs the store that the two path setters below write to.
        SettingsFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        Settings::setAudioRecordPath(folder.path());
        Settings::setStabilizedFilePath(folder.path());
    }

    void createFiles(QStringList const& names) const
    {
        for (QString const& name : names) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        }
    }

    // The name below the folder, checked to lie directly in it.
    QString nameIn(QString const& path) const
    {
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder.path());
        return QFileInfo(path).fileName();
    }

    QTemporaryDir folder;
};

QRegularExpression recordingName(QString const& number)
{
    // The date and time depend on the clock, so only their digits and separators are checked; the
    // number must match exactly.
    return QRegularExpression(
        QStringLiteral("^Rec-%1-\\d{4}\\.\\d{2}\\.\\d{2}-\\d{2}\\.\\d{2}\\.\\d{2}\\.wav$").arg(number));
}

TEST_F(GeneratedFileNamesTest, RecordingInAnEmptyFolderIsNumberOne)
{
    QString const name = nameIn(Settings::generateAudioRecordFilePath());
    EXPECT_TRUE(recordingName("1").match(name).hasMatch()) << name.toStdString();
}

TEST_F(GeneratedFileNamesTest, RecordingIsNumberedPastTheHighestRecording)
{
    // Only 2 and 10 count, so the next number is 11. They are compared as numbers, since as text
    // "2" would beat "10". The others have no number, a lower-case prefix or no date and time.
    createFiles({ "Rec-2-2016.05.04-10.00.00.wav", "Rec-10-2016.05.04-11.00.00.wav", "Rec-x-a-b.wav",
        "rec-50-2016.05.04-10.00.00.wav", "Rec-30.wav" });
    // A directory with a fitting name does not count either, or the result would be 41.
    QDir(folder.path()).mkdir("Rec-40-2016.05.04-10.00.00.wav");

    QString const name = nameIn(Settings::generateAudioRecordFilePath());
    EXPECT_TRUE(recordingName("11").match(name).hasMatch()) << name.toStdString();
}

TEST_F(GeneratedFileNamesTest, RecordingNumbersBeyondIntAreIgnoredAndTheLastIntDoesNotWrap)
{
    createFiles({ "Rec-99999999999-2016.05.04-10.00.00.wav" });
    EXPECT_TRUE(recordingName("1").match(nameIn(Settings::generateAudioRecordFilePath())).hasMatch());

    // 2147483647 is the largest 32-bit int, so adding one needs a wider type. The oversized name
    // from above is still in the folder and still ignored.
    createFiles({ "Rec-2147483647-2016.05.04-10.00.00.wav" });
    EXPECT_TRUE(recordingName("2147483648").match(nameIn(Settings::generateAudioRecordFilePath())).hasMatch());
}

TEST_F(GeneratedFileNamesTest, RecordingTakesTheLowerCasedFormatAsExtension)
{
    Settings::setAudioRecordFormat("MP3");
    EXPECT_TRUE(nameIn(Settings::generateAudioRecordFilePath()).endsWith(".mp3"));
}

TEST_F(GeneratedFileNamesTest, StabilizedCopyIsNumberedPastTheHighestCopyOfTheSameSource)
{
    // Only "clip(1)-3.mp4" is a copy of clip(1), hence 4. Brackets read as a regular expression
    // group would match "clip1-9.mp4" and give 10.
    createFiles({ "clip(1)-3.mp4", "clip1-9.mp4", "clip(1).mov", "other-7.mp4" });

    EXPECT_EQ(nameIn(Settings::generateStabilizedFilePath("/media/clip(1).mov")), "clip(1)-4.mp4");
    // The source name is cut at its first dot, so "new.take.mov" gives "new", which has no copies
    // yet.
    EXPECT_EQ(nameIn(Settings::generateStabilizedFilePath("/media/new.take.mov")), "new-1.mp4");
}

TEST_F(GeneratedFileNamesTest, StabilizedCopyTreatsWildcardCharactersOfTheSourceLiterally)
{
    // Read as a wildcard set, "[1]" would match the plain "1" of "a1-8.mp4" and give 9 instead of
    // 6.
    createFiles({ "a[1]-5.mp4", "a1-8.mp4" });

    EXPECT_EQ(nameIn(Settings::generateStabilizedFilePath("/media/a[1].mov")), "a[1]-6.mp4");
}

} // namespace
