#include "Workspace/CollectionPageWidgets.h"

#include "Workspace/CollectionScenes.h"

TransitionCollectionWidget::TransitionCollectionWidget(QWidget* parent)
    : CollectionWidget(parent)
    , collectionScene(new TransitionScene(collectionView(), collectionStyle()))
{
    setScene(collectionScene);
}

TitleCollectionWidget::TitleCollectionWidget(QWidget* parent)
    : CollectionWidget(parent)
    , collectionScene(new TitleScene(collectionView(), collectionStyle()))
{
    setScene(collectionScene);
}

EffectCollectionWidget::EffectCollectionWidget(QWidget* parent)
    : CollectionWidget(parent)
    , collectionScene(new EffectScene(collectionView(), collectionStyle()))
{
    setScene(collectionScene);
}
