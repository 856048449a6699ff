#pragma once

#include <QObject>

#include <memory>

namespace Media {

// Builds the clip streams and previews that Media::StreamBuilder and Media::PreviewGenerator
// ask for, through one controller per media kind. Lives on the GUI thread for the whole run.
class SourceController : public QObject
{
public:
    class VideoSourceController;
    class AudioSourceController;

    SourceController();
    ~SourceController() override;

    SourceController(SourceController const&) = delete;
    SourceController& operator=(SourceController const&) = delete;

private:
    std::unique_ptr<VideoSourceController> video_;
    std::unique_ptr<AudioSourceController> audio_;
};

} // namespace Media
