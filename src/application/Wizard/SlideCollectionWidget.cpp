/*
 * Builds the sorter from its form, its scene and its shortcuts, and passes calls on to the scene.
 * Edits and selection live in the scene; this class keeps no state of its own about them. The
 * scene's selectionChanged is sent on as the widget's own signal, so users of the widget need not
 * know the scene.
 */
#include "SlideCollectionWidget.h"

#include "SlideCollectionScene.h"
#include "ui_SlideCollectionWidget.h"

#include <QKeySequence>
#include <QShortcut>

SlideCollectionWidget::SlideCollectionWidget(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::SlideCollectionWidget)
{
    // Has to come first, since it creates the view that the scene is built on.
    ui->setupUi(this);
    sorter = new SlideCollectionScene(ui->slideCollection);
    ui->slideCollection->setScene(sorter);
    // Pairs a key with the slot it triggers; several keys may share one slot, as the three for
    // removal do.
    struct Key
    {
        QKeySequence sequence;
        void (SlideCollectionWidget::*slot)();
    };
    Key const keys[] = {
        {QKeySequence::SelectAll, &SlideCollectionWidget::selectAll},
        {QKeySequence::Delete, &SlideCollectionWidget::removeSelected},
        {QKeySequence(Qt::CTRL | Qt::Key_R), &SlideCollectionWidget::rotateSelected},
        {QKeySequence(Qt::Key_Backspace), &SlideCollectionWidget::removeSelected},
        {QKeySequence(Qt::CTRL | Qt::Key_Backspace), &SlideCollectionWidget::removeSelected},
    };
    for (Key const& key : keys)
    {
        // Owned by this widget, so the shortcuts end with it.
        auto* const shortcut = new QShortcut(key.sequence, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, key.slot);
    }
    connect(sorter, &SlideCollectionScene::selectionChanged, this, &SlideCollectionWidget::selectionChanged);
}

SlideCollectionWidget::~SlideCollectionWidget()
{
    delete ui;
}

void SlideCollectionWidget::setSlideshow(Slideshow::Object const* slideshow)
{
    sorter->setSlideshow(slideshow);
}

void SlideCollectionWidget::setSupportedFileExtensions(QSet<QString> const& extensions)
{
    sorter->setSupportedFileExtensions(extensions);
}

void SlideCollectionWidget::addFiles(QStringList const& files)
{
    // The position -1 means the end of the slideshow.
    sorter->addFiles(files, -1);
}

bool SlideCollectionWidget::hasSelection() const
{
    return sorter->hasSelection();
}

SlideCollectionScene* SlideCollectionWidget::scene() const
{
    return sorter;
}

void SlideCollectionWidget::selectAll()
{
    sorter->selectAll();
}

void SlideCollectionWidget::removeSelected()
{
    sorter->removeSelected();
}

void SlideCollectionWidget::rotateSelected()
{
    sorter->rotateSelected();
}
