/*
 * Checks that FileWaiter reports once, after the files it was given have opened or failed.
 * FileKeeper takes two files that are still opening and then settles them one by one; the waiter
 * follows these changes by itself.
 */
#include "Slideshow/FileWaiter.h"

#include "Media/File.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the media controller: owns the files and announces their outcome.
class FileKeeper : public Media::View<Media::File>
{
public:
    FileKeeper()
        : Message::Details::Agent("FileKeeper")
    {
    }

    void take(Media::File* file)
    {
        SetterChain{*this, file, true};
    }

    void open(Media::File const* file)
    {
        // Both flags change in one chain, so a listener is not told of a state in between.
        SetterChain chain(*this, file);
        chain->isOpening = false;
        chain->isOpened = true;
    }

    void fail(Media::File const* file)
    {
        SetterChain chain(*this, file);
        chain->isOpening = false;
        chain->isFailed = true;
    }
};

struct WaitedFiles : testing::Test
{
    WaitedFiles()
    {
        first.isOpening = true;
        second.isOpening = true;
        keeper.take(&first);
        keeper.take(&second);
    }

    Media::File first;
    Media::File second;
    FileKeeper keeper;
};

TEST_F(WaitedFiles, ReportsOnceWhenEveryFileOpenedOrFailedEvenIfListedTwice)
{
    // Opening the first file settles both of its entries, which leaves the second file as the one
    // awaited.
    FileWaiter waiter({&first, &second, &first});
    int reports = 0;
    QObject::connect(&waiter, &FileWaiter::filesHandled, [&reports] { ++reports; });
    keeper.open(&first);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(waiter.waiting());
    keeper.fail(&second);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(waiter.waiting());
}

TEST_F(WaitedFiles, AFileOpenedBeforeTheWaiterIsNotAwaited)
{
    keeper.open(&first);
    FileWaiter const waiter({&first});
    EXPECT_FALSE(waiter.waiting());
}

} // namespace
