/*
 * Turns the user's choices into edits of the slideshow and shows what comes back. Files from the
 * dialog, files added on the list and stock tracks all pass through requestAudio, which publishes
 * an add request; the beat choice and the shortest slide go through a setter chain. Changes return
 * through slideshowChanged, which refreshes the controls with their signals blocked, so that
 * showing a value does not send it again. A stock track can be chosen once updateAudioSamples has
 * found its file.
 */
#include "StepMusic.h"

#include "AudioListDelegate.h"
#include "AudioListModel.h"
#include "ui_StepMusic.h"

#include "Dialogs/FileDialogs.h"
#include "Format/Format.h"
#include "Settings/Settings.h"
#include "Slideshow/Object.h"
#include "Types/String.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QTime>
#include <QTimer>

namespace {

// The stock tracks, in the order of their names: each is "<name>.mp3" in the stock music
// folder, shown under its translated name with its credits as tooltip.
struct StockTrack
{
    char const* name;
    char const* text;
    char const* credit;
};

// QT_TRANSLATE_NOOP only marks the strings for translation; updateAudioSamples translates them
// with tr when it fills the box. Their context has to stay StepMusic, the one in which tr looks
// them up.
StockTrack const stockTracks[] = {
    {"Adventure", QT_TRANSLATE_NOOP("StepMusic", "Adventure"),
     QT_TRANSLATE_NOOP("StepMusic", "\"Adventure\" by the Pelorin sound workshop, published with Pelorin.\n"
                                    "Licence: free to use in any video you make.")},
    {"Mystic", QT_TRANSLATE_NOOP("StepMusic", "Mystic"),
     QT_TRANSLATE_NOOP("StepMusic", "\"Mystic\" by the Pelorin sound workshop, published with Pelorin.\n"
                                    "Licence: free to use in any video you make.")},
    {"Romantic", QT_TRANSLATE_NOOP("StepMusic", "Romantic"),
     QT_TRANSLATE_NOOP("StepMusic", "\"Romantic\" by the Pelorin sound workshop, published with Pelorin.\n"
                                    "Licence: free to use in any video you make.")},
    {"Travel", QT_TRANSLATE_NOOP("StepMusic", "Travel"),
     QT_TRANSLATE_NOOP("StepMusic", "\"Travel\" by the Pelorin sound workshop, published with Pelorin.\n"
                                    "Licence: free to use in any video you make.")},
};

// Only the finished download counts: a regular file of exactly the track's name, never a
// partial one beside it or a link.
QString stockTrackPath(QString const& folder, char const* name)
{
    // The folder is joined as it stands and has to end in a separator: "music/" and "Travel" give
    // "music/Travel.mp3". isFile follows a link to its target, so links need a test of their own.
    // An empty result means the track is missing.
    QFileInfo const info(folder + QString::fromLatin1(name) + QStringLiteral(".mp3"));
    return info.isFile() && !info.isSymLink() ? info.absoluteFilePath() : QString();
}

} // namespace

StepMusic::StepMusic(Slideshow::Object const* slideshow, QWidget* parent)
    : Message::Details::Agent("StepMusic")
    , QWidget(parent)
    , ui(new Ui::StepMusic)
    , beatButtons(new QButtonGroup(this))
    , samplePoll(new QTimer(this))
{
    ui->setupUi(this);
    connect(ui->addAudioButton, &QPushButton::clicked, this, qOverload<>(&StepMusic::addFiles));
    connect(ui->minSlideDuration, &QTimeEdit::timeChanged, this, &StepMusic::setMinSlideDuration);
    // The activated signal comes from a choice by the user, not from code, so refilling the box
    // adds no track. It also comes when the current item is chosen again, which requests that
    // track once more.
    connect(ui->zanvelTracksCombobox, qOverload<int>(&QComboBox::activated), this, &StepMusic::selectZanvelSample);
    samplePoll->setObjectName(QStringLiteral("samplePoll"));
    // Each look starts the timer again only while a track is missing, so the polling ends by
    // itself.
    samplePoll->setSingleShot(true);
    samplePoll->setInterval(10000);
    connect(samplePoll, &QTimer::timeout, this, &StepMusic::updateAudioSamples);
    beatButtons->addButton(ui->yesBitDetectionButton);
    beatButtons->addButton(ui->noBitDetectionButton);
    // As with a click, an assistive tool's toggle that checks a button chooses it.
    connect(beatButtons, qOverload<QAbstractButton*, bool>(&QButtonGroup::buttonToggled), this,
            [this](QAbstractButton* button, bool checked) {
                if (checked)
                    adjustSlidesToBeats(button);
            });
    model = new AudioListModel(ui->audioListView);
    connect(model, &AudioListModel::rowsInserted, this, &StepMusic::openAudioEditors);
    connect(ui->audioListView, &AudioListView::filesAdded, this, qOverload<QStringList const&>(&StepMusic::addFiles));
    slideshowObserve(slideshow);
    // The view gets its model and delegate before the slideshow goes in, because openAudioEditors
    // needs both: the view opens an editor for an index of its own model, and the delegate creates
    // it.
    ui->audioListView->setModel(model);
    ui->audioListView->setItemDelegate(new AudioListDelegate(this));
    model->setSlideshow(slideshow);
    updateAudioSamples();
}

StepMusic::~StepMusic()
{
    delete ui;
}

AudioListModel* StepMusic::audioListModel() const
{
    return model;
}

