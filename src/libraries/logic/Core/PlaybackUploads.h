#pragma once

#include "Zanvel/Ogl/StreamFrameUploader.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <mutex>
#include <vector>

namespace Core {

// The upload steps of the videos that playback cores read, kept from one update to the next:
// a step starts its scaler threads and fills its picture memory once per video instead of once
// per seek. A step goes once neither a core nor a provider holds its video any more. Shared by
// the updaters, which run on worker threads.
class PlaybackUploads
{
public:
    // The upload step in front of `video` for the core `reader`, the one it had before when
    // there is one. A step converts on one thread at a time: two cores never share one.
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> uploading(void const* reader,
                                                               boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& video);
    std::size_t size() const;

private:
    struct Step
    {
        void const* reader;
        // Kept alive by the step.
        Zanvel::Proc::IStreamVideo const* source;
        boost::intrusive_ptr<Zanvel::Ogl::StreamFrameUploader> uploader;
    };

    void dropUnused();

    mutable std::mutex mutex;
    // Guarded by mutex.
    std::vector<Step> steps;
};

} // namespace Core
