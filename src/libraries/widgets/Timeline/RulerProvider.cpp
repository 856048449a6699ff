#include "Timeline/RulerProvider.h"

#include "Ruler/Object.h"

RulerProvider::RulerProvider(QObject* parent)
    : Message::Details::Agent("RulerProvider")
    , QObject(parent)
    , ruler(std::make_unique<Ruler::Object>())
{
    Ruler::View::SetterChain offer(*this, ruler.get(), false);
}

// The record goes from its owner and from this view before its memory does.
RulerProvider::~RulerProvider()
{
    doRemove(ruler.get());
    if (rulerIsObserved(ruler.get()))
        rulerForget(ruler.get());
}

Ruler::Object const* RulerProvider::rulerObject() const
{
    return ruler.get();
}
