#pragma once

#include "Workspace/BaseCollectionScene.h"

class CollectionView;

// The collection scene of each kind of stock item. They differ only in their item type, their
// agent's name and the MIME type of their drags, so they are kept together.

class TransitionScene : public EditorCollection::BaseCollectionScene<Transition::Object, TransitionDescriber>
{
    Q_OBJECT

public:
    TransitionScene(CollectionView* view, CollectionStyle const* style);
    QString mimeType() const override;
};

class TitleScene : public EditorCollection::BaseCollectionScene<Overlay::Preset, TitleDescriber>
{
    Q_OBJECT

public:
    TitleScene(CollectionView* view, CollectionStyle const* style);
    QString mimeType() const override;
};

class EffectScene : public EditorCollection::BaseCollectionScene<Effect::Object, EffectDescriber>
{
    Q_OBJECT

public:
    EffectScene(CollectionView* view, CollectionStyle const* style);
    QString mimeType() const override;
};

class ImportScene : public EditorCollection::BaseCollectionScene<Import::Object, ImportDescriber>
{
    Q_OBJECT

public:
    ImportScene(CollectionView* view, CollectionStyle const* style);
    QString mimeType() const override;
};
