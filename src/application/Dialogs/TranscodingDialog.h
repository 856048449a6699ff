#pragma once

#include "Export/Transcoder.h"
#include "State/ExportStateView.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>

class Ui_TranscodingDialog;

// The modal "Saving" window of one export: it runs the transcoder, shows the percentage, the
// elapsed and the remaining time, lets the user cancel, and writes the course of the export
// into the export record it observes (owned by the export dialog).
//
// After start returns, the outcome is: result() Rejected and success false when the transcoder
// refused to start; Accepted and success true when finished; Accepted and success false after a
// failure during processing; Rejected and success true when the user cancelled.
class TranscodingDialog
    : public QDialog
    , public State::ExportStateView<Timeline::Object>
{
    Q_OBJECT

public:
    // Milliseconds since the dialog was built.
    using Clock = std::function<qint64()>;

    // Without a clock the dialog measures with a monotonic timer started here.
    TranscodingDialog(State::ExportState<Timeline::Object> const* state, QWidget* parent, Clock clock = {});
    ~TranscodingDialog() override;

    // Starts the export and runs the dialog until it ends; returns at once when the transcoder
    // refuses the data.
    void start(Export::Transcoder::Data data);

    bool success = true;
    QString errorText; // the failure's message; empty while none happened

public slots:
    void setProgress(int percent, int remaining);
    void handleError(QString message);
    void accept() override;
    void reject() override;
    void updateView();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows the last reported progress and writes it into the record when it changed.
    void showProgress();
    State::ExportState<Timeline::Object> const* heldRecord() const;
    int elapsedSeconds() const;

    Ui_TranscodingDialog* ui;
    Export::Transcoder* transcoder;
    int percent = 0;
    int remaining = 0;
    QElapsedTimer startTime;
    Clock clock;
    QTimer refresh; // single shot, restarted by every refresh until the export ends
};
