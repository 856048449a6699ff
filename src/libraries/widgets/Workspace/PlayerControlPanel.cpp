/*
 * Keeps the transport bar's widgets in step with the marker, playback and audio records that the
 * panel registers as its own. A composition switch leaves the old composition, enters the new one,
 * gives the playback its streams and rewinds; starts and stops are then held until the playback
 * reports new video or audio. Each position change goes to the slider, the signal and, thinned out
 * while playing, the LED display. Slider updates made here run under updateGuard, so that they
 * don't come back as seeks.
 */
#include "Workspace/PlayerControlPanel.h"

#include "Workspace/LedFormatter.h"
#include "Workspace/VideoDownScaler.h"
#include "ui_PlayerControlPanel.h"

#include "Composition/Object.h"
#include "Composition/Range.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace {

// The two values of the play button's "action": what a click does.
char const* const ACTION_PLAY = "play";
char const* const ACTION_STOP = "stop";

// While playing, the LED display is redrawn once per this much play time, except near the end.
long long constexpr ledRefreshStep = 50;

} // namespace

PlayerControlPanel::PlayerControlPanel(QWidget* parent)
    : Message::Details::Agent("PlayerControlPanel")
    , QWidget(parent)
    , ui(std::make_unique<Ui_PlayerControlPanel>())
    , ledFormatter(std::make_unique<LedFormatter>())
    , downScaler(std::make_unique<VideoDownScaler>())
{
    // Creates the child widgets, so it has to precede every other use of ui.
    ui->setupUi(this);
    ui->playButton->setProperty("action", ACTION_PLAY);

    // The records are added in the order in which they refer to each other: the playback record
    // points to the marker, the audio output to the playback record. The destructor removes them
    // in reverse.
    MarkerRecords::doAdd(&marker, true);
    playbackRecord.position = &marker;
    // The playback owner adopts the record at once; the playback view observes it from then on.
    PlaybackRecords::doAdd(&playbackRecord, false);
    AudioOutputRecords::doAdd(&audioOutput, true);
    {
        AudioOutputRecords::SetterChain chain(*this, &audioOutput);
        chain->volume = 1.0;
        chain->playback = &playbackRecord;
    }
    // The slider's maximum matches the volume of 1.0 set above.
    if (QSlider* const slider = volumeSlider())
        ui->volumeButton->setValue(slider->maximum());

    auto* const space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    space->setContext(Qt::ApplicationShortcut);
    connect(space, &QShortcut::activated, this, &PlayerControlPanel::togglePlaying);
    setEnabled(false);
}

PlayerControlPanel::~PlayerControlPanel()
{
    // What the teardown changes is no news to anyone.
    QSignalBlocker const quiet(this);
    // Has to come before the removals, because it still edits the marker and the playback record.
    setComposition(nullptr);
    AudioOutputRecords::doRemove(&audioOutput);
    PlaybackRecords::doRemove(&playbackRecord);
    MarkerRecords::doRemove(&marker);
}

void PlayerControlPanel::setComposition(Composition::Object const* next)
{
    // Only a repeated composition is skipped; null goes through the full switch even when nothing
    // is shown.
    if (next != nullptr && next == composition)
        return;
    switchComposition(next, true);
}

void PlayerControlPanel::switchComposition(Composition::Object const* next, bool ownerKeepsCurrent)
{
    // The new composition is entered before the playback record is edited, because
    // enterComposition gives the down-scaler the composition whose video is asked for below.
    leaveComposition(ownerKeepsCurrent);
    enterComposition(next);
    followRootRange(next != nullptr ? next->range : nullptr);

    // Raised before the record is edited, so that a videoChanged or audioChanged arriving during
    // the edit finds it set. A start or stop still held from an earlier switch is dropped.
    switchPending = true;
    pendingState = 0;
    {
        PlaybackRecords::SetterChain chain(*this, &playbackRecord);
        chain->video = next != nullptr ? downScaler->video() : nullptr;
        chain->audio = next != nullptr ? next->audio : nullptr;
        chain->state = Playback::Object::Stop;
    }
    // Passes the marker's present user flag on, so that the rewind changes the position alone.
    moveMarker(0, marker.user);
    setEnabled(composition != nullptr);
}

