#pragma once

#include "Workspace/CollectionWidget.h"

#include "EditorCollection/Container.h"

class EffectScene;
class TitleScene;
class TransitionScene;

// The collection pages of transitions, titles and effects: a collection widget over the scene of
// its kind, which it creates and keeps to the end. The scene shows the stock container given, or
// else one of its own.

class TransitionCollectionWidget : public CollectionWidget
{
    Q_OBJECT

public:
    explicit TransitionCollectionWidget(EditorCollection::Container<Transition::Object> const* stock = nullptr,
                                        QWidget* parent = nullptr);

    TransitionScene* scene() const { return collectionScene; }

private:
    TransitionScene* const collectionScene;
};

class TitleCollectionWidget : public CollectionWidget
{
    Q_OBJECT

public:
    explicit TitleCollectionWidget(EditorCollection::Container<Overlay::Preset> const* stock = nullptr,
                                   QWidget* parent = nullptr);

    TitleScene* scene() const { return collectionScene; }

private:
    TitleScene* const collectionScene;
};

class EffectCollectionWidget : public CollectionWidget
{
    Q_OBJECT

public:
    explicit EffectCollectionWidget(EditorCollection::Container<Effect::Object> const* stock = nullptr,
                                    QWidget* parent = nullptr);

    EffectScene* scene() const { return collectionScene; }

private:
    EffectScene* const collectionScene;
};
