/*
 * Creates one slideshow, gives it to three editing pages in a stack, and keeps the labels and step
 * buttons in line with it. A change of the slideshow arrives in slideshowChanged, which refreshes
 * them; the step buttons switch the page shown. The Finish button runs accept, which drives the
 * builder while the last page is up and then turns the same button into a plain OK. setBuilder has
 * to come before that, since accept without a builder just closes the dialog.
 */
#include "SlideshowMaster.h"

#include "StepFinish.h"
#include "StepMusic.h"
#include "StepPhoto.h"
#include "StepTransition.h"
#include "ui_SlideshowMaster.h"

#include "Format/Format.h"
#include "Slideshow/Object.h"
#include "Slideshow/SlideshowBuilder.h"
#include "Workaround.h"
#include "Zanvel/App/AlertBox.h"

#include <utility>

#include <QButtonGroup>
#include <QKeyEvent>

SlideshowMaster::SlideshowMaster(QWidget* parent)
    : Message::Details::Agent("SlideshowMaster")
    , QDialog(parent)
    , ui(new Ui::SlideshowMaster)
{
    ui->setupUi(this);
    Slideshow::Object const* created = nullptr;
    {
        // The block ends the chain before any page is built from the object it created.
        auto chain = slideshowAdd(nullptr);
        created = &*chain;
    }
    stepButtons = new QButtonGroup(this);
    stepButtons->setExclusive(true);
    for (QAbstractButton* button : {ui->buttonPhoto, ui->buttonTransition, ui->buttonMusic})
        stepButtons->addButton(button);
    photo = new StepPhoto(created, ui->workSpace);
    transition = new StepTransition(created, ui->workSpace);
    music = new StepMusic(created, ui->workSpace);
    finish = new StepFinish(ui->workSpace);
    // The positions are fixed: the goto slots and accept address the pages by these numbers, so
    // moving a page means changing them too.
    ui->workSpace->insertWidget(0, photo);
    ui->workSpace->insertWidget(1, transition);
    ui->workSpace->insertWidget(2, music);
    ui->workSpace->insertWidget(3, finish);
    connect(ui->workSpace, &QStackedWidget::currentChanged, this, &SlideshowMaster::updateControls);
    ui->workSpace->setCurrentIndex(0);
    // A step opens when its button becomes checked: by a click, or by an assistive tool's toggle,
    // which checks the button without clicking it.
    for (auto const& [button, step] : {std::pair{ui->buttonPhoto, &SlideshowMaster::gotoPhotos},
                                       std::pair{ui->buttonTransition, &SlideshowMaster::gotoTransitions},
                                       std::pair{ui->buttonMusic, &SlideshowMaster::gotoMusic}})
        connect(button, &QAbstractButton::toggled, this, [this, step = step](bool checked) {
            // In an exclusive group one change toggles two buttons, the old one off and the new
            // one on; the first is dropped here.
            if (checked)
                (this->*step)();
        });
    connect(ui->buttonFinish, &QPushButton::clicked, this, &SlideshowMaster::accept);
    Workaround::Ui::apply(this);
    // Changing the flags hides a window that is already visible, so they are set here, before the
    // first show.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);
}

// The slideshow leaves first, while the pages can still hear of it.
SlideshowMaster::~SlideshowMaster()
{
    if (Slideshow::Object const* const shown = slideshow())
        Slideshow::Details::ObjectViewBase::doRemove(shown);
    // The builder goes while the finish page it reports to still exists. Deleting ui frees the
    // struct of pointers; the pages are child widgets and go later, in the QWidget destructor.
    builder.reset();
    delete ui;
}

Slideshow::Object const* SlideshowMaster::slideshow() const
{
    // The first observed record is taken as the dialog's slideshow. The result is null when none
    // is held, which the update methods test for.
    auto const& held = Message::View<Slideshow::Object>::records;
    return held.empty() ? nullptr : held.begin()->first;
}

void SlideshowMaster::setBuilder(SlideshowBuilder* given)
{
    // Resetting to the pointer already held would delete the builder and keep its dangling
    // address. A null argument drops the builder.
    if (builder.get() != given)
        builder.reset(given);
    if (builder)
        connect(builder.get(), &SlideshowBuilder::progress, finish, &StepFinish::changeProgress);
}

void SlideshowMaster::setSupportedFileExtensions(QSet<QString> const& extensions)
{
    photo->setSupportedFileExtensions(extensions);
}

StepPhoto* SlideshowMaster::photoStep() const
{
    return photo;
}

