/*
 * Joins the form's widgets to one scene. The scene's signals rebuild the category list and set the
 * description, while the selected ids and the search text go to the scene as filters. Until
 * setScene() has run the scene pointer is null, and the filter and list slots do nothing. The
 * state of the filters box is kept in members, which updateView() applies at once and the
 * animation by sliding the box's maximum width.
 */
#include "Workspace/CollectionWidget.h"

#include "Workspace/CollectionScenePrivate.h"
#include "Workspace/CollectionView.h"
#include "ui_CollectionWidget.h"

#include "EditorCollection/Translator.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QStyle>

namespace {

int const filtersAnimationMs = 300;

} // namespace

CollectionWidget::CollectionWidget(QWidget* parent)
    : QWidget(parent)
    , form(std::make_unique<Ui_CollectionWidget>())
{
    // The form comes first: it creates the animation's target and the widgets that updateView()
    // sets.
    form->setupUi(this);
    animation = new QPropertyAnimation(form->filtersBox, "maximumWidth", this);
    updateView();
}

CollectionWidget::~CollectionWidget()
{
    // This runs before the form and the child widgets go, so the view still exists while the scene
    // is deleted; without a scene, deleting null does nothing.
    delete scene;
}

void CollectionWidget::setScene(EditorCollection::CollectionScenePrivate* collectionScene)
{
    scene = collectionScene;
    connect(scene, &EditorCollection::CollectionScenePrivate::categoriesUpdated, this,
            &CollectionWidget::updateCategoriesList);
    connect(scene, &EditorCollection::CollectionScenePrivate::descriptionUpdated, this,
            &CollectionWidget::setDescription);
    updateCategoriesList();
}

CollectionView* CollectionWidget::collectionView() const
{
    return form->collectionView;
}

CollectionStyle const* CollectionWidget::collectionStyle() const
{
    return form->collectionView;
}

void CollectionWidget::addWidget(QWidget* widget)
{
    form->widgetStack->addWidget(widget);
}

void CollectionWidget::removeWidget(QWidget* widget)
{
    form->widgetStack->removeWidget(widget);
}

void CollectionWidget::showWidget(QWidget* widget)
{
    form->widgetStack->setCurrentWidget(widget != nullptr ? widget : form->collectionPage);
}

std::deque<std::string> CollectionWidget::selectedCategories() const
{
    std::deque<std::string> ids;
    // The id is read from the row's data because its text is translated.
    for (QListWidgetItem const* row : form->categories->selectedItems())
        ids.push_back(row->data(Qt::UserRole).toString().toStdString());
    return ids;
}

void CollectionWidget::setFiltersBlockWidth(int width)
{
    // While the box is closed a new width is only stored: 200 leaves the maximum at 0 until the
    // box opens.
    blockWidth = width;
    updateView();
}

void CollectionWidget::setNameFilterEnabled(bool enabled)
{
    nameFilterShown = enabled;
    updateView();
}

void CollectionWidget::updateCategoryFilter()
{
    if (scene != nullptr)
        scene->applyCategoriesFilter(selectedCategories());
}

void CollectionWidget::updateNameFilter(QString const& text)
{
    if (scene != nullptr)
        scene->applyNameFilter(text);
}

void CollectionWidget::updateCategoriesList()
{
    if (scene == nullptr)
        return;
    std::deque<std::string> const ids = scene->categories();
    QListWidget* const list = form->categories;
    // The selection is kept by row number and read before clear(), which deletes the rows.
    QList<int> selectedRows;
    for (QListWidgetItem* row : list->selectedItems())
        selectedRows.append(list->row(row));
    list->clear();
    for (std::string const& id : ids)
    {
        auto* const row = new QListWidgetItem(Translator::translate(id), list);
        row->setData(Qt::UserRole, QString::fromStdString(id));
    }
    if (selectedRows.isEmpty() && list->count() > 0)
        selectedRows.append(0);
    // A row past the end of a shorter list is skipped: with rows 1 and 4 remembered and three rows
    // now, item(4) is null.
    for (int const index : selectedRows)
    {
        if (QListWidgetItem* const row = list->item(index))
            row->setSelected(true);
    }
}

void CollectionWidget::switchFilters()
{
    filtersShown = !filtersShown;
    form->switchFilters->setProperty("styleHint", filtersShown ? QStringLiteral("hide") : QStringLiteral("show"));
    // Style sheet rules that test styleHint are not evaluated again when the property changes, so
    // the button is unpolished and polished to take its new look.
    style()->unpolish(form->switchFilters);
    style()->polish(form->switchFilters);
    startFiltersBoxAnimation();
}

void CollectionWidget::setDescription(QString const& text)
{
    form->description->setText(text);
    updateView();
}

void CollectionWidget::updateView()
{
    form->filtersBox->setMaximumWidth(filtersShown ? blockWidth : 0);
    form->nameFilterWidget->setVisible(nameFilterShown);
    form->description->setVisible(!form->description->text().isEmpty());
}

void CollectionWidget::startFiltersBoxAnimation()
{
    animation->stop();
    animation->setDuration(filtersAnimationMs);
    // Starting from the present width lets a click during a slide turn it round where it stands:
    // at 20 of 50 while closing, it opens from 20 to 50.
    animation->setStartValue(form->filtersBox->width());
    animation->setEndValue(filtersShown ? blockWidth : 0);
    animation->start();
}

void CollectionWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        if (scene != nullptr)
            scene->retranslate();
        form->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
