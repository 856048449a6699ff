/*
 * Holds back an editor chain's load until the scene shows a background. A first load moves the
 * state from Idle to WaitingForBackground and schedules updateBackground, which emits
 * backgroundRequest; the answer comes to onBackgroundRequested, which shows the picture, sets
 * Ready and emits load. Apply and reset are passed on only from Ready, and a reset leads back to
 * Idle from each state. Two locks mark the editor's own work, so that nested updates and its own
 * background changes are ignored.
 */
#include "Edit/SceneEditor.h"

#include "Edit/ClipAccess.h"
#include "Edit/EditController.h"
#include "Edit/TimelineAgent.h"

#include "Composition/Object.h"
#include "Composition/Range.h"
#include "SceneHelper.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Types/Image.h"
#include "Zanvel/Util/ExclusiveClient.h"

#include <QGraphicsScene>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

int constexpr backgroundDelayMs = 1;

// The play head of the document's composition, null when there is none.
Composition::Marker const* playHead(Timeline::Object const* document)
{
    if (document == nullptr || document->composition == nullptr)
        return nullptr;
    return document->composition->marker;
}

// qFuzzyCompare is relative and fails when one side is exactly zero, so two zero sizes need the
// second test.
bool sameSize(double one, double other)
{
    return qFuzzyCompare(one, other) || (qFuzzyIsNull(one) && qFuzzyIsNull(other));
}

} // namespace

SceneEditor::SceneEditor(AbstractEditor& source, EditController* editController, ClipAccess& access)
    : Message::Details::Agent("SceneEditor")
    , ChainedEditor(source, access)
    , backgroundScheduler(this, &SceneEditor::updateBackground, backgroundDelayMs)
    , controller(editController)
    , client(new Zanvel::Util::ExclusiveClient(nullptr, this))
{
}

SceneEditor::~SceneEditor() = default;

void SceneEditor::setSceneHelper(SceneHelper* sceneHelper)
{
    SceneHelper* const previous = helper;
    if (previous != nullptr)
        disconnect(previous, nullptr, this, nullptr);
    helper = sceneHelper;
    client->setService(sceneHelper);
    if (sceneHelper != nullptr)
        connect(sceneHelper, &SceneHelper::sceneBackgroundChanged, this, [this] { onForeignBackground(); });
    // Emitted last, so that listeners already find the new helper in sceneHelper() and in the
    // client.
    emit sceneHelperChanged(previous, sceneHelper);
}

void SceneEditor::setVideo(Media::Video const* format)
{
    // Gathered first so that no videoForget call runs during the walk over records. Afterwards at
    // most the given format stays observed, which lets video() take the first record.
    std::vector<Media::Video const*> former;
    for (auto const& entry : records)
    {
        if (entry.first != format)
            former.push_back(entry.first);
    }
    for (Media::Video const* video : former)
        videoForget(video);
    if (format != nullptr && !videoIsObserved(format))
        videoObserve(format);
}

void SceneEditor::enableBackgroundPreview(bool enabled)
{
    backgroundPreview = enabled;
}

Media::Time SceneEditor::clipEditTime(Timeline::Clip const* clip)
{
    if (clip == nullptr || clip->range == nullptr)
        return 0;
    long long const length = clip->range->to - clip->range->from;
    Composition::Marker const* const marker = playHead(clip->timeline);
    long long const offset = marker != nullptr ? marker->position - clip->range->from : 0;
    // The upper bound goes first and zero last, so an empty range gives 0, not -1. With a range of
    // 2000 to 5000, a play head at 6000 gives 2999 and one at 1000 gives 0.
    return std::max(std::min(offset, length - 1), 0LL);
}

void SceneEditor::scheduleBackground()
{
    backgroundScheduler.schedule();
}

