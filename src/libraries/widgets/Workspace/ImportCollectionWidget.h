#pragma once

#include "Workspace/CollectionWidget.h"

#include <QPointer>

#include <map>
#include <string>

class ImportScene;

// The stock media page: a collection widget over the stock media scene that can show, in place
// of the grid, a widget registered for a category while exactly that category is chosen (the
// workspace shows its buttons for the user's own files this way). The widgets registered are
// not owned by the map: the widget stack holds them.
class ImportCollectionWidget : public CollectionWidget
{
    Q_OBJECT

public:
    explicit ImportCollectionWidget(QWidget* parent = nullptr);

    ImportScene* scene() const { return collectionScene; }

    // Shows `widget` for `category` from the next change of the chosen categories; a widget
    // registered before for it leaves the stack (it is not deleted).
    void registerWidget(std::string const& category, QWidget* widget);

    void updateCategoryFilter() override;

private:
    ImportScene* const collectionScene;
    // A widget deleted by its owner leaves a null entry, which shows the grid.
    std::map<std::string, QPointer<QWidget>> categoryWidgets;
};
