#pragma once

#include <QFrame>
#include <QSet>
#include <QString>
#include <QStringList>

class SlideCollectionScene;

namespace Slideshow {
class Object;
} // namespace Slideshow

namespace Ui {
class SlideCollectionWidget;
} // namespace Ui

// The slide sorter as a frame: its view, the scene of one slideshow's slides, and the sorter's
// keys (select all, remove, rotate), which work in every window of the application.
class SlideCollectionWidget : public QFrame
{
    Q_OBJECT

public:
    explicit SlideCollectionWidget(QWidget* parent = nullptr);
    ~SlideCollectionWidget() override;

    void setSlideshow(Slideshow::Object const* slideshow);
    void setSupportedFileExtensions(QSet<QString> const& extensions);
    // Appends one slide per file, whatever is selected.
    void addFiles(QStringList const& files);
    bool hasSelection() const;

    SlideCollectionScene* scene() const;

public slots:
    void selectAll();
    void removeSelected();
    void rotateSelected();

signals:
    void selectionChanged();

private:
    Ui::SlideCollectionWidget* const ui;
    SlideCollectionScene* sorter = nullptr;
};
