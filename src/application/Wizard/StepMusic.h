#pragma once

#include "Slideshow/View.h"

#include <QStringList>
#include <QWidget>

class AudioListModel;
class QAbstractButton;
class QButtonGroup;
class QModelIndex;
class QTime;
class QTimer;

namespace Ui {
class StepMusic;
} // namespace Ui

// The wizard's third page: music from audio files or from the four stock tracks, each track
// trimmed, set in volume and previewed in the track list, and whether slides are cut to the
// beats, with the shortest slide in that mode. The stock tracks come into their folder in the
// background: the page looks again every 10 s until all four are there. It follows the
// wizard's slideshow and edits it only through requests.
class StepMusic
    : public QWidget
    , private Slideshow::View
{
    Q_OBJECT

public:
    // The item data role that holds the path of a stock track in the combo box.
    static int const samplePathRole = Qt::UserRole + 1;

    StepMusic(Slideshow::Object const* slideshow, QWidget* parent = nullptr);
    ~StepMusic() override;

    AudioListModel* audioListModel() const;

public slots:
    void addFiles();
    void addFiles(QStringList const& paths);
    void setMinSlideDuration(QTime const& duration);
    void adjustSlidesToBeats(QAbstractButton* button);
    void openAudioEditors(QModelIndex const& parent, int start, int end);
    void selectZanvelSample(int index);
    void updateAudioSamples();

protected:
    bool event(QEvent* event) override;

private:
    void slideshowChanged() override;
    void updateMinSlideDuration();
    void updateAdjustingSlidesToBeats();
    Slideshow::Object const* slideshow() const;
    void requestAudio(QString const& path);

    Ui::StepMusic* const ui;
    QButtonGroup* const beatButtons;
    AudioListModel* model = nullptr;
    // Looks for the missing stock tracks again; a child of the page, named "samplePoll".
    QTimer* const samplePoll;
};
