#include "Title/TitleOverlayProvider.h"

#include "Title/Preset.h"

TitleOverlayProvider const& TitleOverlayProvider::instance()
{
    static TitleOverlayProvider const provider;
    return provider;
}

// A preset holds no items yet, so there is nothing to add: the scene stays as it is.
void TitleOverlayProvider::createOverlayPreset(Overlay::Preset const&, int, int, QTimeLine const*,
                                               QGraphicsScene*) const
{
}