Slideshow::Object const* StepMusic::slideshow() const
{
    auto const& held = Message::View<Slideshow::Object>::records;
    return held.empty() ? nullptr : held.begin()->first;
}

void StepMusic::addFiles()
{
    addFiles(Filesystem::openMusic());
}

void StepMusic::addFiles(QStringList const& paths)
{
    for (QString const& path : paths)
        requestAudio(path);
}

void StepMusic::requestAudio(QString const& path)
{
    // Without a slideshow the path is dropped silently.
    Slideshow::Object const* const target = slideshow();
    if (!target)
        return;
    Types::String const file(path);
    Slideshow::AudioAddRequest request;
    request.target = target;
    // The request holds the address of a local string, which is valid until this method returns.
    request.path = &file;
    request.position = -1;
    publish(request);
}

void StepMusic::openAudioEditors(QModelIndex const&, int start, int end)
{
    // Both ends are inclusive, as rowsInserted reports them: 2 to 4 opens three editors.
    // Persistent editors stay open without the user starting an edit.
    for (int row = start; row <= end; ++row)
        ui->audioListView->openPersistentEditor(model->index(row, 0));
}

void StepMusic::setMinSlideDuration(QTime const& duration)
{
    Slideshow::Details::ObjectViewBase::SetterChain chain(*this, slideshow());
    // The time of day stands for a length, counted from midnight: 0:00:02.500 gives 2500 ms.
    chain->slideMinDuration = QTime(0, 0).msecsTo(duration);
}

void StepMusic::adjustSlidesToBeats(QAbstractButton* button)
{
    Slideshow::Details::ObjectViewBase::SetterChain chain(*this, slideshow());
    chain->adjustSlidesToBeats = button == ui->yesBitDetectionButton;
}

void StepMusic::slideshowChanged()
{
    updateMinSlideDuration();
    updateAdjustingSlidesToBeats();
}

void StepMusic::updateMinSlideDuration()
{
    Slideshow::Object const* const shown = slideshow();
    // Unblocked, setTime would emit timeChanged, and setMinSlideDuration would edit the slideshow
    // in answer to its own change.
    QSignalBlocker const blocker(ui->minSlideDuration);
    ui->minSlideDuration->setTime(Format::msToQTime(shown ? shown->slideMinDuration : 0));
}

void StepMusic::updateAdjustingSlidesToBeats()
{
    Slideshow::Object const* const shown = slideshow();
    bool const music = shown && !shown->audios.empty();
    // Holds back buttonToggled, which would bring the check set below back as a new edit through
    // adjustSlidesToBeats.
    QSignalBlocker const blocker(beatButtons);
    ui->enableBeatDetectionLabel->setEnabled(music);
    beatButtons->setExclusive(music);
    for (QAbstractButton* button : {ui->yesBitDetectionButton, ui->noBitDetectionButton})
    {
        QSignalBlocker const buttonBlocker(button);
        button->setEnabled(music);
        // A button that stops being checkable loses its check, so without music neither answer
        // appears chosen. When music returns, the check is restored below from the slideshow's
        // flag.
        button->setCheckable(music);
    }
    if (music)
        (shown->adjustSlidesToBeats ? ui->yesBitDetectionButton : ui->noBitDetectionButton)->setChecked(true);
    // The shortest slide can be edited only with music and the beat answer on yes; the button read
    // here has just been set from the slideshow.
    bool const minimumShown = music && !ui->noBitDetectionButton->isChecked();
    ui->shortestSlideLabel->setEnabled(minimumShown);
    ui->minSlideDurationLabel->setEnabled(minimumShown);
    ui->minSlideDuration->setEnabled(minimumShown);
}

// Each stock track present is an item that keeps its own path, so that no other file in the
// folder can shift what a choice adds.
void StepMusic::updateAudioSamples()
{
    QString const folder = Settings::downloadableResourcesPath() + Settings::stockMusicPath();
    ui->zanvelTracksCombobox->clear();
    bool missing = false;
    for (StockTrack const& track : stockTracks)
    {
        QString const path = stockTrackPath(folder, track.name);
        if (path.isEmpty())
        {
            missing = true;
            continue;
        }
        QString const name = QString::fromLatin1(track.name);
        // The plain name stays in the item as its user data, while the text shown is replaced by
        // the translation.
        ui->zanvelTracksCombobox->addItem(QIcon(), name, name);
        // Missing tracks are skipped, so the item's number can differ from the table's: without
        // Adventure, Mystic is item 0.
        int const item = ui->zanvelTracksCombobox->count() - 1;
        ui->zanvelTracksCombobox->setItemText(item, tr(track.text));
        ui->zanvelTracksCombobox->setItemData(item, tr(track.credit), Qt::ToolTipRole);
        ui->zanvelTracksCombobox->setItemData(item, path, samplePathRole);
    }
    if (missing)
        samplePoll->start();
}

void StepMusic::selectZanvelSample(int index)
{
    // An index without an item yields an empty path, and nothing is requested.
    QString const path = ui->zanvelTracksCombobox->itemData(index, samplePathRole).toString();
    if (!path.isEmpty())
        requestAudio(path);
}

bool StepMusic::event(QEvent* event)
{
    // The page hides on a change of step as well as with its window. The null test covers events
    // that arrive before the constructor has made the model.
    if (event->type() == QEvent::Hide && model)
        model->stop();
    return QWidget::event(event);
}
