#pragma once

#include <QGraphicsScene>
#include <QString>

#include <deque>
#include <string>

namespace EditorCollection {

// The side of a collection scene that does not depend on the kind of its items: what a
// collection page asks of its scene, and the two signals by which the scene tells the page that
// the category list or the category's description changed.
class CollectionScenePrivate : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit CollectionScenePrivate(QObject* parent = nullptr);
    ~CollectionScenePrivate() override;

    // The category ids of the collection, in registration order.
    virtual std::deque<std::string> categories() const = 0;
    // Shows only the items whose names hold `text`, ignoring case (all when empty).
    virtual void applyNameFilter(QString const& text) = 0;
    // Shows only the items of the given categories (none when empty).
    virtual void applyCategoriesFilter(std::deque<std::string> const& ids) = 0;
    // Reads every name and text again in the current language.
    virtual void retranslate() = 0;
    // Lays the shown items out in a grid that fits the view's width.
    virtual void internalArrangeItems() = 0;

    void fireDescriptionUpdated(QString const& text);

public slots:
    void arrangeItems();

signals:
    void categoriesUpdated();
    void descriptionUpdated(QString const& text);
};

} // namespace EditorCollection
