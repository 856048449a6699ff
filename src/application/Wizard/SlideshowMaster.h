#pragma once

#include "Slideshow/View.h"

#include <QDialog>
#include <QSet>
#include <QString>

#include <memory>

class QButtonGroup;
class SlideshowBuilder;
class StepFinish;
class StepMusic;
class StepPhoto;
class StepTransition;

namespace Ui {
class SlideshowMaster;
} // namespace Ui

// The easy-mode slideshow wizard: a slideshow of its own, edited on three pages (photos,
// transitions, music), and on Finish the builder it was given fills the project's timeline
// from it while the last page shows the progress. Closing the window during the build asks
// first; the slideshow goes with the dialog. Escape, Return and Enter do nothing here.
class SlideshowMaster
    : public QDialog
    , private Slideshow::View
{
    Q_OBJECT

public:
    explicit SlideshowMaster(QWidget* parent = nullptr);
    ~SlideshowMaster() override;

    // Takes the builder over; one must be set before the dialog runs.
    void setBuilder(SlideshowBuilder* builder);
    // The picture patterns ("*.jpg") that the sorter takes from drops.
    void setSupportedFileExtensions(QSet<QString> const& extensions);

    void updateDuration(long long milliseconds);
    void updateFullEditMode();

    StepPhoto* photoStep() const;
    StepTransition* transitionStep() const;
    StepMusic* musicStep() const;
    StepFinish* finishStep() const;

public slots:
    void gotoPhotos();
    void gotoTransitions();
    void gotoMusic();
    void updateControls();
    void accept() override;
    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    void slideshowChanged() override;
    Slideshow::Object const* slideshow() const;

    Ui::SlideshowMaster* const ui;
    std::unique_ptr<SlideshowBuilder> builder;
    QButtonGroup* stepButtons = nullptr;
    StepPhoto* photo = nullptr;
    StepTransition* transition = nullptr;
    StepMusic* music = nullptr;
    StepFinish* finish = nullptr;
};
