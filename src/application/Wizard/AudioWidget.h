#pragma once

#include <QPersistentModelIndex>
#include <QVariant>
#include <QWidget>

class ZSliderThumb;

namespace Ui {
class AudioWidget;
} // namespace Ui

// The editor of one row of the track list: the track's name and kept length, play and pause,
// a time slider with the two trim thumbs, the volume and the remove button. It shows the row
// through the model's roles and asks for every change by a signal; values it puts into its own
// controls are never sent back. The slider and the trim toggles work on the current row only,
// play on a playable one. Its "playing" property, and the play button's "action", tell the
// theme the state.
class AudioWidget : public QWidget
{
    Q_OBJECT

public:
    AudioWidget(QModelIndex const& index, QWidget* parent = nullptr);
    ~AudioWidget() override;

    // Shows the row as the model has it now.
    void updateView();
    // Resets both trims when the end thumb stands before the start thumb.
    void checkBordersValidity();

public slots:
    void remove();
    void togglePlaying();
    void setVolume(int volume);
    void showVolumeTooltip(int volume);
    void setPosition(qint64 time);
    void toogleLeftBorder(int state);
    void toogleRightBorder(int state);

signals:
    void removeRequested(QModelIndex const& index);
    void changeRequested(QModelIndex const& index, int role, QVariant const& value);

protected:
    void changeEvent(QEvent* event) override;

private:
    QVariant role(int role) const;
    long long milliseconds(int role) const;
    void showPlaying(bool playing);
    void showRanges();
    void toggleBorder(ZSliderThumb* thumb, int state, int end, int role);

    Ui::AudioWidget* const ui;
    QPersistentModelIndex const index;
    // While set, a time change of the slider, or a volume change, came from updateView.
    bool positionGuard = false;
    bool volumeGuard = false;
    ZSliderThumb* leftThumb = nullptr;
    ZSliderThumb* rightThumb = nullptr;
};
