#pragma once

#include <QString>
#include <QWidget>

#include <deque>
#include <memory>
#include <string>

class CollectionStyle;
class CollectionView;
class QPropertyAnimation;
class Ui_CollectionWidget;

namespace EditorCollection {
class CollectionScenePrivate;
} // namespace EditorCollection

// A collection page: the filters box (categories above a name search) that a narrow button
// slides in and out, and beside it a stack whose first page shows the chosen category's
// description above the collection view. A page widget creates its scene on collectionView()
// and collectionStyle() and hands it over with setScene; the widget owns it from then on. The
// stack can take further pages that a page widget shows in place of the collection.
class CollectionWidget : public QWidget
{
    Q_OBJECT
    // The width of the open filters box.
    Q_PROPERTY(int filtersBlockWidth READ filtersBlockWidth WRITE setFiltersBlockWidth)
    // Whether the name search row is shown.
    Q_PROPERTY(bool nameFilterEnabled READ nameFilterEnabled WRITE setNameFilterEnabled)

public:
    explicit CollectionWidget(QWidget* parent = nullptr);
    ~CollectionWidget() override;

    // Takes the scene and follows its category list and description; the category list shows the
    // scene's categories at once.
    void setScene(EditorCollection::CollectionScenePrivate* scene);

    CollectionView* collectionView() const;
    CollectionStyle const* collectionStyle() const;

    void addWidget(QWidget* widget);
    void removeWidget(QWidget* widget);
    // Shows the widget in place of the collection; null shows the collection again.
    void showWidget(QWidget* widget);

    // The ids of the selected categories.
    std::deque<std::string> selectedCategories() const;

    int filtersBlockWidth() const { return blockWidth; }
    void setFiltersBlockWidth(int width);
    bool nameFilterEnabled() const { return nameFilterShown; }
    void setNameFilterEnabled(bool enabled);

public slots:
    virtual void updateCategoryFilter();
    virtual void updateNameFilter(QString const& text);
    void updateCategoriesList();
    void switchFilters();
    void setDescription(QString const& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Shows the filters box, the name search and the description as the state says, at once.
    void updateView();
    void startFiltersBoxAnimation();

    std::unique_ptr<Ui_CollectionWidget> form;
    bool filtersShown = true;
    int blockWidth = 50;
    bool nameFilterShown = true;
    QPropertyAnimation* animation;
    EditorCollection::CollectionScenePrivate* scene = nullptr;
};
