/*
 * Builds the video picture from two maps and a filter chain behind them. Pieces go onto baseMap or
 * upperMap by level; fixup then joins both maps, places the blender and renews the chain if its
 * frame rate or frame size has gone stale. buildChain replaces everything from the frame-rate
 * filter to lockableOutput in one go, carrying over the locks counted in lockDepth.
 */
#include "Composition/EngineVideo.h"

#include "Composition/EngineLockSequence.h"
#include "Composition/GraphicsSceneOverlay.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/IEffectFactory.h"
#include "Zanvel/Proc/IFilterFactory.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsEffectImageBlender.h"
#include "Zanvel/Proc/SettingsFilterFrameRate.h"
#include "Zanvel/Proc/SettingsFrameUploader.h"

#include <algorithm>
#include <stdexcept>

namespace Composition {
namespace {

using Zanvel::Proc::ImplNames;

boost::intrusive_ptr<Zanvel::Proc::IFilterFactory> filterFactory()
{
    return Zanvel::Core::CoreManager::Instance()->GetFilterFactory();
}

// An empty video map lasts less than a millisecond either way.
bool isEmptyMap(Zanvel::Proc::IStream const& map)
{
    long long const duration = map.GetDuration();
    // Both bounds are exclusive: 999 microseconds still counts as empty, 1000 does not.
    return duration > -1000 && duration < 1000;
}

} // namespace

bool EngineVideo::ChainShape::operator==(ChainShape const& other) const
{
    return rate == other.rate && width == other.width && height == other.height;
}

EngineVideo::EngineVideo(StreamObject const* output)
    : StreamEngine(output)
{
    // This check must come first, since the lines below dereference the format.
    if (outputFormat() == nullptr)
        throw std::invalid_argument("Composition::EngineVideo: the output record names no video format");
    frameRate = frameRateOf(*outputFormat());
    auto const factory = filterFactory();
    baseMap = factory->CreateSmartMapVideo(ImplNames::DEFAULT);
    upperMap = factory->CreateSmartMapVideo(ImplNames::DEFAULT);
    // The encoder converts every frame into its own format: an export's maps skip the BGRA step
    // wherever a picture shows alone.
    baseMap->SetKeepsPieceFormat(outputFormat()->forExport);
    upperMap->SetKeepsPieceFormat(outputFormat()->forExport);
    overlay = new Zanvel::Proc::GraphicsSceneOverlay;
    // Comes last because the chain needs frameRate for its shape, upperMap as its input and
    // overlay as the provider of its titles.
    buildChain(currentShape());
}

// The members go in the reverse order of their declaration: the output, the overlay filter,
// the overlay, the upper map, the frame-rate filter, the base map; then the common fields.
EngineVideo::~EngineVideo() = default;

// Lowest terms turn 50/2 into 25/1, while 30000/1001 stays as it is.
boost::rational<long long> EngineVideo::frameRateOf(Media::Video const& format)
{
    if (format.frameRateN <= 0 || format.frameRateD <= 0)
        throw std::invalid_argument("Composition::EngineVideo: the output frame rate must be positive");
    // boost::rational keeps its terms in lowest form.
    return boost::rational<long long>(format.frameRateN, format.frameRateD);
}

boost::intrusive_ptr<Zanvel::Proc::ISmartMapVideo> EngineVideo::level2map(int level)
{
    return level == overlayLevel ? upperMap : baseMap;
}

boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> EngineVideo::impl()
{
    return lockableOutput;
}

void EngineVideo::lock()
{
    // If one of the three locks throws, the sequence returns those already taken and lockDepth
    // keeps its old value.
    EngineLockSequence sequence;
    sequence.lock(*lockableOutput);
    sequence.lock(*upperMap);
    sequence.lock(*baseMap);
    sequence.commit();
    ++lockDepth;
}

void EngineVideo::unlock()
{
    baseMap->Unlock();
    upperMap->Unlock();
    lockableOutput->Unlock();
    --lockDepth;
}

void EngineVideo::fixup()
{
    // With a length of 0 nothing is placed, yet the chain is still checked at the end.
    long long const length = rootLength();
    if (length > 0) {
        long long const lengthUs = length * 1000;
        if (isEmptyMap(*baseMap))
            extraStreams.append(baseMap->PlaceStream(createEmptyStream(lengthUs)));
        // The base map goes in after its black filler, so an otherwise empty composition still has
        // a picture to lay underneath.
        boost::intrusive_ptr<Zanvel::Proc::IMappedStreamVideo> const base = upperMap->PlaceStream(baseMap);
        base->SetZValue(-1);
        extraStreams.append(base);
        // One blender object serves all windows; each window is a separate placement of it.
        auto const blender = Zanvel::Core::CoreManager::Instance()->GetEffectFactory()->CreateEffect(
            Zanvel::Proc::SettingsEffectImageBlender::CLASS_ID, ImplNames::OGL);
        for (auto const& window : overlayWindows(lengthUs))
            mappedEffects.append(upperMap->PlaceEffect(blender, window.first, window.second));
    }
    // Must follow the placements, because the frame size compared here is read from upperMap.
    renewChainIfStale();
}

boost::intrusive_ptr<Zanvel::Proc::IEffectBase> EngineVideo::createTransitionEffect(std::string const& settingsClassId)
{
    return Zanvel::Core::CoreManager::Instance()->GetEffectFactory()->CreateEffect(settingsClassId, ImplNames::DEFAULT);
}

// Clips each overlay piece to the composition and joins overlapping or touching ones. With a
// length of 10 s, pieces at 1-4 s, 3-6 s and 9-12 s give the windows 1-6 s and 9-10 s. A piece is
// compared with the last window only, so the merge relies on slaves being ordered by start.
QList<QPair<long long, long long>> EngineVideo::overlayWindows(long long lengthUs) const
{
    QList<QPair<long long, long long>> windows;
    for (SlaveType const& slave : slaves) {
        auto const placement = mappedSlaves.value(slave.stream);
        // Skips slaves without a range, those of other levels, and those that have no placement on
        // a map.
        if (slave.range == nullptr || slave.range->level != overlayLevel || !placement)
            continue;
        long long const start = std::max(placement->GetStart(), 0LL);
        long long const end = std::min(placement->GetStart() + placement->GetDuration(), lengthUs);
        // True for a piece wholly outside the composition: at 12-14 s in a length of 10 s, start
        // is 12 s and end 10 s.
        if (start >= end)
            continue;
        if (!windows.isEmpty() && start <= windows.back().second)
            windows.back().second = std::max(windows.back().second, end);
        else
            windows.append(qMakePair(start, end));
    }
    return windows;
}

void EngineVideo::setFrameRate(boost::rational<long long> const& rate)
{
    if (rate <= 0)
        throw std::invalid_argument("Composition::EngineVideo: the output frame rate must be positive");
    frameRate = rate;
}

EngineVideo::ChainShape EngineVideo::currentShape() const
{
    // When the upper map reports no format, width and height stay 0, which is a shape of its own:
    // once a size appears, the chain counts as stale.
    ChainShape shape;
    shape.rate = frameRate;
    if (auto const format = upperMap->GetFormatCodec()) {
        Zanvel::Conf::FrameInfo const size = format->GetFrameInfo();
        shape.width = size.width;
        shape.height = size.height;
    }
    return shape;
}

void EngineVideo::renewChainIfStale()
{
    // A withdrawn output has no format to build for; it is never published again anyway.
    if (outputFormat() == nullptr)
        return;
    ChainShape const wanted = currentShape();
    if (!(wanted == chainShape))
        buildChain(wanted);
}

// Assembles the new chain in local variables and touches the members only from the swap on, so an
// exception on the way leaves the previous chain in use.
void EngineVideo::buildChain(ChainShape const& shape)
{
    auto const factory = filterFactory();
    Zanvel::Proc::SettingsFilterFrameRate rateSettings;
    rateSettings.SetFrameRate(shape.rate);
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const rateFilter =
        factory->CreateVideoFilter(upperMap, rateSettings, ImplNames::DEFAULT);
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> head = rateFilter;
    // Exports read frames in main memory; only playback wants them uploaded.
    if (!outputFormat()->forExport)
        head = factory->CreateVideoFilter(head, Zanvel::Proc::SettingsFrameUploader(), ImplNames::DEFAULT);
    boost::intrusive_ptr<Zanvel::Proc::IFilterOverlay> const titles = factory->CreateOverlayFilter(head, ImplNames::DEFAULT);
    titles->SetOverlayProvider(overlay);
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideoLockable> output = Zanvel::Proc::IStreamVideoLockable::Create(titles);

    // Inside a rebuild the new output is held as the old one was, and the old one is given
    // back, so unlock() pairs with the output it finds.
    EngineLockSequence sequence;
    // With lockDepth 1, the new output is locked once here and the old one unlocked once at the
    // end. If a Lock() throws, the sequence releases the new output again.
    for (int depth = 0; depth < lockDepth; ++depth)
        sequence.lock(*output);
    sequence.commit();
    // After the swap, output holds the previous chain's output.
    output.swap(lockableOutput);
    frameRateFilter = rateFilter;
    overlayFilter = titles;
    chainShape = shape;
    // Null on the first build, from the constructor, when there is no earlier output to give back.
    if (output) {
        for (int depth = 0; depth < lockDepth; ++depth)
            output->Unlock();
    }
}

} // namespace Composition
