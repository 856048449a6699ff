#pragma once

#include "Composition/StreamEngine.h"

#include "Media/Video.h"

#include "Zanvel/Proc/IFilterOverlay.h"
#include "Zanvel/Proc/IMappedStreamVideo.h"
#include "Zanvel/Proc/ISmartMapVideo.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/IStreamVideoLockable.h"

#include <boost/rational.hpp>

namespace Zanvel {
namespace Proc {
class GraphicsSceneOverlay;
} // namespace Proc
} // namespace Zanvel

namespace Composition {

// The video engine. Pieces of level 32 (overlay clips) lie on the upper map, all others on
// the base map; fixup lays the base map under the upper map and blends them. The chain:
//
//   upperMap -> frameRateFilter [-> frame uploader unless the output is for export]
//            -> overlayFilter (titles) -> lockableOutput = impl()
class EngineVideo final
    : public StreamEngine<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::ISmartMapVideo,
                          Zanvel::Proc::IMappedStreamVideo>
{
public:
    static int constexpr overlayLevel = 32;

    // Builds the chain for the format of `output` (its source). Throws std::invalid_argument
    // without a format, and passes on what the media core throws; nothing is kept then.
    explicit EngineVideo(StreamObject const* output);
    ~EngineVideo();

    boost::intrusive_ptr<Zanvel::Proc::ISmartMapVideo> level2map(int level) override;
    // The same object between two chain renewals (see setFrameRate).
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> impl() override;
    // The output first, then the upper and the base map; unlocking in the reverse order.
    void lock() override;
    void unlock() override;
    // Black base over the whole length when the base map is empty, the base map under the
    // upper map, and the blender wherever pieces of the upper map lie (elsewhere the base map
    // alone shows, as the blender would show it); then renews the chain when needed.
    void fixup() override;
    boost::intrusive_ptr<Zanvel::Proc::IEffectBase> createTransitionEffect(std::string const& settingsClassId) override;

    // The output frame rate. The frame-rate filter takes its rate, and the frame size of the
    // upper map, when it is made, so the next fixup renews the chain from the frame-rate filter
    // to lockableOutput whenever either differs from what the chain was made with; impl() is
    // then a new object, which the provider publishes with the next version.
    void setFrameRate(boost::rational<long long> const& rate);

    // The output format's frameRateN / frameRateD in lowest terms. Throws std::invalid_argument
    // for a rate that is not positive.
    static boost::rational<long long> frameRateOf(Media::Video const& format);

    boost::intrusive_ptr<Zanvel::Proc::ISmartMapVideo> baseMap;
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> frameRateFilter;
    boost::intrusive_ptr<Zanvel::Proc::ISmartMapVideo> upperMap;
    // The titles of the composition, drawn by overlayFilter.
    boost::intrusive_ptr<Zanvel::Proc::GraphicsSceneOverlay> overlay;
    boost::intrusive_ptr<Zanvel::Proc::IFilterOverlay> overlayFilter;
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideoLockable> lockableOutput;

private:
    // What the chain from frameRateFilter on was made with.
    struct ChainShape
    {
        boost::rational<long long> rate;
        unsigned width = 0;
        unsigned height = 0;

        bool operator==(ChainShape const& other) const;
    };

    // Where pieces of the upper map lie, merged, in microseconds within 0 .. lengthUs.
    QList<QPair<long long, long long>> overlayWindows(long long lengthUs) const;
    ChainShape currentShape() const;
    void buildChain(ChainShape const& shape);
    void renewChainIfStale();

    boost::rational<long long> frameRate;
    ChainShape chainShape;
    // How often lock() holds the chain now; a renewed output takes over as many locks.
    int lockDepth = 0;
};

} // namespace Composition
