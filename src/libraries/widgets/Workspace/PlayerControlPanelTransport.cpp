// The transport requests of the player's control panel: play, stop, seek, frame and 500 ms
// steps, the preview volume and full screen. Each edits the playback record (a request to its
// owner) or the play-position marker (applied by the panel as the marker's owner, whose change
// the playback owner hears and follows).
#include "Workspace/PlayerControlPanel.h"

#include "ui_PlayerControlPanel.h"

#include "Composition/Object.h"
#include "Composition/Range.h"

#include <QCursor>
#include <QScopedValueRollback>
#include <QSlider>
#include <QToolTip>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

long long constexpr stepMs = 500;

// Absorbs the error of a volume stored as value / maximum when it is turned back into a value:
// 0.57 x 100 is 56.99999999999999 in doubles.
double constexpr volumeRoundingSlack = 1e-9;

} // namespace

void PlayerControlPanel::requestState(std::int32_t state)
{
    PlaybackRecords::SetterChain chain(*this, &playbackRecord);
    chain->state = state;
}

void PlayerControlPanel::moveMarker(long long position, bool user)
{
    MarkerRecords::SetterChain chain(*this, &marker);
    chain->position = position;
    chain->user = user;
}

// The player steps from the marker: sending it again, as a user's, makes the owner act.
void PlayerControlPanel::resendMarker()
{
    moveMarker(marker.position, true);
}

void PlayerControlPanel::togglePlaying()
{
    if (playbackRecord.isBusy)
        return;
    requestState(playbackRecord.state == Playback::Object::Play ? Playback::Object::Stop : Playback::Object::Play);
}

void PlayerControlPanel::start(bool fromBeginning)
{
    if (switchPending)
    {
        pendingState = Playback::Object::Play;
        return;
    }
    if (fromBeginning && marker.position != 0)
        moveMarker(0, false);
    if (playbackRecord.state != Playback::Object::Play)
        requestState(Playback::Object::Play);
}

void PlayerControlPanel::stop()
{
    if (switchPending)
    {
        pendingState = Playback::Object::Stop;
        return;
    }
    if (playbackRecord.state == Playback::Object::Play)
        requestState(Playback::Object::Stop);
}

void PlayerControlPanel::seekTo(qint64 ms)
{
    if (switchPending || updateGuard)
        return;
    moveMarker(ms, true);
}

void PlayerControlPanel::prevFrame()
{
    requestState(Playback::Object::PreviousFrame);
    resendMarker();
}

void PlayerControlPanel::nextFrame()
{
    requestState(Playback::Object::NextFrame);
    resendMarker();
}

// The window's hotkeys reach the steps also while the panel shows nothing: then there is
// nothing to step in.
void PlayerControlPanel::stepForward()
{
    long long const length = currentLength();
    if (length < 0)
        return;
    requestState(Playback::Object::Stop);
    moveMarker(std::min(marker.position + stepMs, length), true);
}

void PlayerControlPanel::stepBackward()
{
    if (currentLength() < 0)
        return;
    requestState(Playback::Object::Stop);
    moveMarker(std::max(marker.position - stepMs, 0LL), true);
}

void PlayerControlPanel::setVolume(int value)
{
    QSlider* const slider = volumeSlider();
    if (updateGuard || slider == nullptr || slider->maximum() <= 0)
        return;
    double const volume = double(value) / slider->maximum();
    if (std::abs(volume - audioOutput.volume) <= DBL_EPSILON)
        return;
    AudioOutputRecords::SetterChain chain(*this, &audioOutput);
    chain->volume = volume;
}

void PlayerControlPanel::volumeChanged()
{
    QSlider* const slider = volumeSlider();
    if (slider == nullptr)
        return;
    QScopedValueRollback<bool> const guard(updateGuard, true);
    ui->volumeButton->setValue(static_cast<int>(slider->maximum() * audioOutput.volume + volumeRoundingSlack));
}

void PlayerControlPanel::showVolumeTooltip(int value)
{
    QSlider* const slider = volumeSlider();
    if (slider == nullptr)
        return;
    QString const text = tr("%1%").arg(value);
    slider->setToolTip(text);
    if (isVisible())
        QToolTip::showText(QCursor::pos(), text, slider, slider->rect());
}

void PlayerControlPanel::toggleFullScreen()
{
    if (videoDevice != nullptr)
    {
        VideoOutputRecords::SetterChain chain(*this, videoDevice);
        chain->fullScreen = !videoDevice->fullScreen;
    }
    // A click or an assistive tool's toggle checks the button by itself; it shows what the
    // output does.
    showFullScreenState();
}

void PlayerControlPanel::fullScreenChanged()
{
    showFullScreenState();
}

void PlayerControlPanel::showFullScreenState()
{
    QSignalBlocker const blocker(ui->fullScreenButton);
    ui->fullScreenButton->setChecked(videoDevice != nullptr && videoDevice->fullScreen);
}
