#pragma once

#include "Slideshow/PreviewExtractor.h"
#include "Slideshow/View.h"

#include "Progress/View.h"
#include "Types/String.h"
#include "Util/Scheduler.h"

#include "Message/Subscriber.h"

#include <map>
#include <utility>

namespace Slideshow {

// Owns the slideshows of the program, with their slides and music: one engine per slide and
// per track keeps the record, has its file opened and marks it broken when the file cannot
// serve it. File additions that arrive one by one are added in one batch per burst, under a
// progress dialog per slideshow that can cancel the batch. Every change of a slideshow keeps
// its durations in bounds and its totals up to date. GUI thread only.
class Controller
    : public View
    , protected Progress::View
    , public ::Message::Subscriber<SlideAddRequest, AudioAddRequest>
{
public:
    Controller();
    ~Controller() override;

    Controller(Controller const&) = delete;
    Controller& operator=(Controller const&) = delete;

protected:
    void addRequested(Slideshow::Object* slideshow) override;
    void changeRequested(Slideshow::Object* slideshow, Slideshow::Object* requested) override;
    void removeRequested(Slideshow::Object* slideshow) override;

    void notify(SlideAddRequest const& request) override;
    void notify(AudioAddRequest const& request) override;

    using Slideshow::View::slideChanged;
    using Slideshow::View::audioChanged;
    void slideChanged(Slideshow::Slide const* slide, Slideshow::Slide const* old) override;
    void audioChanged(Slideshow::Audio const* audio, Slideshow::Audio const* old) override;

    // Thumbnails of slides, turned by their angle; they arrive as links from the video to an image.
    void requestPreview(Media::Video const* video, int angle);
    void abortPreview(Media::Video const* video);

private:
    class SlideEngine;
    class AudioEngine;

    // A file path and the list index it goes to (negative: the end).
    using PendingFiles = std::multimap<Slideshow::Object const*, std::pair<Types::String, int>>;
    using ObjectChain = Message::View<Slideshow::Object>::SetterChain;
    using ProgressChain = Message::View<Progress::Object>::SetterChain;

    void scheduledSlideAdd();
    void scheduledAudioAdd();
    void addSlides(Slideshow::Object const* slideshow, PendingFiles const& batch);
    void addAudios(Slideshow::Object const* slideshow, PendingFiles const& batch);

    Progress::Object const* showProgress(Types::String const& title, Types::String const& cancelText, int total);
    void advanceProgress(Progress::Object const* progress, int passed);
    void closeProgress(Progress::Object const* progress);

    void processSlidesAdded(Slideshow::Object const* current, Slideshow::Object const* requested);
    void processAudiosAdded(Slideshow::Object const* current, Slideshow::Object const* requested);
    void processSlidesRemoved(Slideshow::Object const* current, Slideshow::Object const* previous);
    void processAudiosRemoved(Slideshow::Object const* current, Slideshow::Object const* previous);
    void deleteSlideEngine(Slideshow::Slide const* slide);
    void deleteAudioEngine(Slideshow::Audio const* audio);
    Slideshow::Object const* firstSlideshow() const;

    // All GUI thread.
    PreviewExtractor previewExtractor;
    std::map<Slideshow::Slide const*, SlideEngine*> slideEngines;
    std::map<Slideshow::Audio const*, AudioEngine*> audioEngines;
    Zanvel::Util::Scheduler<Controller> slideAddScheduler{this, &Controller::scheduledSlideAdd};
    PendingFiles pendingSlides;
    Zanvel::Util::Scheduler<Controller> audioAddScheduler{this, &Controller::scheduledAudioAdd};
    PendingFiles pendingAudios;
};

} // namespace Slideshow