void SceneEditor::onBackgroundRequested(Types::Image const* image)
{
    std::unique_ptr<Types::Image const> const owned(image);
    Media::Video const* const format = video();
    // A default QSize is invalid, so without a format the image's own size is used. With neither,
    // the background stays a null pixmap.
    QSize target = format != nullptr ? QSize(format->width, format->height) : QSize();
    if (!target.isValid() && image != nullptr)
        target = image->size();
    QPixmap background;
    if (image != nullptr && !image->isNull() && !target.isEmpty())
    {
        // The ratio is kept, so the result can be smaller than the target: 1000 x 1000 for a 1920
        // x 1080 format becomes 1080 x 1080.
        background = image->scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    else if (!target.isEmpty())
    {
        background = QPixmap(target);
        background.fill(Qt::black);
    }

    // An answer that comes after a reset is dropped; it would otherwise make the editor Ready
    // without a load.
    if (state == Idle)
        return;
    // Read before the state changes: only the answer a load waits for emits load, a later refresh
    // just replaces the picture.
    bool const loads = state == WaitingForBackground;
    {
        // While this is held, onForeignBackground ignores the helper's change signal. It is
        // released before load goes out, so a background set by a listener of load counts as
        // foreign.
        Guard const guard(backgroundGuard);
        showBackground(background);
        state = Ready;
    }
    if (loads)
        emit load();
}

void SceneEditor::onLoad()
{
    if (!client->isInUse())
        client->breakAll();
    switch (state)
    {
    // The pending answer will serve this load too, so nothing is requested again.
    case WaitingForBackground:
        break;
    case Ready:
        emit load();
        if (backgroundPreview)
            scheduleBackground();
        break;
    case Idle:
        state = WaitingForBackground;
        scheduleBackground();
        break;
    }
}

void SceneEditor::onApply()
{
    if (state == Ready)
        emit apply();
}

void SceneEditor::onReset()
{
    State const previous = state;
    // Idle is set before the signal, so listeners of reset already meet an idle editor. A load
    // still waiting was never passed on, so its reset is not either.
    state = Idle;
    if (previous == Ready)
        emit reset();
}

void SceneEditor::videoChanged(Media::Video const* current, Media::Video const* previous)
{
    QGraphicsScene const* const scene = helper != nullptr ? helper->scene() : nullptr;
    QRectF const rect = scene != nullptr ? scene->sceneRect() : QRectF();
    if (current->resizeMode == previous->resizeMode && sameSize(rect.width(), current->width)
        && sameSize(rect.height(), current->height))
        return;
    if (client->isInUse())
        emit sceneBecomeUnavailable();
}

void SceneEditor::updateBackground()
{
    if (updateGuard.isLocked() || !controllerEnabled())
        return;
    Guard const guard(updateGuard);
    Timeline::Clip const* const clip = clipAccess.firstClip();
    if (clip == nullptr)
        return;
    Timeline::Object const* const document = clipAccess.agent().timeline();
    Timeline::ClipTiming const* const timing = document->timingOf(clip);
    Composition::Marker const* const marker = playHead(document);
    // This is a position on the timeline, not the time inside the clip that clipEditTime gives.
    Media::Time const time = marker != nullptr ? marker->position : timing->timestamp;
    emit backgroundRequest(clip, time);
}

void SceneEditor::onForeignBackground()
{
    if (backgroundGuard.isLocked() || !controllerEnabled())
        return;
    // The waiting apply is dropped before listeners learn that the scene is gone.
    if (controller != nullptr)
        controller->discardApply();
    emit sceneBecomeUnavailable();
}

Media::Video const* SceneEditor::video() const
{
    return records.empty() ? nullptr : records.begin()->first;
}

bool SceneEditor::controllerEnabled() const
{
    return controller == nullptr || controller->isEnabled();
}

void SceneEditor::showBackground(QPixmap const& background)
{
    if (helper == nullptr)
        return;
    // The scene takes the size of the picture, with its origin at 0, 0; a null pixmap gives an
    // empty rectangle.
    if (QGraphicsScene* const scene = helper->scene())
        scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(background.size())));
    helper->setSceneBackground(background);
}
