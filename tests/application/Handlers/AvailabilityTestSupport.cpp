/*
 * Sets up what tests of control availability need: a composition with one range and a play head,
 * clips written straight into a timeline, an editor that changes selection and volume, and
 * controls that carry a condition. The fixture hands the composition to the availability object at
 * once and the timeline when a test offers it, then lets pending events run before the test looks
 * at the controls.
 */
#include "AvailabilityTestSupport.h"

#include "ControlConditions.h"

namespace AvailabilityTest {

Shown::Shown(long long length)
    : Message::Details::Agent("Shown")
{
    root.to = length;
    root.parent = &composition;
    playHead.parent = &composition;
    composition.range = &root;
    composition.ranges = {&root};
    composition.marker = &playHead;
    composition.markers = {&playHead};
    // The composition points at the range and the marker, so it is added after them; the
    // destructor goes the other way round.
    RangeView::doAdd(&root, true);
    MarkerView::doAdd(&playHead, true);
    CompositionView::doAdd(&composition, true);
}

Shown::~Shown()
{
    CompositionView::doRemove(&composition);
    MarkerView::doRemove(&playHead);
    RangeView::doRemove(&root);
}

void Shown::moveTo(long long position)
{
    MarkerView::SetterChain move(*this, static_cast<Composition::Marker const*>(&playHead));
    move->position = position;
    move->user = true;
}

void Editor::select(std::vector<Timeline::Clip const*> const& clips)
{
    auto chain = change();
    for (Timeline::Clip const* clip : clips)
        chain.select(clip);
}

void Editor::unselect(std::vector<Timeline::Clip const*> const& clips)
{
    auto chain = change();
    for (Timeline::Clip const* clip : clips)
        chain.unselect(clip);
}

void Editor::setVolume(Timeline::Clip const* clip, int volume)
{
    clipChange(clip)->volume = volume;
}

CountingControl::CountingControl(QString const& condition)
{
    setProperty(Action::COND_PROPERTY, condition);
}

// Counts a call even when it repeats the current value, so needless updates show up.
void CountingControl::setEnabled(bool value)
{
    enabled = value;
    ++sets;
}

std::pair<Timeline::Clip const*, Timeline::Clip const*> Clips::addVideoWithSound(long long start)
{
    return {add(Timeline::Clip::VideoClip, Timeline::VideoTrack, start),
            add(Timeline::Clip::AudioClip, Timeline::VideoSoundTrack, start)};
}

Timeline::Clip const* Clips::add(int type, int track, long long start, long long transition)
{
    auto* const clip = new Timeline::Clip;
    clip->timeline = timeline;
    clip->type = type;
    clip->sourceDuration = clipMs;
    Timeline::ClipTiming timing;
    timing.track = track;
    timing.timestamp = start;
    timing.duration = clipMs;
    timing.sourceDuration = clipMs;
    timing.transitionDuration = transition;
    timeline->clips[clip] = timing;
    return clip;
}

AvailabilityFixture::AvailabilityFixture()
{
    availability->setComposition(&shown.composition);
}

AvailabilityFixture::~AvailabilityFixture()
{
    // Goes first, because it was given the composition and possibly the timeline.
    availability.reset();
    // A timeline that was never offered still belongs to the fixture; an offered one is removed
    // through the editor.
    if (timeline == nullptr)
        delete clips.timeline;
    editor.removeTimeline();
    waitUntil([this] { return program.taskActivity.isIdle(); });
}

void AvailabilityFixture::offerTimeline()
{
    timeline = editor.addTimeline(clips.timeline);
    availability->setTimeline(timeline);
    settle();
}

void AvailabilityFixture::settle()
{
    // Handling an event can post further ones, so a single pass may not be enough.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

QAction* AvailabilityFixture::control(QString const& condition, bool hides)
{
    auto* const action = new QAction(condition, &controls);
    // The properties are set before parse(), which gets the action as it stands.
    action->setProperty(Action::COND_PROPERTY, condition);
    if (hides)
        action->setProperty(Action::COND_ACTION, Action::COND_ACTION_HIDE);
    availability->parse(action);
    return action;
}

} // namespace AvailabilityTest