void PlayerControlPanel::leaveComposition(bool ownerKeepsCurrent)
{
    if (composition == nullptr)
        return;
    Composition::Object const* const left = composition;
    // Cleared before the edits below, so that a callback they cause finds no current composition
    // and leaves the marker alone.
    composition = nullptr;
    if (ownerKeepsCurrent)
    {
        // The composition may have been given another current marker, which is not the panel's to
        // take away.
        if (left->marker == &marker)
        {
            CompositionRecords::SetterChain chain(*this, left);
            chain->markers.erase(&marker);
            chain->marker = nullptr;
        }
        compositionForget(left);
    }
    // Done even when the owner has dropped the composition: the marker is the panel's own record
    // and must not keep pointing to it.
    MarkerRecords::SetterChain chain(*this, &marker);
    chain->parent = nullptr;
    chain->user = false;
}

void PlayerControlPanel::enterComposition(Composition::Object const* next)
{
    if (next == nullptr)
        return;
    composition = next;
    compositionObserve(next);
    {
        // The marker names its parent before the composition lists it, so whoever reacts to the
        // composition's change finds the marker complete.
        MarkerRecords::SetterChain chain(*this, &marker);
        chain->parent = next;
    }
    {
        CompositionRecords::SetterChain chain(*this, next);
        chain->markers.insert(&marker);
        chain->marker = &marker;
    }
    downScaler->setComposition(next);
}

// Leaving the old range reports it as emptied, arriving at the new one reports its span: both
// reach rangeChanged, which places the slider and keeps the marker inside.
void PlayerControlPanel::followRootRange(Composition::Range const* root)
{
    if (rootRange != nullptr)
    {
        Composition::Range const* const left = rootRange;
        // Cleared first, so that rootRange no longer names the range while it is being forgotten.
        rootRange = nullptr;
        rangeForget(left);
    }
    if (root == nullptr)
        return;
    rootRange = root;
    rangeObserve(root);
}

void PlayerControlPanel::rangeChanged(Composition::Range const*, Composition::Range const*,
                                      Composition::Range const* now)
{
    {
        // seekTo returns while the guard is set; otherwise a slider reacting to its new limits
        // could move the marker as if the user had.
        QScopedValueRollback<bool> const guard(updateGuard, true);
        ui->progressSlider->setStartTime(now->from);
        ui->progressSlider->setEndTime(now->to);
    }
    // A marker at 9000 ms in a range cut to end at 6000 moves to 6000, and not as a user's move. A
    // composition showing another marker leaves this one where it is.
    if (showsOwnMarker())
        moveMarker(std::max(0LL, std::min(marker.position, now->to)), false);
}

void PlayerControlPanel::rangeRemoved(Composition::Range const* range)
{
    // The range is going away by itself, so only the pointer is dropped; followRootRange would
    // otherwise forget it a second time.
    if (range == rootRange)
        rootRange = nullptr;
}

void PlayerControlPanel::compositionRemoved(Composition::Object const* removed)
{
    if (removed == composition)
        switchComposition(nullptr, false);
}

void PlayerControlPanel::outputRemoved(Device::Output<Media::Video> const* output)
{
    if (output == videoDevice)
        videoDevice = nullptr;
}

void PlayerControlPanel::setVideoDevice(Device::Output<Media::Video> const* device)
{
    // Setting the same device again is no shortcut: it is forgotten and observed anew.
    if (videoDevice != nullptr)
    {
        Device::Output<Media::Video> const* const left = videoDevice;
        videoDevice = nullptr;
        VideoOutputView::outputForget(left);
    }
    videoDevice = device;
    if (device != nullptr)
        VideoOutputView::outputObserve(device);
    showFullScreenState();
}

long long PlayerControlPanel::currentPosition() const
{
    return marker.position;
}

Playback::Object const* PlayerControlPanel::playback() const
{
    return &playbackRecord;
}

void PlayerControlPanel::positionChanged()
{
    Composition::Marker const* const head = playbackRecord.position;
    if (head == nullptr)
        return;
    long long const t = head->position;
    {
        QScopedValueRollback<bool> const guard(updateGuard, true);
        ui->progressSlider->setTime(t);
    }
    emit positionChanged(static_cast<qint64>(t));
    if (head->parent != nullptr && head->parent->range != nullptr)
    {
        long long const length = head->parent->range->to - head->parent->range->from;
        bool const playing = playbackRecord.state == Playback::Object::Play;
        // With a length of 10000 ms and 4000 shown, 4030 is skipped and 4050 drawn; from 9950 on
        // every position is drawn. lastLedPosition moves only when the display is drawn, so small
        // steps add up instead of being skipped forever.
        if (std::llabs(t - length) > ledRefreshStep && playing && std::llabs(t - lastLedPosition) < ledRefreshStep)
            return;
        // The skip above can't hide the end, since there the distance to the length is 0.
        if (t == length && head->user && playing)
            stop();
    }
    lastLedPosition = t;
    refreshLed(t);
}

