#pragma once

#include "Workspace/CollectionWidget.h"

class EffectScene;
class TitleScene;
class TransitionScene;

// The collection pages of transitions, titles and effects: a collection widget over the scene of
// its kind, which it creates and keeps to the end.

class TransitionCollectionWidget : public CollectionWidget
{
    Q_OBJECT

public:
    explicit TransitionCollectionWidget(QWidget* parent = nullptr);

    TransitionScene* scene() const { return collectionScene; }

private:
    TransitionScene* const collectionScene;
};

class TitleCollectionWidget : public CollectionWidget
{
    Q_OBJECT

public:
    explicit TitleCollectionWidget(QWidget* parent = nullptr);

    TitleScene* scene() const { return collectionScene; }

private:
    TitleScene* const collectionScene;
};

class EffectCollectionWidget : public CollectionWidget
{
    Q_OBJECT

public:
    explicit EffectCollectionWidget(QWidget* parent = nullptr);

    EffectScene* scene() const { return collectionScene; }

private:
    EffectScene* const collectionScene;
};
