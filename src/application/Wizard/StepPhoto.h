#pragma once

#include "Slideshow/View.h"

#include <QSet>
#include <QString>
#include <QWidget>

class QTime;

namespace Ui {
class StepPhoto;
} // namespace Ui

// The wizard's first page: photos from files or a folder into the slide sorter, where they are
// arranged, rotated and removed, and the default length of a slide. It follows the wizard's
// slideshow and edits it only through requests.
class StepPhoto
    : public QWidget
    , private Slideshow::View
{
    Q_OBJECT

public:
    StepPhoto(Slideshow::Object const* slideshow, QWidget* parent = nullptr);
    ~StepPhoto() override;

    // The patterns ("*.jpg") of the files the sorter takes from drops.
    void setSupportedFileExtensions(QSet<QString> const& extensions);

public slots:
    void addFiles();
    void addFolder();
    void setDefaultDuration(QTime const& duration);

protected:
    bool event(QEvent* event) override;

private:
    void slideshowChanged() override;
    void updateEnableGUI();
    void updateSlideDefaultDuration();
    void updateSelectionButtons();
    Slideshow::Object const* slideshow() const;

    Ui::StepPhoto* const ui;
};
