/*
 * Keeps a preview video record whose frame is the composition's main video shrunk to fit a maximum
 * size, and holds that record in the composition's set of videos. setComposition() takes it out of
 * the old composition, puts it into the new one and works out the size; videoChanged() repeats the
 * sum when the main video changes. The record is registered before a composition can hold it, and
 * leaves the composition before it is unregistered.
 */
#include "Workspace/VideoDownScaler.h"

#include "Zanvel/Conf/FrameInfo.h"
#include "Zanvel/Proc/SettingsResizer.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace {

// A fixed frame, shrunk to fit (a frame that fits keeps its size).
int constexpr fixedFrame = Zanvel::Proc::SettingsResizer::RESIZE_TYPE_FIXED_FRAME;
int constexpr shrinkToFit = 5;

std::uint32_t nonNegative(int value)
{
    // A plain cast would turn -1 into 4294967295; here it becomes 0.
    return static_cast<std::uint32_t>(std::max(value, 0));
}

} // namespace

PlayerControlPanel::VideoDownScaler::VideoDownScaler()
    : Message::Details::Agent("VideoDownScaler")
{
    VideoRecords::doAdd(&previewVideo, true);
}

PlayerControlPanel::VideoDownScaler::~VideoDownScaler()
{
    leaveComposition();
    VideoRecords::doRemove(&previewVideo);
}

void PlayerControlPanel::VideoDownScaler::setComposition(Composition::Object const* next)
{
    leaveComposition();
    composition = next;
    prepareComposition();
    rescaleVideo();
}

void PlayerControlPanel::VideoDownScaler::leaveComposition()
{
    if (composition == nullptr)
        return;
    Composition::Object const* const left = composition;
    {
        // The block ends the chain, and with it this change, before the composition is forgotten.
        CompositionRecords::SetterChain chain(*this, left);
        chain->videos.erase(&previewVideo);
    }
    if (compositionIsObserved(left))
        compositionForget(left);
    composition = nullptr;
}

void PlayerControlPanel::VideoDownScaler::prepareComposition()
{
    if (composition == nullptr)
        return;
    // While this flag is set, videoChanged() does not rescale; setComposition() does so once
    // afterwards. Declared before the chain, it is destroyed after it and still holds while the
    // chain ends.
    QScopedValueRollback<bool> const arriving(preparing, true);
    compositionObserve(composition);
    CompositionRecords::SetterChain chain(*this, composition);
    chain->videos.insert(&previewVideo);
}

void PlayerControlPanel::VideoDownScaler::rescaleVideo()
{
    // Without a main video there is nothing to measure, and the preview keeps its last size.
    if (composition == nullptr || composition->video == nullptr)
        return;
    Media::Video const& main = *composition->video;
    Zanvel::Conf::FrameInfo frame;
    frame.width = nonNegative(main.width);
    frame.height = nonNegative(main.height);
    frame.aspectX = nonNegative(main.aspectX);
    frame.aspectY = nonNegative(main.aspectY);

    Zanvel::Proc::SettingsResizer resizer;
    resizer.SetResizeType(fixedFrame);
    resizer.SetResizeMode(shrinkToFit);
    resizer.SetOutputWidth(maximumWidth);
    resizer.SetOutputHeight(maximumHeight);
    resizer.SetAspect(1, 1);
    Zanvel::Conf::FrameInfo const fitted = resizer.GetOutputFrameSize(frame);

    VideoRecords::SetterChain chain(*this, &previewVideo);
    chain->width = static_cast<int>(fitted.width);
    chain->height = static_cast<int>(fitted.height);
    chain->aspectX = static_cast<int>(fitted.aspectX);
    chain->aspectY = static_cast<int>(fitted.aspectY);
    // The mode comes from the main video; shrinkToFit served only the calculation above.
    chain->resizeMode = main.resizeMode;
}

void PlayerControlPanel::VideoDownScaler::videoChanged(Media::Video const* video)
{
    // Only the main video counts: rescaleVideo() writes to previewVideo, and reacting to that
    // change would start it again.
    if (!preparing && composition != nullptr && video == composition->video)
        rescaleVideo();
}

void PlayerControlPanel::VideoDownScaler::compositionRemoved(Composition::Object const* removed)
{
    // The composition's owner dropped it: nothing is left to ask of it.
    if (removed == composition)
        composition = nullptr;
}
