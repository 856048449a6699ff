/*
 * Keeps the page's controls and its recording record in step: device and volume choices are
 * written into the record, and news of the record moves the slider and the level meter. A new
 * device list refills the device box and decides whether the selected device was lost, which ends
 * whatever the page is recording. init() has to add the record first; until then the handlers that
 * edit it return at once. Messages share one label and the timer that hides it.
 */
#include "Workspace/VoiceOverWidget.h"

#include "ui_VoiceOverWidget.h"

#include <QEvent>
#include <QIcon>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace {

// The longest device name shown and the most devices listed: the names come from the system
// and from remote devices.
int constexpr deviceNameLimit = 120;
std::size_t constexpr deviceLimit = 256;

// A device without a name is shown by its id. Whitespace is collapsed before the cut, so a line
// break in a name cannot spread an entry over lines and the limit counts shown characters.
QString shownDeviceName(std::string const& name, std::string const& id)
{
    QString const text = QString::fromStdString(name.empty() ? id : name).simplified();
    return text.left(deviceNameLimit);
}

} // namespace

VoiceOverWidget::VoiceOverWidget(QWidget* parent)
    : Message::Details::Agent("VoiceOverWidget")
    , QWidget(parent)
    , ui(std::make_unique<Ui_VoiceOverWidget>())
{
    ui->setupUi(this);
    ui->errorLabel->hide();
    messageTimer.setSingleShot(true);
    // A second per number, never less.
    countDownTimer.setTimerType(Qt::PreciseTimer);
    connect(ui->volumeSlider, &QSlider::valueChanged, this,
            [this](int value) { ui->volumeSlider->setToolTip(QStringLiteral("%1%").arg(value)); });
    // Subscribed before the request goes out, or the answer would find no listener. The record is
    // not added yet, so the notify() that fills the box changes no record; init() picks up the
    // selection later.
    Message::Subscriber<Capture::AudioDeviceListNotification, Capture::RecordingEndedEarlyNotification>::subscribe(
        static_cast<Capture::Audio const*>(nullptr));
    // Answered at once: the list is filled when the request returns.
    publish(Capture::AudioDeviceListRequest{{nullptr}});
    connect(&countDownTimer, &QTimer::timeout, this, &VoiceOverWidget::onCountdownTimeout);
    connect(&messageTimer, &QTimer::timeout, ui->errorLabel, &QWidget::hide);
}

// Both records are members of the page, so they have to be withdrawn before the members are
// destroyed.
VoiceOverWidget::~VoiceOverWidget()
{
    countDownTimer.stop();
    removeCountDown();
    if (recordObserved())
        AudioRecords::doRemove(&record);
}

void VoiceOverWidget::init()
{
    if (recordObserved())
        return;
    // Copied here because deviceChanged() ignores selections made before the record is added.
    record.deviceId = ui->devicesComboBox->currentData().toString().toStdString();
    AudioRecords::doAdd(&record, false);
}

void VoiceOverWidget::setPlayback(Playback::Object const* next)
{
    if (playback != nullptr)
    {
        // The member is cleared first, so a handler that runs during the forgetting finds no
        // playback to edit.
        Playback::Object const* const left = playback;
        playback = nullptr;
        if (playbackIsObserved(left))
            playbackForget(left);
    }
    playback = next;
    if (next != nullptr)
        playbackObserve(next);
}

// The project is not observed, just read when start() places the play head, so the pointer has to
// stay valid or be replaced by null.
void VoiceOverWidget::setTimeline(Timeline::Object const* project)
{
    timeline = project;
}

// True from init() until the record is removed; the methods that edit the record check it first.
bool VoiceOverWidget::recordObserved() const
{
    return audioIsObserved(&record);
}

