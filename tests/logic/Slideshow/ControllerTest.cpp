#include "TestWaits.h"

#include "Slideshow/Audio.h"
#include "Slideshow/Controller.h"
#include "Slideshow/Slide.h"

#include "Media/File.h"
#include "Media/View.h"
#include "Progress/Object.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Stands in for the owner of progress records: it shows every change, processes all pending
// events then (as the dialog does) and clicks cancel when the given step is shown.
class ProgressOwner : public Message::View<Progress::Object>
{
public:
    ProgressOwner()
        : Message::Details::Agent("ProgressOwner")
    {
        owner.adder.subscribe(static_cast<Progress::Object const*>(nullptr));
    }

    ~ProgressOwner() override
    {
        owner.adder.unsubscribe(static_cast<Progress::Object const*>(nullptr));
    }

    Texts log;
    int cancelAt = -1;
    // Runs once, while the first change is shown.
    std::function<void()> whileShowing;

protected:
    void addRequested(Progress::Object* progress) override
    {
        log.push_back("add " + QString(*progress->title).toStdString() + " total " + std::to_string(progress->total));
        Message::View<Progress::Object>::addRequested(progress);
    }

    void changeRequested(Progress::Object* progress, Progress::Object* requested) override
    {
        log.push_back(QString(*requested->label).toStdString());
        // The cancel is written into the requested state before the base class takes it over, so
        // that it travels with the same change.
        if (requested->passed == cancelAt)
            requested->isCanceled = true;
        Message::View<Progress::Object>::changeRequested(progress, requested);
        // std::exchange empties the member before the call, so a change shown from inside the
        // callback does not run it again. Events are processed last: what the callback asked for
        // can then run as a nested batch while this one waits.
        if (whileShowing)
            std::exchange(whileShowing, nullptr)();
        QCoreApplication::processEvents();
    }

    void removeRequested(Progress::Object* progress) override
    {
        log.push_back("remove");
        Message::View<Progress::Object>::removeRequested(progress);
        // Freed last, because the base class is still given the pointer above.
        delete progress;
    }
};

// Stands in for the media controller: keeps every file offered, opens or fails it on demand
// and frees it when it is removed.
class MediaOwner : public Media::View<Media::File>
{
public:
    MediaOwner()
        : Message::Details::Agent("MediaOwner")
    {
        owner.adder.subscribe(static_cast<Media::File const*>(nullptr));
    }

    ~MediaOwner() override
    {
        owner.adder.unsubscribe(static_cast<Media::File const*>(nullptr));
    }

    void fail(Media::File const* file)
    {
        // The change goes out when the chain is destroyed at the end of the method, so a caller
        // can check its effects on the next line.
        SetterChain chain(*this, file);
        chain->isFailed = true;
    }

    void open(Media::File const* file, long long length)
    {
        SetterChain chain(*this, file);
        chain->isOpened = true;
        chain->length = length;
    }

    int removed = 0;
    int added = 0;

protected:
    void addRequested(Media::File* file) override
    {
        ++added;
        Media::View<Media::File>::addRequested(file);
    }

    void removeRequested(Media::File* file) override
    {
        ++removed;
        Media::View<Media::File>::removeRequested(file);
        delete file;
    }
};

// The wizard's side: creates the slideshow, asks for files and writes down what it hears.
class Wizard : public Slideshow::View
{
public:
    Wizard()
        : Message::Details::Agent("Wizard")
    {
    }

    Slideshow::Object const* create()
    {
        auto chain = slideshowAdd(nullptr);
        return &*chain;
    }

    void addSlide(Slideshow::Object const* slideshow, QString const& path, int position)
    {
        // The request holds a pointer to this local text, so the path cannot be read through it
        // after the method has returned.
        Types::String const text(path);
        Slideshow::SlideAddRequest request;
        request.target = slideshow;
        request.path = &text;
        request.position = position;
        publish(request);
    }

    void addAudio(Slideshow::Object const* slideshow, QString const& path)
    {
        Types::String const text(path);
        Slideshow::AudioAddRequest request;
        request.target = slideshow;
        request.path = &text;
        publish(request);
    }

    void remove(Slideshow::Object const* slideshow)
    {
        Message::View<Slideshow::Object>::doRemove(slideshow);
    }

    Texts log;

protected:
    void slideshowChanged(Slideshow::Object const*, Slideshow::Object const*) override
    {
        log.push_back("changed");
    }

    void slideRemoved(Slideshow::Slide const*) override
    {
        log.push_back("slide removed");
    }

    void audioRemoved(Slideshow::Audio const*) override
    {
        log.push_back("audio removed");
    }
};

