/*
 * Checks the bundle format from both sides: a sample timeline is written to a file or to memory,
 * read back through DeserializeHolder and compared field by field. Other tests feed it bundles
 * with a wrong version, missing entries or cut text, and expect an exception instead of a partial
 * project. The saving tests check that a failed save leaves the existing file as it was. The tests
 * of the fixture work in a fresh temporary folder with a fresh sample.
 */
#include "Project/Bundle.h"
#include "Project/BundleReader.h"
#include "Project/DeserializeHolder.h"
#include "Project/XmlBounds.h"
#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"

#include "ProjectRecords.h"
#include "ZipFiles.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace ProjectTest;

// Two clips, the first pointing to the second, with texts and no pictures.
struct SampleTimeline
{
    // The clips point to each other in a cycle, so the read must restore a reference to a record
    // that is not complete yet. The timeline owns both clips; the title is a member of this struct
    // because nothing deletes it.
    SampleTimeline()
    {
        auto* first = new Clip;
        auto* second = new Clip;
        first->number = 1;
        first->label = "first";
        first->title = &title;
        first->next = second;
        second->number = 2;
        second->label = "second";
        second->next = first;
        timeline.generation = 7;
        timeline.clips = {first, second};
    }

    // Holds characters that have a meaning in XML, and a line break, so the text survives only if
    // it is escaped and restored properly.
    Types::String title{QStringLiteral("A <title> & \"quotes\"\non two lines")};
    Timeline timeline;
};

// Deletes a root of another type and returns null for it, as for a null root.
std::unique_ptr<Timeline> readRoot(State::DeserializeHolder& holder)
{
    Serialize::ISerializable* root = nullptr;
    static_cast<Serialize::IDeserializer&>(holder) & root;
    auto* timeline = dynamic_cast<Timeline*>(root);
    if (!timeline)
        delete root;
    return std::unique_ptr<Timeline>(timeline);
}

// Compares the records with the values of SampleTimeline, so a change there must be repeated here.
// The pointer comparisons show that the cycle was rebuilt from the very clips in the list and not
// from copies.
void expectSample(Timeline const* timeline)
{
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->generation, 7);
    ASSERT_EQ(timeline->clips.size(), 2u);
    Clip const* first = timeline->clips[0];
    Clip const* second = timeline->clips[1];
    EXPECT_EQ(first->number, 1);
    EXPECT_EQ(first->label, "first");
    ASSERT_NE(first->title, nullptr);
    EXPECT_EQ(*first->title, QStringLiteral("A <title> & \"quotes\"\non two lines"));
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, first);
    EXPECT_EQ(second->title, nullptr);
    EXPECT_EQ(first->picture, nullptr);
}

class StateBundle : public ::testing::Test
{
protected:
    QString path(QString const& name = QStringLiteral("project.pelproj")) const { return folder.filePath(name); }

    QTemporaryDir folder;
    SampleTimeline sample;
};

TEST_F(StateBundle, writesAVersionTenBundleThatReadsBack)
{
    ASSERT_TRUE(State::WriteBundle(path(), &sample.timeline));
    EXPECT_EQ(State::GetBundleVersion(path()), 10);
    EXPECT_THAT(entryNames(path()), ElementsAre("versions.xml", "project.xml"));

    QByteArray xml;
    ASSERT_TRUE(BundleReader(path()).GetProjetContent(xml));
    // The file form spells this mark in lower case; the in-memory form has it with a capital
    // letter.
    EXPECT_THAT(xml.toStdString(), HasSubstr("ref=\"empty\""));

    Serialize::ObjectStorage storage;
    State::DeserializeHolder holder(path(), storage);
    expectSample(readRoot(holder).get());
}

TEST_F(StateBundle, theSupportedRangeIsTwoToTen)
{
    EXPECT_EQ(State::GetSupportedMinVersion(), 2);
    EXPECT_EQ(State::GetSupportedMaxVersion(), 10);
}

TEST_F(StateBundle, readsTheInMemoryForm)
{
    QByteArray xml;
    QMap<QString, QByteArray> images;
    State::WriteBundle(xml, images, &sample.timeline);
    // The sample has no pictures, so the map stays empty.
    EXPECT_TRUE(images.isEmpty());
    EXPECT_THAT(xml.toStdString(), HasSubstr("ref=\"Empty\""));

    Serialize::ObjectStorage storage;
    State::DeserializeHolder holder(xml, images, storage);
    expectSample(readRoot(holder).get());
}

TEST_F(StateBundle, anEmptyRootReadsAsNull)
{
    // A null root is a valid project to write, and reading it gives null rather than an exception.
    ASSERT_TRUE(State::WriteBundle(path(), nullptr));
    Serialize::ObjectStorage storage;
    State::DeserializeHolder holder(path(), storage);
    EXPECT_EQ(readRoot(holder), nullptr);
}

// A plain data stream with a version text and a 32-bit number, not a zip archive. Two tests use
// it, one as a file that is no bundle and one as an obsolete project.
QByteArray legacyFile()
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << QStringLiteral("v0.0001") << qint32(3);
    return bytes;
}

// The project text as the in-memory form writes it, for tests that put their own bundle around it
// or cut it.
QByteArray projectOf(SampleTimeline const& sample)
{
    QByteArray xml;
    QMap<QString, QByteArray> images;
    State::WriteBundle(xml, images, &sample.timeline);
    return xml;
}

