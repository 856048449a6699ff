/*
 * Lets callers trigger what the derived scene supplies: arrangeItems() runs its layout override,
 * and fireDescriptionUpdated() emits the signal with the text given.
 */
#include "Workspace/CollectionScenePrivate.h"

namespace EditorCollection {

CollectionScenePrivate::CollectionScenePrivate(QObject* parent)
    : QGraphicsScene(parent)
{
}

CollectionScenePrivate::~CollectionScenePrivate() = default;

void CollectionScenePrivate::fireDescriptionUpdated(QString const& text)
{
    emit descriptionUpdated(text);
}

void CollectionScenePrivate::arrangeItems()
{
    internalArrangeItems();
}

} // namespace EditorCollection
