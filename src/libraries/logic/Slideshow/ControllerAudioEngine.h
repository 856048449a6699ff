#pragma once

#include "Slideshow/Controller.h"

#include "Media/View.h"

#include "Types/String.h"

namespace Slideshow {

// Owns one music track and the name it points to, has the track's file opened, takes the
// file's length as the used part when it opens and marks the track broken when it fails.
// Deleting the engine removes the track and its file.
class Controller::AudioEngine
    : public Details::AudioViewBase
    , public Media::View<Media::File>
{
public:
    AudioEngine(Controller& controller, Types::String const* path);
    AudioEngine(Controller& controller, Slideshow::Audio const* adopted);
    ~AudioEngine() override;

    AudioEngine(AudioEngine const&) = delete;
    AudioEngine& operator=(AudioEngine const&) = delete;

    Slideshow::Audio const* record() const
    {
        return audio;
    }

protected:
    using Media::View<Media::File>::fileOpened;
    using Media::View<Media::File>::fileFailed;
    void fileOpened(Media::File const* file) override;
    void fileFailed(Media::File const* file) override;
    void changeRequested(Slideshow::Audio* owned, Slideshow::Audio* requested) override;

private:
    Slideshow::Audio* audio = nullptr;
    Types::String nameHolder;
};

} // namespace Slideshow
