/*
 * Chooses between the grid and a registered widget at each update of the category filter, by
 * looking the single selected id up in a map.
 */
#include "Workspace/ImportCollectionWidget.h"

#include "Workspace/CollectionScenes.h"

ImportCollectionWidget::ImportCollectionWidget(QWidget* parent)
    : CollectionWidget(parent)
    , collectionScene(new ImportScene(collectionView(), collectionStyle()))
{
    setScene(collectionScene);
}

void ImportCollectionWidget::registerWidget(std::string const& category, QWidget* widget)
{
    // The old widget leaves the stack before its entry is replaced; one deleted meanwhile reads as
    // null and is passed over.
    auto const registered = categoryWidgets.find(category);
    if (registered != categoryWidgets.end() && registered->second != nullptr)
        removeWidget(registered->second);
    categoryWidgets[category] = widget;
    if (widget != nullptr)
        addWidget(widget);
}

void ImportCollectionWidget::updateCategoryFilter()
{
    std::deque<std::string> const selected = selectedCategories();
    QWidget* shown = nullptr;
    // No selected id, several, or one without a widget leave null, which brings the grid back.
    if (selected.size() == 1)
    {
        auto const registered = categoryWidgets.find(selected.front());
        if (registered != categoryWidgets.end())
            shown = registered->second;
    }
    showWidget(shown);
    // The scene is filtered even while a widget covers the grid.
    CollectionWidget::updateCategoryFilter();
}
