/*
 * Pins down the order in which a view calls its virtual callbacks when a video or audio record
 * arrives, changes or leaves. Two test views append a line to calls in their overrides, and each
 * test compares the whole list, so an extra or misplaced call fails too. Tests with several steps
 * clear the list in between to look at one step alone. One test puts two views on the same record,
 * to follow a change from an observer through the owner to both.
 */
#include "Media/View.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Records the callbacks of a video view, with the widths of the old and new values.
class RecordingVideoView : public Media::View<Media::Video>
{
public:
    // Agent is a virtual base, so the most derived class has to construct it and pass the name
    // here.
    explicit RecordingVideoView(std::string name)
        : Message::Details::Agent(std::move(name))
    {
    }

    std::vector<std::string> calls;

protected:
    // Logs first and then hands the call to the base, which keeps this line ahead of whatever the
    // base calls in turn. The expected lists have videoAdded() directly after it.
    void videoAdded(Media::Video const* record) override
    {
        calls.push_back("videoAdded(r)");
        VideoViewBase::videoAdded(record);
    }

    void videoRemoved(Media::Video const* record) override
    {
        calls.push_back("videoRemoved(r)");
        VideoViewBase::videoRemoved(record);
    }

    // None of the change overrides calls the base, so each line in the expected lists comes from a
    // separate call by the view and not from one overload passing on to the next.
    void videoChanged(Media::Video const*) override
    {
        calls.push_back("videoChanged(r)");
    }

    void videoChanged(Media::Video const*, Media::Video const* old) override
    {
        calls.push_back("videoChanged(r, " + std::to_string(old->width) + ")");
    }

    void videoChanged(Media::Video const*, Media::Video const* old, Media::Video const* now) override
    {
        calls.push_back(
            "videoChanged(r, " + std::to_string(old->width) + ", " + std::to_string(now->width) + ")");
    }

    void videoAdded() override
    {
        calls.push_back("videoAdded()");
    }

    void videoRemoved() override
    {
        calls.push_back("videoRemoved()");
    }

    void videoChanged() override
    {
        calls.push_back("videoChanged()");
    }

    void added() override
    {
        calls.push_back("added()");
    }

    void removed() override
    {
        calls.push_back("removed()");
    }
};

// Overrides a single change overload, the one with the old value. Calls to the other overloads
// leave no line in its list.
class RecordingAudioView : public Media::View<Media::Audio>
{
public:
    explicit RecordingAudioView(std::string name)
        : Message::Details::Agent(std::move(name))
    {
    }

    std::vector<std::string> calls;

protected:
    void audioAdded(Media::Audio const* record) override
    {
        calls.push_back("audioAdded(r)");
        AudioViewBase::audioAdded(record);
    }

    void audioRemoved(Media::Audio const* record) override
    {
        calls.push_back("audioRemoved(r)");
        AudioViewBase::audioRemoved(record);
    }

    void audioChanged(Media::Audio const*, Media::Audio const* old) override
    {
        calls.push_back("audioChanged(r, " + std::to_string(old->sampleRate) + ")");
    }

    void audioAdded() override
    {
        calls.push_back("audioAdded()");
    }

    void audioRemoved() override
    {
        calls.push_back("audioRemoved()");
    }

    void added() override
    {
        calls.push_back("added()");
    }

    void removed() override
    {
        calls.push_back("removed()");
    }
};

using Calls = std::vector<std::string>;

TEST(VideoView, ArrivalCallsThePrefixedAddedBeforeAdded)
{
    Media::Video video;
    RecordingVideoView owner("owner");

    owner.doAdd(&video, true);

    // Arrival also announces a change whose old and new values are the same, hence 1024 twice. The
    // overload with only the old value is missing here; it appears when a value really changes.
    EXPECT_EQ(owner.calls,
        Calls({"videoAdded(r)", "videoAdded()", "added()", "videoChanged(r, 1024, 1024)",
            "videoChanged(r)", "videoChanged()"}));
    EXPECT_TRUE(owner.videoIsOwned(&video));
    EXPECT_EQ(owner.videoOwnerPointer(&video), &video);
}

TEST(VideoView, RemovalCallsRemovedBeforeThePrefixedRemoved)
{
    Media::Video video;
    RecordingVideoView owner("owner");
    owner.doAdd(&video, true);
    owner.calls.clear();

    owner.doRemove(&video);

    // The reverse of arrival: the change calls come first, and the general removed() runs before
    // the prefixed pair.
    EXPECT_EQ(owner.calls,
        Calls({"videoChanged(r, 1024, 1024)", "videoChanged(r)", "videoChanged()", "removed()",
            "videoRemoved(r)", "videoRemoved()"}));
    EXPECT_FALSE(owner.videoIsObserved(&video));
}

// An observer's change request reaches the owner, which takes the value and announces it.
TEST(VideoView, ObserverChangeGoesThroughTheOwner)
{
    Media::Video video;
    RecordingVideoView owner("owner");
    RecordingVideoView observer("observer");
    owner.doAdd(&video, true);
    observer.videoObserve(&video);
    owner.calls.clear();
    observer.calls.clear();

    // The new value travels in a separate record. The original keeps 1024 until the owner applies
    // the request, which is why the callbacks report 1024 as old and 1920 as new.
    Media::Video wider(video);
    wider.width = 1920;
    observer.doChange(&video, &wider);

    EXPECT_EQ(video.width, 1920);
    Calls const change{
        "videoChanged(r, 1024, 1920)", "videoChanged(r, 1024)", "videoChanged(r)", "videoChanged()"};
    EXPECT_EQ(owner.calls, change);
    EXPECT_EQ(observer.calls, change);
    EXPECT_TRUE(observer.videoIsObserved(&video));
    EXPECT_FALSE(observer.videoIsOwned(&video));
    // A view that observes a record without owning it answers null, while an owner gets the record
    // back.
    EXPECT_EQ(observer.videoOwnerPointer(&video), nullptr);

    observer.videoForget(&video);
    EXPECT_FALSE(observer.videoIsObserved(&video));
}

TEST(VideoView, OwnerPointerOfAnUnknownRecordIsTheRecord)
{
    Media::Video video;
    RecordingVideoView view("view");
    EXPECT_FALSE(view.videoIsObserved(&video));
    // A record the view does not observe is returned as it is, so a non-null answer alone does not
    // prove ownership.
    EXPECT_EQ(view.videoOwnerPointer(&video), &video);
}

TEST(AudioView, ForwardsArrivalChangeAndRemoval)
{
    Media::Audio audio;
    RecordingAudioView owner("owner");

    owner.doAdd(&audio, true);
    // No change line follows, because this view logs just the overload that arrival leaves out for
    // video as well.
    EXPECT_EQ(owner.calls, Calls({"audioAdded(r)", "audioAdded()", "added()"}));

    owner.calls.clear();
    Media::Audio faster(audio);
    faster.sampleRate = 48000;
    owner.doChange(&audio, &faster);
    EXPECT_EQ(owner.calls, Calls({"audioChanged(r, 44100)"}));
    EXPECT_EQ(audio.sampleRate, 48000);

    owner.calls.clear();
    owner.doRemove(&audio);
    EXPECT_EQ(owner.calls, Calls({"removed()", "audioRemoved(r)", "audioRemoved()"}));
}

} // namespace
