#pragma once

#include "Workspace/BaseCollectionScene.h"

class CollectionView;

// The collection scene of each kind of stock item. They differ only in their item type, their
// agent's name and the MIME type of their drags, so they are kept together. The scenes of the
// pages built when they first open show the stock container kept for them until then.

class TransitionScene : public EditorCollection::BaseCollectionScene<Transition::Object, TransitionDescriber>
{
    Q_OBJECT

public:
    TransitionScene(CollectionView* view, CollectionStyle const* style,
                    EditorCollection::Container<Transition::Object> const* stock = nullptr);
    QString mimeType() const override;
};

class TitleScene : public EditorCollection::BaseCollectionScene<Overlay::Preset, TitleDescriber>
{
    Q_OBJECT

public:
    TitleScene(CollectionView* view, CollectionStyle const* style,
               EditorCollection::Container<Overlay::Preset> const* stock = nullptr);
    QString mimeType() const override;
};

class EffectScene : public EditorCollection::BaseCollectionScene<Effect::Object, EffectDescriber>
{
    Q_OBJECT

public:
    EffectScene(CollectionView* view, CollectionStyle const* style,
                EditorCollection::Container<Effect::Object> const* stock = nullptr);
    QString mimeType() const override;
};

class ImportScene : public EditorCollection::BaseCollectionScene<Import::Object, ImportDescriber>
{
    Q_OBJECT

public:
    ImportScene(CollectionView* view, CollectionStyle const* style);
    QString mimeType() const override;
};
