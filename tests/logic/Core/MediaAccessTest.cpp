/*
 * Tests the descriptions that openSource keeps, by comparing the pointers it returns: the same
 * pointer means a kept description, another one means the file was probed again. The files are
 * copies in a temporary folder, so a test can replace one under the same path or add as many as it
 * needs. Failures are tested by opening the same path twice.
 */
#include "ExecutorTestMedia.h"

#include "Core/Details/MediaAccess.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Core::Details::openSource;

// A copy of one of the test media files under `name` in `folder`.
QString copyOf(std::string const& media, QTemporaryDir const& folder, QString const& name)
{
    QString const path = folder.filePath(name);
    // QFile::copy does not overwrite, so an earlier file of that name has to go first. A failed
    // copy gives an empty string, which the callers check.
    QFile::remove(path);
    return QFile::copy(QString::fromStdString(media), path) ? path : QString();
}

TEST(OpenSource, AnUnchangedFileIsProbedOnceAndAReplacedOneAnew)
{
    QTemporaryDir const folder;
    QString const path = copyOf(ExecutorTestMedia::Get().mp4WithAudio, folder, "clip.mp4");
    ASSERT_FALSE(path.isEmpty());

    auto const first = openSource(path);
    EXPECT_EQ(openSource(path), first) << "the description of the first opening";
    EXPECT_EQ(first->GetStreamCount(), 2);

    ASSERT_FALSE(copyOf(ExecutorTestMedia::Get().wav, folder, "clip.mp4").isEmpty());
    auto const replaced = openSource(path);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(replaced->GetStreamCount(), 1) << "the file now holds sound only";
}

TEST(OpenSource, KeepsTheDescriptionsOfTheLastSixteenFilesOnly)
{
    QTemporaryDir const folder;
    QString const oldest = copyOf(ExecutorTestMedia::Get().png, folder, "picture0.png");
    ASSERT_FALSE(oldest.isEmpty());
    auto const first = openSource(oldest);

    // With picture0 these make seventeen files, one more than is kept, so the oldest description
    // is dropped.
    for (int index = 1; index <= 16; ++index)
    {
        QString const later = copyOf(ExecutorTestMedia::Get().png, folder, QString("picture%1.png").arg(index));
        ASSERT_FALSE(later.isEmpty());
        openSource(later);
    }

    EXPECT_NE(openSource(oldest), first) << "probed again";
}

// A failure is not kept: the file is tried again each time.
TEST(OpenSource, AFileThatCannotBeOpenedFailsEveryTime)
{
    for (std::string const& path : {ExecutorTestMedia::Get().missing, ExecutorTestMedia::Get().notMedia})
    {
        SCOPED_TRACE(path);
        EXPECT_ANY_THROW(openSource(QString::fromStdString(path)));
        EXPECT_ANY_THROW(openSource(QString::fromStdString(path)));
    }
}

} // namespace
