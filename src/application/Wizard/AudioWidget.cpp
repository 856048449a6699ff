/*
 * Shows one model row in a set of controls and turns the user's actions into change requests. Data
 * comes in through updateView(), which reads every role and fills the controls, with guards and
 * signal blockers keeping those writes from looking like user edits. Actions go out through
 * changeRequested and removeRequested with the row's index; the play state and volume shown here
 * are read back from the model. The trim toggles and their thumbs depend on each other, so
 * toggleBorder() and checkBordersValidity() work as a pair.
 */
#include "AudioWidget.h"

#include "AudioListModel.h"
#include "ui_AudioWidget.h"

#include "Format/Format.h"
#include "Widgets/ZSliderThumb.h"

#include <QCursor>
#include <QEvent>
#include <QSlider>
#include <QStyle>
#include <QToolTip>

namespace {

char const* const ACTION_PLAY = "play";
char const* const ACTION_STOP = "stop";

// Style sheet rules that test a property are matched when a widget is polished, so a changed
// property shows only after unpolishing and polishing again.
void restyleAudioWidgetPart(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

AudioWidget::AudioWidget(QModelIndex const& row, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::AudioWidget)
    , index(row)
{
    ui->setupUi(this);
    ui->name->setOriginalText(QString());
    ui->duration->setOriginalText(QString());
    leftThumb = ui->timeSlider->addThumb(QStringLiteral("leftCutBorder"));
    leftThumb->hide();
    rightThumb = ui->timeSlider->addThumb(QStringLiteral("rightCutBorder"));
    rightThumb->hide();
    // The thumbs get their end values before the signals are connected below, so this setup sends
    // no request.
    leftThumb->setValue(ui->timeSlider->minimum());
    rightThumb->setValue(ui->timeSlider->maximum());
    ui->timeSlider->hide();
    connect(ui->deleteButton, &QToolButton::clicked, this, &AudioWidget::remove);
    connect(ui->volumeButton, &ZSliderButton::valueChanged, this, &AudioWidget::setVolume);
    connect(ui->volumeButton, &ZSliderButton::valueChanged, this, &AudioWidget::showVolumeTooltip);
    connect(ui->playButton, &QToolButton::clicked, this, &AudioWidget::togglePlaying);
    connect(ui->timeSlider, &ZTimelineSlider::timeChanged, this, &AudioWidget::setPosition);
    connect(ui->leftBorderButton, &QCheckBox::stateChanged, this, &AudioWidget::toogleLeftBorder);
    connect(ui->rightBorderButton, &QCheckBox::stateChanged, this, &AudioWidget::toogleRightBorder);
}

AudioWidget::~AudioWidget()
{
    delete ui;
}

// Once the row is removed the persistent index turns invalid and this gives an empty value, which
// the callers read as an empty name, false or 0.
QVariant AudioWidget::role(int which) const
{
    return index.isValid() ? index.data(which) : QVariant();
}

long long AudioWidget::milliseconds(int which) const
{
    bool converted = false;
    qlonglong const ms = role(which).toLongLong(&converted);
    return converted ? ms : 0;
}

void AudioWidget::updateView()
{
    QString const name = role(AudioListModel::NameRole).toString();
    bool const playing = role(AudioListModel::PlayingRole).toBool();
    bool const current = role(AudioListModel::CurrentRole).toBool();
    bool const playable = role(AudioListModel::PlayableRole).toBool();
    int const volume = role(AudioListModel::VolumeRole).toInt();
    long long const duration = milliseconds(AudioListModel::DurationRole);
    long long const position = milliseconds(AudioListModel::PositionRole);
    long long const start = milliseconds(AudioListModel::StartRole);
    long long const end = milliseconds(AudioListModel::EndRole);

    ui->name->setOriginalText(name);
    ui->timeSlider->setVisible(current);
    QVariant const shownPlaying = property("playing");
    // The property is not set before the first update, so that one restyles in any case; later
    // ones do so only when the play state flips, which spares the cost of polishing on each
    // refresh.
    bool const restyle = !shownPlaying.isValid() || shownPlaying.toBool() != playing;
    if (restyle)
        showPlaying(playing);
    ui->leftBorderButton->setEnabled(current);
    ui->rightBorderButton->setEnabled(current);

    volumeGuard = true;
    if (ui->volumeButton->value() != volume)
    {
        // The blocker also keeps showVolumeTooltip() quiet, which volumeGuard does not cover:
        // without it a volume set by the model would pop up a tooltip.
        QSignalBlocker const blocker(ui->volumeButton);
        ui->volumeButton->setValue(volume);
    }
    // setTimeRange() and setTime() can both make the slider report a time; unguarded, each refresh
    // would come back as a seek request.
    positionGuard = true;
    volumeGuard = false;
    ui->timeSlider->setTimeRange(0, duration);
    ui->timeSlider->setTime(position);
    positionGuard = false;
    ui->playButton->setEnabled(playable);
    {
        // An unblocked setChecked() would run the toggle handlers, which put the thumb at the
        // playing position and request a new trim.
        QSignalBlocker const left(ui->leftBorderButton);
        QSignalBlocker const right(ui->rightBorderButton);
        ui->leftBorderButton->setChecked(start != 0);
        ui->rightBorderButton->setChecked(end != duration);
    }
    showRanges();
    leftThumb->setValue(ui->timeSlider->time2position(start));
    rightThumb->setValue(ui->timeSlider->time2position(end));
    // The label gives the kept length in whole seconds, rounded down: a start of 10000 and an end
    // of 150500 show 140 s.
    ui->duration->setOriginalText(Format::time(static_cast<int>((end - start) / 1000)));
    // This runs last because polishing has to see the properties that showPlaying() set above.
    if (restyle)
    {
        restyleAudioWidgetPart(ui->name);
        restyleAudioWidgetPart(ui->playButton);
    }
}

void AudioWidget::showPlaying(bool playing)
{
    ui->playButton->setProperty("action", QString::fromLatin1(playing ? ACTION_STOP : ACTION_PLAY));
    setProperty("playing", playing);
}

void AudioWidget::showRanges()
{
    // The range is in slider positions, as the thumbs are, not in milliseconds.
    ZSlider::Range kept;
    kept.from = leftThumb->value();
    kept.to = rightThumb->value();
    kept.isSelected = false;
    ui->timeSlider->setRanges({kept});
}

void AudioWidget::remove()
{
    emit removeRequested(index);
}

void AudioWidget::togglePlaying()
{
    // Asks for the opposite of what the model holds; the button itself changes only with the next
    // updateView().
    emit changeRequested(index, AudioListModel::PlayingRole, !role(AudioListModel::PlayingRole).toBool());
}

void AudioWidget::setVolume(int volume)
{
    if (!volumeGuard)
        emit changeRequested(index, AudioListModel::VolumeRole, volume);
}

// The control shows quarters of the volume: 25 is the track's own level, 100 four times it.
void AudioWidget::showVolumeTooltip(int volume)
{
    // The slider is a child inside the button and is looked up on each call; without one there is
    // nothing to attach the tooltip to.
    auto* const slider = ui->volumeButton->findChild<QSlider*>();
    if (!slider)
        return;
    QString const text = tr("%1%").arg(volume * 4);
    slider->setToolTip(text);
    QToolTip::showText(QCursor::pos(), text, slider, slider->rect());
}

void AudioWidget::setPosition(qint64 time)
{
    if (!positionGuard)
        emit changeRequested(index, AudioListModel::PositionRole, static_cast<qlonglong>(time));
}

void AudioWidget::toogleLeftBorder(int state)
{
    toggleBorder(leftThumb, state, ui->timeSlider->minimum(), AudioListModel::StartRole);
}

void AudioWidget::toogleRightBorder(int state)
{
    toggleBorder(rightThumb, state, ui->timeSlider->maximum(), AudioListModel::EndRole);
}

// Checked puts the thumb at the playing position the slider shows, unchecked back at its end.
void AudioWidget::toggleBorder(ZSliderThumb* thumb, int state, int end, int role)
{
    thumb->setValue(state == Qt::Checked ? ui->timeSlider->time2position(ui->timeSlider->time()) : end);
    showRanges();
    // The check comes before the request, so the value sent is the one left after a reset. With
    // the right thumb at 30 s and the track playing at 50 s, checking the left toggle puts its
    // thumb past the right one; both toggles are then unchecked, each handler sends its own reset,
    // and the request below repeats the left thumb's minimum.
    checkBordersValidity();
    emit changeRequested(index, role, static_cast<qlonglong>(ui->timeSlider->position2time(thumb->value())));
}

// Unchecking a toggle runs its handler again, which puts that thumb back at its end.
void AudioWidget::checkBordersValidity()
{
    // Thumbs at the same place count as valid; only crossed ones are reset.
    if (rightThumb->value() >= leftThumb->value())
        return;
    ui->leftBorderButton->setCheckState(Qt::Unchecked);
    ui->rightBorderButton->setCheckState(Qt::Unchecked);
}

void AudioWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