// The selected device stays selected while it is listed; only its loss ends what it records.
void VoiceOverWidget::notify(Capture::AudioDeviceListNotification const& list)
{
    QComboBox* const devices = ui->devicesComboBox;
    devices->hidePopup();
    // Id and name are read before the box is cleared, since both are needed to recognise and
    // report a lost device.
    QString const previousId = devices->currentData().toString();
    QString const previousName = devices->currentText();
    {
        // Clearing and refilling move the current index. With the signals blocked those passing
        // selections stay unheard, and a real change is handed to deviceChanged() below.
        QSignalBlocker const refill(devices);
        devices->clear();
        int kept = 0;
        std::size_t const count = std::min(list.deviceIds.size(), deviceLimit);
        for (std::size_t index = 0; index < count; ++index)
        {
            std::string const& id = list.deviceIds[index];
            auto const name = list.deviceNames.find(id);
            devices->addItem(QIcon(), shownDeviceName(name != list.deviceNames.end() ? name->second : id, id),
                             QString::fromStdString(id));
            // With ids a, b, c and b selected before, kept becomes 1; if b is gone it stays 0 and
            // the first device is taken. A device past the limit counts as gone.
            if (QString::fromStdString(id) == previousId)
                kept = static_cast<int>(index);
        }
        if (devices->count() > 0)
            devices->setCurrentIndex(kept);
    }
    if (devices->currentData().toString() != previousId)
    {
        // An empty previous id means that nothing was selected, as at the first fill, so there is
        // no loss to report.
        if (!previousId.isEmpty())
        {
            stop();
            showMessage(tr("Device %1 has been disconnected").arg(previousName));
        }
        // With an empty list the index is -1, whose item data is empty, and so the record's device
        // id becomes empty too.
        deviceChanged(devices->currentIndex());
    }
    ui->volumeSlider->setEnabled(devices->count() > 0);
}

void VoiceOverWidget::deviceChanged(int index)
{
    if (!recordObserved())
        return;
    // A recording ends before its device is exchanged under it.
    if (record.state == Capture::Audio::Recording)
        stop();
    AudioRecords::SetterChain chain(*this, &record);
    chain->deviceId = ui->devicesComboBox->itemData(index).toString().toStdString();
}

void VoiceOverWidget::setVolume(int value)
{
    // An equal value makes no edit, so a slider that audioChanged() has just set to the record's
    // volume starts no round of further edits.
    if (!recordObserved() || value == record.volume)
        return;
    AudioRecords::SetterChain chain(*this, &record);
    chain->volume = value;
}

void VoiceOverWidget::audioChanged()
{
    if (!recordObserved())
        return;
    if (record.volume != ui->volumeSlider->value())
        ui->volumeSlider->setValue(record.volume);
    showPeak();
}

// The lit rows fill the meter from the bottom, since the matrix draws row 0 at the top.
void VoiceOverWidget::showPeak()
{
    QLedMatrix* const meter = ui->peakValue;
    int const rows = meter->rowCount();
    // Adding 0.5 rounds to the nearest row: with 10 rows a peak of 0.34 gives 3.9, cut to 3, so
    // rows 0 to 6 are idle and 7 to 9 lit. A peak above 1 lights the whole column.
    int const lit = std::clamp(static_cast<int>(record.peakValue * rows + 0.5), 0, rows);
    QVector<unsigned int> column(rows);
    for (int row = 0; row < rows; ++row)
        column[row] = row < rows - lit ? idleColor.rgba() : activeColor.rgba();
    meter->clear();
    meter->setColorMap(QVector<QVector<unsigned int>>(meter->columnCount(), column));
}

void VoiceOverWidget::showMessage(QString const& text)
{
    ui->errorLabel->setText(text);
    ui->errorLabel->show();
    // Starting the running timer again restarts it, so a second message gets its full time.
    messageTimer.start(messageMs);
}

// The volume slider is left out on purpose of neither state: it follows the device list alone and
// can be moved while recording.
void VoiceOverWidget::enableControls(bool enable)
{
    ui->devicesComboBox->setEnabled(enable);
    ui->audioQualityComboBox->setEnabled(enable);
}

void VoiceOverWidget::notify(Capture::RecordingEndedEarlyNotification const& ending)
{
    // Endings of other records are ignored. The page itself is reset by captureStopped() or
    // captureErrored(), not here.
    if (ending.target == &record)
        showMessage(ending.text);
}

void VoiceOverWidget::hideEvent(QHideEvent* event)
{
    stop();
    QWidget::hideEvent(event);
}

void VoiceOverWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        // The chosen quality is put back afterwards, so it survives whatever the new texts do to
        // the box.
        int const quality = ui->audioQualityComboBox->currentIndex();
        ui->retranslateUi(this);
        ui->audioQualityComboBox->setCurrentIndex(quality);
    }
    QWidget::changeEvent(event);
}
