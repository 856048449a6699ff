/*
 * Gathers pictures from the file and folder dialogs and hands them to the slide sorter, which also
 * receives the rotate and remove clicks directly. The sorter reports its selection back, and that
 * decides whether those two buttons are enabled. The default slide length takes another path: an
 * edit goes into the slideshow through a setter chain, and slideshowChanged shows the stored value
 * again with the editor's signals blocked.
 */
#include "StepPhoto.h"

#include "SlideCollectionWidget.h"
#include "ui_StepPhoto.h"

#include "Dialogs/ExtensionGroups.h"
#include "Dialogs/FileDialogs.h"
#include "Format/Format.h"
#include "Messages/Dialog.h"
#include "Slideshow/Object.h"

#include <QFileInfo>
#include <QTime>

#include <algorithm>

namespace {

QSet<QString> photoStepPatterns(QStringList const& patterns)
{
    return QSet<QString>(patterns.cbegin(), patterns.cend());
}

bool photoStepIsOfKind(QString const& path, QSet<QString> const& patterns)
{
    // Builds a pattern from the last suffix in lower case: "Trip.2.JPG" becomes "*.jpg". The
    // patterns compared with it must therefore be in lower case too.
    return patterns.contains(QStringLiteral("*.") + QFileInfo(path).suffix().toLower());
}

} // namespace

StepPhoto::StepPhoto(Slideshow::Object const* slideshow, QWidget* parent)
    : Message::Details::Agent("StepPhoto")
    , QWidget(parent)
    , ui(new Ui::StepPhoto)
{
    ui->setupUi(this);
    connect(ui->buttonAddFile, &QPushButton::clicked, this, qOverload<>(&StepPhoto::addFiles));
    connect(ui->buttonAddFolder, &QPushButton::clicked, this, &StepPhoto::addFolder);
    connect(ui->slideDuration, &QTimeEdit::timeChanged, this, &StepPhoto::setDefaultDuration);
    // slideshowChanged writes to the page's controls, so observing starts after setupUi has made
    // them.
    slideshowObserve(slideshow);
    ui->slideCollection->setSlideshow(slideshow);
    connect(ui->rotateSelected, &QToolButton::clicked, ui->slideCollection, &SlideCollectionWidget::rotateSelected);
    connect(ui->removeSelected, &QToolButton::clicked, ui->slideCollection, &SlideCollectionWidget::removeSelected);
    connect(ui->slideCollection, &SlideCollectionWidget::selectionChanged, this, &StepPhoto::updateSelectionButtons);
}

StepPhoto::~StepPhoto()
{
    delete ui;
}

Slideshow::Object const* StepPhoto::slideshow() const
{
    auto const& held = Message::View<Slideshow::Object>::records;
    return held.empty() ? nullptr : held.begin()->first;
}

void StepPhoto::setSupportedFileExtensions(QSet<QString> const& extensions)
{
    ui->slideCollection->setSupportedFileExtensions(extensions);
}

// Videos and music are told about and left out: only pictures become slides.
void StepPhoto::addFiles()
{
    QStringList const chosen = Filesystem::openImages();
    QSet<QString> const videos = photoStepPatterns(Filesystem::videoExtensions());
    QSet<QString> const music = photoStepPatterns(Filesystem::musicExtensions());
    QSet<QString> const pictures = photoStepPatterns(Filesystem::pictureExtensions());
    // Asks whether at least one chosen file is of a kind, so each warning appears at most once:
    // three videos and one song give two messages, not four.
    auto const any = [&chosen](QSet<QString> const& kind) {
        return std::any_of(chosen.cbegin(), chosen.cend(), [&kind](QString const& path) { return photoStepIsOfKind(path, kind); });
    };
    if (any(videos))
        Dialog::showWarning(tr("Wrong file type"), tr("You can add video files in full-feature mode only."));
    if (any(music))
        Dialog::showWarning(tr("Wrong file type"), tr("You can add music files on step 3 of this master."));
    QStringList photos;
    for (QString const& path : chosen)
    {
        // A suffix listed as a picture and also as video or music counts as the latter, so a file
        // that was warned about is not added as well. Files of none of the three kinds are left
        // out without a message.
        if (photoStepIsOfKind(path, pictures) && !photoStepIsOfKind(path, videos) && !photoStepIsOfKind(path, music))
            photos.append(path);
    }
    ui->slideCollection->addFiles(photos);
}

void StepPhoto::addFolder()
{
    // There is no sorting by kind here: the list goes to the sorter just as the folder dialog
    // returns it.
    ui->slideCollection->addFiles(Filesystem::openDirectoryAllImages());
}

void StepPhoto::setDefaultDuration(QTime const& duration)
{
    Slideshow::Details::ObjectViewBase::SetterChain chain(*this, slideshow());
    // The editor's time is read as a length from midnight: 0:00:03.000 gives 3000 ms.
    chain->slideDefaultDuration = QTime(0, 0).msecsTo(duration);
}

void StepPhoto::slideshowChanged()
{
    updateEnableGUI();
    updateSlideDefaultDuration();
}

void StepPhoto::updateEnableGUI()
{
    Slideshow::Object const* const shown = slideshow();
    // A missing slideshow counts as one without slides, so the default length cannot be edited in
    // either case.
    bool const hasSlides = shown && !shown->slides.empty();
    ui->defaultSlideDurationLabel->setEnabled(hasSlides);
    ui->slideDuration->setEnabled(hasSlides);
}

void StepPhoto::updateSlideDefaultDuration()
{
    Slideshow::Object const* const shown = slideshow();
    // Without the blocker, showing the stored length would call setDefaultDuration and write it
    // back as a new edit.
    QSignalBlocker const blocker(ui->slideDuration);
    ui->slideDuration->setTime(Format::msToQTime(shown ? shown->slideDefaultDuration : 0));
}

void StepPhoto::updateSelectionButtons()
{
    // Both buttons act on the selected slides and have nothing to work on without a selection.
    bool const selected = ui->slideCollection->hasSelection();
    ui->rotateSelected->setEnabled(selected);
    ui->removeSelected->setEnabled(selected);
}

// The sorter is out of reach while a modal window, such as the slide adding progress, is up.
bool StepPhoto::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked)
        ui->slideCollection->setEnabled(false);
    else if (event->type() == QEvent::WindowUnblocked)
        ui->slideCollection->setEnabled(true);
    // The events are watched, not consumed: the base class still has to pass them on to the child
    // widgets.
    return QWidget::event(event);
}
