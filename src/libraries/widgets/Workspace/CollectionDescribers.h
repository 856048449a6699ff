#pragma once

// The kinds of stock collections, as the types that name them to the collection scene and item
// templates. They hold nothing.
struct TransitionDescriber
{
};

struct TitleDescriber
{
};

struct EffectDescriber
{
};

struct ImportDescriber
{
};

namespace Transition {
class Object;
} // namespace Transition
namespace Overlay {
class Preset;
} // namespace Overlay
namespace Effect {
class Object;
} // namespace Effect
namespace Import {
class Object;
} // namespace Import

// Instantiates one template of the collection browser for each kind: transitions, titles,
// effects and stock media.
#define PELORIN_COLLECTION_KINDS(kind, Template)                                                             \
    kind template class Template<Transition::Object, TransitionDescriber>;                                   \
    kind template class Template<Overlay::Preset, TitleDescriber>;                                           \
    kind template class Template<Effect::Object, EffectDescriber>;                                           \
    kind template class Template<Import::Object, ImportDescriber>;
