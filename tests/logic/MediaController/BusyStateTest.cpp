#include "MediaControllerTestSupport.h"

using namespace MediaControllerTest;

namespace {

using BusyStateTest = FakeControllerTest;

// The application waits for busy senders before it quits: a file taken over must count at
// once, not only after its first parse has ended.
TEST_F(BusyStateTest, BusyFromTheTakeOverOfAFile)
{
    std::shared_ptr<Gate> const gate = creators.holdParsers();
    creators.parses["/media/clip.mp4"] = videoAndAudio();
    Media::File* const file = rig.files.add("/media/clip.mp4");

    EXPECT_EQ(rig.busy.busy, 1);
    EXPECT_EQ(rig.busy.idle, 0);
    gate->open();
    ASSERT_TRUE(waitUntil([file] { return file->isOpened; }));
    EXPECT_EQ(rig.busy.busy, 1);
    EXPECT_EQ(rig.busy.idle, 0);

    rig.files.remove(file);
    EXPECT_EQ(rig.busy.idle, 1);
}

TEST_F(BusyStateTest, IdleOnceAfterTheLastFileIsRemoved)
{
    Media::File* const first = openedFile("/media/first.mp4", videoAndAudio());
    Media::File* const second = openedFile("/media/second.mp4", videoAndAudio());
    VideoClient::Record const* const stream = rig.videos.request(second->videoTracks.front(), true);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(stream->isAvailable);

    // Re-opening the only other file swaps its engine without a moment of idleness.
    rig.files.remove(first);
    rig.files.change(second, [](Media::File& values) { values.isOpening = true; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(rig.busy.idle, 0);

    rig.files.remove(second);
    EXPECT_EQ(rig.busy.busy, 1);
    EXPECT_EQ(rig.busy.idle, 1);
    pumpAWhile();
    EXPECT_EQ(rig.busy.busy, 1);
    EXPECT_EQ(rig.busy.idle, 1);
}

} // namespace
