/*
 * Each constructor builds its scene on the view and style of the base widget, then hands it to
 * setScene, which connects its signals and fills the category list from it.
 */
#include "Workspace/CollectionPageWidgets.h"

#include "Workspace/CollectionScenes.h"

// The base must be built first, because collectionView() and collectionStyle() read the form that
// its constructor sets up; its destructor later deletes the scene.
TransitionCollectionWidget::TransitionCollectionWidget(EditorCollection::Container<Transition::Object> const* stock,
                                                       QWidget* parent)
    : CollectionWidget(parent)
    , collectionScene(new TransitionScene(collectionView(), collectionStyle(), stock))
{
    setScene(collectionScene);
}

TitleCollectionWidget::TitleCollectionWidget(EditorCollection::Container<Overlay::Preset> const* stock,
                                             QWidget* parent)
    : CollectionWidget(parent)
    , collectionScene(new TitleScene(collectionView(), collectionStyle(), stock))
{
    setScene(collectionScene);
}

EffectCollectionWidget::EffectCollectionWidget(EditorCollection::Container<Effect::Object> const* stock,
                                               QWidget* parent)
    : CollectionWidget(parent)
    , collectionScene(new EffectScene(collectionView(), collectionStyle(), stock))
{
    setScene(collectionScene);
}
