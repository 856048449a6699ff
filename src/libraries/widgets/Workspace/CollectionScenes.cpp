/*
 * Supplies each scene kind with its agent name, its base class arguments and the MIME type held by
 * its item class.
 */
#include "Workspace/CollectionScenes.h"

#include "Workspace/CollectionView.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

// Agent is not a direct base, so it can be named here only as a virtual one: the most derived
// class constructs it, before BaseCollectionScene. In a class derived from this one, the name
// given here would be ignored.
TransitionScene::TransitionScene(CollectionView* view, CollectionStyle const* style,
                                 EditorCollection::Container<Transition::Object> const* stock)
    : Message::Details::Agent("TransitionScene")
    , BaseCollectionScene(view, style, stock)
{
}

QString TransitionScene::mimeType() const
{
    return Transition::Object::mimeType;
}

TitleScene::TitleScene(CollectionView* view, CollectionStyle const* style,
                       EditorCollection::Container<Overlay::Preset> const* stock)
    : Message::Details::Agent("TitleScene")
    , BaseCollectionScene(view, style, stock)
{
}

QString TitleScene::mimeType() const
{
    return Overlay::Preset::mimeType;
}

EffectScene::EffectScene(CollectionView* view, CollectionStyle const* style,
                         EditorCollection::Container<Effect::Object> const* stock)
    : Message::Details::Agent("EffectScene")
    , BaseCollectionScene(view, style, stock)
{
}

QString EffectScene::mimeType() const
{
    return Effect::Object::mimeType;
}

// Takes no stock container, so the default of the base constructor applies.
ImportScene::ImportScene(CollectionView* view, CollectionStyle const* style)
    : Message::Details::Agent("ImportScene")
    , BaseCollectionScene(view, style)
{
}

QString ImportScene::mimeType() const
{
    return Import::Object::mimeType;
}
