/*
 * Runs one export behind a modal dialog and mirrors its state into the observed record. The
 * transcoder's progress signal only stores numbers; a timer shows them and writes them to the
 * record, so frequent reports don't cause frequent updates. A failure is noted without closing the
 * dialog, which ends through accept when the transcoder reports that it stopped, or through reject
 * when the user cancels.
 */
#include "TranscodingDialog.h"

#include "ui_TranscodingDialog.h"

#include "Format/Format.h"
#include "Workaround.h"

#include <QtGlobal>

#include <limits>

namespace {

constexpr int kTranscodingRefreshMs = 100;

} // namespace

TranscodingDialog::TranscodingDialog(State::ExportState<Timeline::Object> const* state, QWidget* parent, Clock elapsedClock)
    : Message::Details::Agent("TranscodingDialog")
    , QDialog(parent)
    , ui(new Ui_TranscodingDialog)
    , transcoder(new Export::Transcoder(this))
    , clock(std::move(elapsedClock))
{
    startTime.start();
    // The fallback reads startTime, which must already be running by the first updateView below.
    if (!clock)
        clock = [this] { return startTime.elapsed(); };
    if (state != nullptr)
        exportStateObserve(state);
    ui->setupUi(this);
    Workaround::Ui::apply(this);
    connect(transcoder, &Export::Transcoder::stopped, this, &TranscodingDialog::accept);
    connect(transcoder, &Export::Transcoder::progressChanged, this, &TranscodingDialog::setProgress);
    connect(transcoder, &Export::Transcoder::failed, this, &TranscodingDialog::handleError);
    // Single shot, because updateView decides each time whether to start it again.
    refresh.setSingleShot(true);
    refresh.setInterval(kTranscodingRefreshMs);
    connect(&refresh, &QTimer::timeout, this, &TranscodingDialog::updateView);
    updateView();
}

TranscodingDialog::~TranscodingDialog()
{
    delete ui;
}

void TranscodingDialog::start(Export::Transcoder::Data data)
{
    // On refusal the record is not marked as started and exec is never entered; initialize is
    // given errorText for the reason.
    if (!transcoder->initialize(data, errorText))
    {
        success = false;
        return;
    }
    {
        // The inner block ends the chain, so the record says started before exec blocks.
        SetterChain chain(*this, heldRecord());
        chain->isStarted = true;
        chain->isFinished = false;
    }
    exec();
}

void TranscodingDialog::setProgress(int newPercent, int newRemaining)
{
    // Only stores the values, held to 0 to 100 percent and to no negative time; the next refresh
    // shows them.
    percent = qBound(0, newPercent, 100);
    remaining = qMax(0, newRemaining);
}

void TranscodingDialog::updateView()
{
    showProgress();
    if (errorText.isEmpty())
        refresh.start();
}

void TranscodingDialog::showProgress()
{
    int const seconds = elapsedSeconds();
    ui->progress->setText(QString("%1%").arg(percent));
    ui->elapsed->setText(Format::time(seconds));
    ui->remaining->setText(Format::time(remaining));
    ui->progressBar->setValue(percent);
    State::ExportState<Timeline::Object> const* const record = heldRecord();
    double const progress = percent / 100.0;
    // Skips the record change when nothing differs. With percent at 50, ten refreshes within one
    // second lead to one change, with progress 0.5.
    if (record == nullptr || (record->elapsedTime == seconds && record->progress == progress))
        return;
    SetterChain chain(*this, record);
    chain->progress = progress;
    chain->elapsedTime = seconds;
}

// Leaves the dialog open. The filled errorText also keeps a later updateView from starting the
// timer again.
void TranscodingDialog::handleError(QString message)
{
    errorText = message;
    success = false;
    refresh.stop();
    SetterChain chain(*this, heldRecord());
    chain->isFinished = true;
    chain->isFailed = true;
    chain->errorMessage = message.toStdString();
}

// Also the end of a failed run: only isFinished is set here, so success stays false from
// handleError.
void TranscodingDialog::accept()
{
    refresh.stop();
    // The last report (100 % after a normal end) came after the last refresh.
    showProgress();
    {
        SetterChain chain(*this, heldRecord());
        chain->isFinished = true;
    }
    QDialog::accept();
}

void TranscodingDialog::reject()
{
    // Stops the transcoder before the record is marked. Both flags then go out in one change, so
    // no observer sees a cancelled export as merely finished.
    transcoder->stop();
    refresh.stop();
    {
        SetterChain chain(*this, heldRecord());
        chain->isFinished = true;
        chain->isAborted = true;
    }
    QDialog::reject();
}

void TranscodingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setFixedSize(size());
}

State::ExportState<Timeline::Object> const* TranscodingDialog::heldRecord() const
{
    return records.empty() ? nullptr : records.begin()->first;
}

// Whole seconds, rounded down: 2999 ms gives 2. The cap keeps a very long run from overflowing
// int.
int TranscodingDialog::elapsedSeconds() const
{
    return static_cast<int>(qMin<qint64>(clock() / 1000, std::numeric_limits<int>::max()));
}