StepTransition* SlideshowMaster::transitionStep() const
{
    return transition;
}

StepMusic* SlideshowMaster::musicStep() const
{
    return music;
}

StepFinish* SlideshowMaster::finishStep() const
{
    return finish;
}

void SlideshowMaster::gotoPhotos()
{
    ui->workSpace->setCurrentIndex(0);
}

void SlideshowMaster::gotoTransitions()
{
    ui->workSpace->setCurrentIndex(1);
}

void SlideshowMaster::gotoMusic()
{
    ui->workSpace->setCurrentIndex(2);
}

void SlideshowMaster::slideshowChanged()
{
    Slideshow::Object const* const shown = slideshow();
    updateDuration(shown ? shown->slideshowDuration : 0);
    updateControls();
    updateFullEditMode();
}

void SlideshowMaster::updateDuration(long long milliseconds)
{
    Slideshow::Object const* const shown = slideshow();
    QString text = Format::timeMs(milliseconds);
    // Without a length or any audio the label is the time alone. Beat mode replaces the time by a
    // phrase, the other cases add to it: for 60000 ms of slides, 90000 ms of audio is trimmed and
    // 40000 ms is looped.
    if (milliseconds != 0 && shown && !shown->audios.empty())
    {
        if (shown->adjustSlidesToBeats)
            text = tr("adjusted to audio beats");
        else if (shown->audioTotalDuration > milliseconds)
            text += QStringLiteral(", ") + tr("music trimmed to slide length");
        else
            text += QStringLiteral(", ") + tr("music looped to slide length");
    }
    ui->slideshowDurationLabel->setText(text);
}

void SlideshowMaster::updateControls()
{
    Slideshow::Object const* const shown = slideshow();
    ui->slidesAddedStaticLabel->setText(tr("Files added:"));
    ui->slidesAddedLabel->setText(QString::number(shown ? shown->slides.size() : 0));
}

void SlideshowMaster::updateFullEditMode()
{
    Slideshow::Object const* const shown = slideshow();
    bool const hasSlides = shown && !shown->slides.empty();
    // The photo button is left alone, so the way back to adding slides stays open when the last
    // one is removed.
    ui->buttonTransition->setEnabled(hasSlides);
    ui->buttonMusic->setEnabled(hasSlides);
    ui->informationFrame->setEnabled(hasSlides);
}

// The build runs in a nested event loop, in which the close question may abort it.
void SlideshowMaster::accept()
{
    if (!builder)
    {
        QDialog::accept();
        return;
    }
    // Disabled before the build, because its nested event loop still delivers input and another
    // click would enter accept a second time.
    ui->buttonFinish->setEnabled(false);
    ui->stepFrame->setEnabled(false);
    ui->workSpace->setCurrentIndex(3);
    builder->build(slideshow());
    // A build that did not reach Built closes the dialog here. After an abort, reject relies on
    // this: it returns without closing anything itself.
    if (builder->state != SlideshowBuilder::Built)
    {
        QDialog::accept();
        return;
    }
    finish->setSlideshowCreated();
    ui->dynamicPropertiesFrame->show();
    updateDuration(builder->totalDuration());
    ui->buttonFinish->setText(tr("OK"));
    ui->buttonFinish->setEnabled(true);
    // The old connection has to go, or OK would run accept and build again; the new one closes the
    // dialog directly.
    disconnect(ui->buttonFinish, nullptr, this, nullptr);
    connect(ui->buttonFinish, &QPushButton::clicked, this, [this] { QDialog::accept(); });
}

void SlideshowMaster::reject()
{
    if (!builder || builder->state != SlideshowBuilder::Building)
    {
        QDialog::reject();
        return;
    }
    // The build is paused while the question is open. Cancel resumes it, and any other answer
    // aborts it.
    builder->pause();
    int const answer = Zanvel::App::AlertBox::Exec(Zanvel::App::AlertBox::LEVEL_NOTICE, QString(),
        tr("Are you sure? Slideshow will be lost!"), QMessageBox::Close | QMessageBox::Cancel, this,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    if (answer == QMessageBox::Cancel)
        builder->resume();
    else
        builder->abort();
}

bool SlideshowMaster::event(QEvent* event)
{
    // Stopped before QDialog's own key handling, where Escape would reject the dialog and Return
    // or Enter would press its default button.
    if (event->type() == QEvent::KeyPress)
    {
        int const key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
            return false;
    }
    return QDialog::event(event);
}