std::vector<std::string> slideNames(Slideshow::Object const* slideshow)
{
    std::vector<std::string> names;
    for (Slideshow::Slide const* slide : slideshow->slides)
        names.push_back(QString(*slide->name).toStdString());
    return names;
}

struct SlideshowController : testing::Test
{
    SlideshowController()
        : slideshow(wizard.create())
    {
        wizard.slideshowObserve(slideshow);
    }

    ~SlideshowController() override
    {
        wizard.remove(slideshow);
    }

    ProgressOwner progress;
    MediaOwner media;
    Slideshow::Controller controller;
    Wizard wizard;
    Slideshow::Object const* slideshow;
};

TEST_F(SlideshowController, ABurstOfSlidesIsOneBatchUnderOneDialogAndOneChange)
{
    wizard.addSlide(slideshow, "/photos/a.jpg", -1);
    wizard.addSlide(slideshow, "/photos/b.jpg", -1);
    wizard.addSlide(slideshow, "/photos/c.jpg", -1);
    wizard.log.clear();
    // The dialog already knows the total of 3 when it appears, because the batch begins here and
    // not at the first request. 12000 is three slides of the default 4000 ms.
    ASSERT_TRUE(waitUntil([this] { return slideshow->slides.size() == 3; }));
    EXPECT_EQ(progress.log, (Texts{"add Slide adding total 3", "Adding file 0 of 3. Please Wait.",
                                   "Adding file 1 of 3. Please Wait.", "Adding file 2 of 3. Please Wait.", "remove"}));
    EXPECT_EQ(wizard.log, (Texts{"changed"}));
    EXPECT_EQ(slideNames(slideshow), (Texts{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(slideshow->slideshowDuration, 12000);
}

TEST_F(SlideshowController, FilesAskedForDuringABatchAreAddedOnceInABatchOfTheirOwn)
{
    // The callback runs inside the first step of the batch for /a and /b. The late slide is put in
    // by a nested batch before those two are, which is why it comes first although all three ask
    // for position -1, the end.
    progress.whileShowing = [this] {
        wizard.addSlide(slideshow, "/late", -1);
        wizard.addAudio(slideshow, "/late.mp3");
    };
    wizard.addSlide(slideshow, "/a", -1);
    wizard.addSlide(slideshow, "/b", -1);
    ASSERT_TRUE(waitUntil([this] { return slideshow->slides.size() == 3 && slideshow->audios.size() == 1; }));
    pumpAWhile();
    EXPECT_EQ(slideNames(slideshow), (Texts{"late", "a", "b"}));
    EXPECT_EQ(slideshow->audios.size(), 1u);
    // One removed record for each batch: the late slide, the late track, and the pair.
    EXPECT_EQ(std::count(progress.log.begin(), progress.log.end(), "remove"), 3);
}

TEST_F(SlideshowController, AGroupDroppedAtAnIndexKeepsItsOrderThere)
{
    wizard.addSlide(slideshow, "/a", -1);
    wizard.addSlide(slideshow, "/b", -1);
    wizard.addSlide(slideshow, "/c", -1);
    ASSERT_TRUE(waitUntil([this] { return slideshow->slides.size() == 3; }));
    // Each position counts the earlier ones of the group as already in: x goes to 2, y at 3
    // follows it, and z at 4 still comes before c.
    wizard.addSlide(slideshow, "/x", 2);
    wizard.addSlide(slideshow, "/y", 3);
    wizard.addSlide(slideshow, "/z", 4);
    ASSERT_TRUE(waitUntil([this] { return slideshow->slides.size() == 6; }));
    EXPECT_EQ(slideNames(slideshow), (Texts{"a", "b", "x", "y", "z", "c"}));
}

TEST_F(SlideshowController, CancelDuringASlideBatchRemovesItsSlidesAgain)
{
    // Steps count from 0, so cancel is clicked at the second of three, and two files are given
    // back.
    progress.cancelAt = 1;
    wizard.addSlide(slideshow, "/a", -1);
    wizard.addSlide(slideshow, "/b", -1);
    wizard.addSlide(slideshow, "/c", -1);
    wizard.log.clear();
    // The slide list is empty before the batch and after it, so the removed progress record is
    // what tells that the batch has ended.
    ASSERT_TRUE(waitUntil([this] { return !progress.log.empty() && progress.log.back() == "remove"; }));
    EXPECT_EQ(wizard.log, (Texts{"changed"}));
    EXPECT_TRUE(slideshow->slides.empty());
    EXPECT_EQ(slideshow->slideshowDuration, 0);
    EXPECT_EQ(media.removed, 2);
}

TEST_F(SlideshowController, CancelDuringAMusicBatchResetsTheSlideshowAndRemovesTheTracks)
{
    // Unlike a slide batch, this one changes the slideshow as it goes: the wizard hears of changes
    // before the tracks are removed.
    progress.cancelAt = 1;
    wizard.addAudio(slideshow, "/a.mp3");
    wizard.addAudio(slideshow, "/b.mp3");
    wizard.addAudio(slideshow, "/c.mp3");
    wizard.log.clear();
    ASSERT_TRUE(waitUntil([this] { return !progress.log.empty() && progress.log.back() == "remove"; }));
    // The reset drops both tracks, which the wizard forgets before it hears of the change.
    EXPECT_EQ(wizard.log, (Texts{"changed", "changed", "audio removed", "audio removed", "changed", "changed"}));
    EXPECT_TRUE(slideshow->audios.empty());
    EXPECT_EQ(media.removed, 2);
}

TEST_F(SlideshowController, FilesThatOpenOrFailLaterShowInTheTotals)
{
    wizard.addSlide(slideshow, "/a", -1);
    wizard.addSlide(slideshow, "/b", -1);
    wizard.addAudio(slideshow, "/m.mp3");
    ASSERT_TRUE(waitUntil([this] { return slideshow->slides.size() == 2 && slideshow->audios.size() == 1; }))
        << slideshow->slides.size() << " " << slideshow->audios.size();
    EXPECT_EQ(slideshow->slideshowDuration, 8000);
    // A broken slide stays in the list but no longer counts: 8000 - 4000 = 4000. The track further
    // down takes its end position from the length given when it opens.
    media.fail(slideshow->slides.front()->file);
    EXPECT_TRUE(slideshow->slides.front()->isBroken);
    EXPECT_EQ(slideshow->slideshowDuration, 4000);
    media.open(slideshow->audios.front()->file, 60000);
    EXPECT_EQ(slideshow->audios.front()->endPosition, 60000);
    EXPECT_EQ(slideshow->audioTotalDuration, 60000);
}

TEST_F(SlideshowController, ASlideListedByAChangeGetsAnEngineThatHasItsFileOpened)
{
    auto* const slide = new Slideshow::Slide;
    auto* const file = new Media::File;
    slide->file = file;
    slide->angle = 90;
    {
        // The inner block destroys the chain, and so sends the change, before the checks. That
        // change alone gets the file offered and marked as opening, and the slide counts with 4000
        // ms before its file has opened.
        Message::View<Slideshow::Object>::SetterChain chain(wizard, slideshow);
        chain->slides.push_back(slide);
    }
    EXPECT_EQ(media.added, 1);
    EXPECT_TRUE(file->isOpening);
    EXPECT_TRUE(wizard.slideIsObserved(slide));
    EXPECT_EQ(slideshow->slideshowDuration, 4000);
    media.fail(file);
    EXPECT_EQ(slideshow->slideshowDuration, 0);
}

TEST_F(SlideshowController, AVideoAsSlideIsBroken)
{
    wizard.addSlide(slideshow, "/clip.mp4", -1);
    ASSERT_TRUE(waitUntil([this] { return slideshow->slides.size() == 1; }));
    // This sets a length and no tracks: a file can open and still leave its slide broken.
    media.open(slideshow->slides.front()->file, 5000);
    EXPECT_TRUE(slideshow->slides.front()->isBroken);
}

TEST_F(SlideshowController, AChangeRequestGetsItsTotalsComputedAndDroppedSlidesRemovedAfterIt)
{
    wizard.addSlide(slideshow, "/a", -1);
    wizard.addSlide(slideshow, "/b", -1);
    ASSERT_TRUE(waitUntil([this] { return slideshow->slides.size() == 2; }));
    wizard.log.clear();
    {
        Message::View<Slideshow::Object>::SetterChain chain(wizard, slideshow);
        chain->slides.pop_front();
        // Totals written by a requester are replaced by computed ones, and the default length of 5
        // is raised to 10. One slide is left, so the slideshow lasts 10; without music the audio
        // total is 0. The wizard hears of the dropped slide before it hears of the change.
        chain->slideshowDuration = 99;
        chain->audioTotalDuration = 77;
        chain->slideDefaultDuration = 5;
    }
    EXPECT_EQ(wizard.log, (Texts{"slide removed", "changed"}));
    EXPECT_EQ(media.removed, 1);
    EXPECT_EQ(slideshow->slideDefaultDuration, 10);
    EXPECT_EQ(slideshow->transitionMaxDuration, 10);
    EXPECT_EQ(slideshow->slideshowDuration, 10);
    EXPECT_EQ(slideshow->audioTotalDuration, 0);
}

} // namespace