void PlayerControlPanel::refreshLed(long long position)
{
    // The sign of a cell picks the colour: -1 the idle one, +1 the active one, and 0 becomes a
    // colour value with zero alpha.
    LedFormatter::Cells const cells = ledFormatter->format(position);
    unsigned int const dimmedColor = idleColor.rgba();
    unsigned int const litColor = activeColor.rgba();
    QVector<QVector<unsigned int>> colors(static_cast<int>(cells.size()));
    for (std::size_t column = 0; column < cells.size(); ++column)
    {
        QVector<unsigned int>& rows = colors[static_cast<int>(column)];
        rows.reserve(static_cast<int>(cells[column].size()));
        for (int const cell : cells[column])
            rows.append(cell == 0 ? 0u : (cell < 0 ? dimmedColor : litColor));
    }
    ui->timer->setColorMap(colors);
}

// The theme sets the colours after the display was first drawn.
void PlayerControlPanel::setTimerIdleColor(QColor const& color)
{
    idleColor = color;
    // Draws the position last shown rather than the marker's, so a colour change doesn't alter the
    // time on display.
    refreshLed(lastLedPosition);
}

void PlayerControlPanel::setTimerActiveColor(QColor const& color)
{
    activeColor = color;
    refreshLed(lastLedPosition);
}

void PlayerControlPanel::playbackStarted()
{
    showPlayingState(true);
    emit playingStateChanged(true);
}

void PlayerControlPanel::playbackStopped()
{
    showPlayingState(false);
    emit playingStateChanged(false);
    // The last position of the play may have come within 50 ms of the last one shown.
    if (playbackRecord.position != nullptr && playbackRecord.position->position != lastLedPosition)
    {
        lastLedPosition = playbackRecord.position->position;
        refreshLed(lastLedPosition);
    }
    // Playing to the end leaves full screen.
    if (composition == nullptr || playbackRecord.position == nullptr || videoDevice == nullptr
        || !videoDevice->fullScreen || currentLength() != playbackRecord.position->position)
        return;
    // Reached only with the play head exactly at the length. Without a range the length is -1,
    // which no position from 0 up can match.
    VideoOutputRecords::SetterChain chain(*this, videoDevice);
    chain->fullScreen = false;
}

void PlayerControlPanel::showPlayingState(bool playing)
{
    ui->playButton->setProperty("action", playing ? ACTION_STOP : ACTION_PLAY);
    // Qt doesn't re-evaluate style sheet selectors when a dynamic property changes; polishing
    // again makes the button take the look of its new action.
    style()->unpolish(ui->playButton);
    style()->polish(ui->playButton);
}

void PlayerControlPanel::videoChanged()
{
    // Whichever of video and audio is reported first ends the switch; the second call finds
    // nothing pending.
    applyPendingState();
}

void PlayerControlPanel::audioChanged()
{
    applyPendingState();
}

// The playback's new streams end a composition switch; a start or stop asked for meanwhile
// takes effect now.
void PlayerControlPanel::applyPendingState()
{
    if (!switchPending)
        return;
    // Copied and cleared before the request, so that a callback during it sees the switch as
    // finished and can't send the state twice.
    std::int32_t const state = pendingState;
    switchPending = false;
    pendingState = 0;
    if (state != 0)
        requestState(state);
}

void PlayerControlPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

long long PlayerControlPanel::currentLength() const
{
    // -1 keeps a missing range apart from an empty one, whose length is 0; the steps do nothing on
    // a negative length.
    if (composition == nullptr || composition->range == nullptr)
        return -1;
    return composition->range->to - composition->range->from;
}

bool PlayerControlPanel::showsOwnMarker() const
{
    return composition != nullptr && composition->marker == &marker;
}

QSlider* PlayerControlPanel::volumeSlider() const
{
    // Looked up among the button's descendants on each call, and null when there is none, so
    // callers must check.
    return ui->volumeButton->findChild<QSlider*>();
}
