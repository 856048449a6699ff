/*
 * Keeps one track record in step with its file record. Both constructors publish the file first
 * and the track second, and the file's callbacks later edit the track through a SetterChain.
 * Requests to change the track pass through changeRequested, which settles the name and positions
 * before the base class applies them.
 */
#include "Slideshow/ControllerAudioEngine.h"

#include "Slideshow/Details/EngineRecords.h"

namespace Slideshow {

Controller::AudioEngine::AudioEngine(Controller& controller, Types::String const* path)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(controller))
    , nameHolder(Details::fileNameOf(path))
{
    Media::File* const file = Details::newFileToOpen(path);
    // The file is handed to its owner as this temporary chain ends, before the track that points
    // to it is announced.
    Media::View<Media::File>::SetterChain{*this, file, false};
    audio = new Slideshow::Audio;
    audio->name = &nameHolder;
    audio->file = file;
    Message::View<Slideshow::Audio>::SetterChain{*this, audio, true};
}

Controller::AudioEngine::AudioEngine(Controller& controller, Slideshow::Audio const* adopted)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(controller))
    , audio(const_cast<Slideshow::Audio*>(adopted))
{
    Media::File* const file = audio->file ? const_cast<Media::File*>(audio->file) : Details::newFileToOpen(nullptr);
    if (audio->file)
        file->isOpening = true;
    Media::View<Media::File>::SetterChain{*this, file, false};
    // The track now points at the engine's own copy, so the text it came with may go.
    Details::fixHolder(nameHolder, audio->name);
    Message::View<Slideshow::Audio>::SetterChain{*this, audio, true};
}

Controller::AudioEngine::~AudioEngine()
{
    // Read up front, because the track is withdrawn before the file it points to.
    Media::File const* const file = audio->file;
    Message::View<Slideshow::Audio>::doRemove(audio);
    if (file)
        Media::View<Media::File>::doRemove(file);
    delete audio;
}

void Controller::AudioEngine::fileOpened(Media::File const* file)
{
    Message::View<Slideshow::Audio>::SetterChain chain(*this, audio);
    // A file of length 180000 gives both values 180000; startPosition is left as it was.
    chain->sourceDuration = file->length;
    chain->endPosition = file->length;
    chain->isBroken = false;
}

void Controller::AudioEngine::fileFailed(Media::File const*)
{
    Message::View<Slideshow::Audio>::SetterChain chain(*this, audio);
    chain->isBroken = true;
}

void Controller::AudioEngine::changeRequested(Slideshow::Audio* owned, Slideshow::Audio* requested)
{
    // Name and positions are put right in the request itself, so the base class below works with
    // the corrected values. A null name empties the holder and stays null.
    Details::fixHolder(nameHolder, requested->name);
    requested->clampPositions();
    Details::AudioViewBase::changeRequested(owned, requested);
}

} // namespace Slideshow