// None of these may load partially: a partial project would be saved over the complete file.
TEST_F(StateBundle, aBundleThatCanNotBeLoadedFailsTheLoad)
{
    QByteArray const xml = projectOf(sample);
    // The outer element counts as a level, so maxDepth nested elements inside it go one level past
    // the limit.
    QByteArray const deep = "<Archive>" + QByteArray("<a>").repeated(Project::XmlBounds::maxDepth)
        + QByteArray("</a>").repeated(Project::XmlBounds::maxDepth) + "</Archive>";
    struct BadBundle
    {
        char const* what;
        Entries entries;
    };
    // Each row breaks one thing and keeps the rest valid. In the row without a project entry, the
    // version file names an entry that the archive does not have.
    for (BadBundle const& bad : {
             BadBundle{"no version file", {{"project.xml", xml}}},
             BadBundle{"version 11", {{"versions.xml", versionFile("11")}, {"project.xml", xml}}},
             BadBundle{"version 1", {{"versions.xml", versionFile("1")}, {"project.xml", xml}}},
             BadBundle{"no project entry", {{"versions.xml", versionFile("10", "missing.xml")}}},
             BadBundle{"truncated project", {{"versions.xml", versionFile("10")}, {"project.xml", xml.left(xml.size() / 2)}}},
             BadBundle{"empty project", {{"versions.xml", versionFile("10")}, {"project.xml", QByteArray()}}},
             BadBundle{"project too deep", {{"versions.xml", versionFile("10")}, {"project.xml", deep}}},
         }) {
        writeZip(path(), bad.entries);
        Serialize::ObjectStorage storage;
        // The constructor alone must throw, before a root is asked for. An archive with bad
        // content gives MalformedArchive, while a file that is no archive, or is missing, gives
        // BundleError below.
        EXPECT_THROW(State::DeserializeHolder(path(), storage), Serialize::MalformedArchive) << bad.what;
    }
    for (QByteArray const& notABundle : {legacyFile(), QByteArray("plain text"), QByteArray()}) {
        writeFile(path(), notABundle);
        Serialize::ObjectStorage storage;
        EXPECT_THROW(State::DeserializeHolder(path(), storage), State::BundleError);
    }
    Serialize::ObjectStorage storage;
    EXPECT_THROW(State::DeserializeHolder(path("missing.pelproj"), storage), State::BundleError);
}

// Every supported version opens: older ones through the upgrade chain, which leaves a document
// without old fields as it was. Only the single-stream form of version 1 is obsolete.
TEST_F(StateBundle, everySupportedVersionOpens)
{
    struct Version
    {
        int version;
        bool obsolete;
    };
    // Obsolete is not the same as unsupported: 0 and 11 lie outside the supported range and are
    // still not obsolete.
    for (Version const& row : {Version{0, false}, Version{1, true}, Version{2, false}, Version{3, false},
                               Version{5, false}, Version{8, false}, Version{9, false}, Version{10, false},
                               Version{11, false}})
        EXPECT_EQ(State::IsObsoleteVersion(row.version), row.obsolete) << row.version;

    QByteArray const xml = projectOf(sample);
    // The same current text is labelled with each older version in turn, so the upgrade steps run
    // on a document that has nothing for them to change.
    for (int version = 2; version <= 9; ++version) {
        writeZip(path(), {{"versions.xml", versionFile(QString::number(version))}, {"project.xml", xml}});
        Serialize::ObjectStorage storage;
        State::DeserializeHolder holder(path(), storage);
        expectSample(readRoot(holder).get());
    }
    writeFile(path(), legacyFile());
    Serialize::ObjectStorage legacyStorage;
    // The same bytes must also count as a BundleError in the test above, so this type has to be a
    // kind of BundleError.
    EXPECT_THROW(State::DeserializeHolder(path(), legacyStorage), State::ObsoleteBundleError);
}

TEST_F(StateBundle, aTruncatedSnapshotFailsTheLoad)
{
    QByteArray const xml = projectOf(sample);
    QMap<QString, QByteArray> const images;
    // Cuts after the first byte, after a third and just before the end; the last one loses only 12
    // bytes and must fail all the same.
    for (int length : {1, xml.size() / 3, xml.size() - 12}) {
        QByteArray const cut = xml.left(length);
        Serialize::ObjectStorage storage;
        EXPECT_THROW(State::DeserializeHolder(cut, images, storage), Serialize::MalformedArchive) << length;
    }
}

TEST_F(StateBundle, aFailedSaveReportsAndKeepsTheOldProject)
{
    writeFile(path(), "the old project");
    // A folder already stands where the project should go, so no file can be put there and the
    // save returns false with a reason.
    QDir(folder.path()).mkdir("folder.pelproj");
    QString error;
    EXPECT_FALSE(State::WriteBundle(path("folder.pelproj"), &sample.timeline, &error));
    EXPECT_FALSE(error.isEmpty());

    Faulty faulty;
    // The record throws when part of it is already written. The exception reaches the caller
    // instead of turning into a false result, and the old file keeps its bytes.
    EXPECT_THROW(State::WriteBundle(path(), &faulty), std::runtime_error);
    EXPECT_EQ(readFile(path()), "the old project");
    // Hidden files are listed too, so a temporary file left behind by either failed save would
    // show up here. The folder made above is not a file and does not count.
    EXPECT_THAT(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), ElementsAre("project.pelproj"));
}

// Neither of the two parent folders exists before the save.
TEST_F(StateBundle, savingIntoAMissingFolderCreatesIt)
{
    QString const nested = folder.filePath("new/folder/project.pelproj");
    ASSERT_TRUE(State::WriteBundle(nested, &sample.timeline));
    EXPECT_EQ(State::GetBundleVersion(nested), 10);
}

} // namespace
