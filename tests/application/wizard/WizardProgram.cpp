#include "WizardProgram.h"

#include "Transition/Register.h"
#include "Types/String.h"

#include <QCoreApplication>

#include <cstdlib>

ProgressStandIn::ProgressStandIn()
    : Message::Details::Agent("ProgressStandIn")
{
    // The null pointer carries only the record type to subscribe to, and the destructor names the
    // same type.
    owner.adder.subscribe(static_cast<Progress::Object const*>(nullptr));
}

ProgressStandIn::~ProgressStandIn()
{
    owner.adder.unsubscribe(static_cast<Progress::Object const*>(nullptr));
}

void ProgressStandIn::addRequested(Progress::Object* record)
{
    // A record without a title adds an empty string, so the list has one entry for each record.
    titles.append(record->title ? QString(*record->title) : QString());
    Message::View<Progress::Object>::addRequested(record);
}

void ProgressStandIn::changeRequested(Progress::Object* record, Progress::Object* requested)
{
    Message::View<Progress::Object>::changeRequested(record, requested);
    // Timers and clicks are served inside the call that reports progress, so they can reach the
    // wizard in the middle of a build.
    QCoreApplication::processEvents();
}

void ProgressStandIn::removeRequested(Progress::Object* record)
{
    Message::View<Progress::Object>::removeRequested(record);
    // The record is deleted last, as the base view is still given the pointer.
    delete record;
}

StockTransitionsPage::StockTransitionsPage()
    : Message::Details::Agent("StockTransitionsPage")
{
    container.stock = true;
    Message::View<EditorCollection::Container<Transition::Object>>::SetterChain(*this, &container, false);
}

StockTransitionsPage::~StockTransitionsPage()
{
    // The container is a member, so it leaves the collection before its storage goes.
    doRemove(&container);
}

ModelClient::ModelClient()
    : Message::Details::Agent("ModelClient")
{
}

ModelClient::~ModelClient()
{
    for (Timeline::Object const* timeline : timelines)
        Message::View<Timeline::Object>::doRemove(timeline);
}

Slideshow::Object const* ModelClient::addSlideshow()
{
    auto chain = slideshowAdd(nullptr);
    return &*chain;
}

void ModelClient::addSlides(Slideshow::Object const* slideshow, QStringList const& paths)
{
    for (QString const& file : paths)
    {
        Types::String const path(file);
        // The request holds only the address of this local, which lives until the end of the loop
        // pass.
        Slideshow::SlideAddRequest request;
        request.target = slideshow;
        request.path = &path;
        publish(request);
    }
}

void ModelClient::addAudio(Slideshow::Object const* slideshow, QString const& file)
{
    Types::String const path(file);
    Slideshow::AudioAddRequest request;
    request.target = slideshow;
    request.path = &path;
    publish(request);
}

void ModelClient::removeSlideshow(Slideshow::Object const* slideshow)
{
    Message::View<Slideshow::Object>::doRemove(slideshow);
}

Timeline::Object const* ModelClient::addTimeline()
{
    auto* const timeline = new Timeline::Object;
    Media::Video& video = *timeline;
    video.width = 320;
    video.height = 240;
    video.frameRateN = 25;
    video.frameRateD = 1;
    // Size and frame rate are set before the add, so a receiver meets a complete timeline.
    Message::View<Timeline::Object>::doAdd(timeline, false);
    timelines.push_back(timeline);
    return timeline;
}

namespace {

// The sound of the previews goes nowhere; set before the device controller opens a device.
struct SilentSound
{
    SilentSound()
    {
        // The last argument replaces a value already in the environment; as a static object, this
        // runs before main.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
} const silentSound;

} // namespace

WizardProgram::WizardProgram()
{
    Transition::Register();
}

