#pragma once

#include "Effect/FlyingObjects.h"

#include "Zanvel/Proc/SettingsEffectFlyingObjects.h"

#include <boost/shared_ptr.hpp>

#include <QImage>
#include <QString>

#include <map>

namespace Effect {

// The pictures of the flying-objects presets, each read from the resources folder once per run
// and shared by every settings object of its preset. Used on the GUI thread only.
class FlyingObjectsImageHolder
{
public:
    using ImgHandler = Zanvel::Proc::SettingsEffectFlyingObjects::ImgHandler;

    // A picture handle that owns the picture its pixels point into. It does not change once
    // made, so the engine's threads read it through their settings without a lock.
    class Handler : public ImgHandler
    {
    public:
        explicit Handler(QImage image);
        ~Handler() override = default;

    private:
        QImage m_image;
    };

    // The one holder of the program.
    static FlyingObjectsImageHolder& instance();

    // The shared handle of the preset's picture, loading it on the first call. A missing or
    // unreadable file gives a handle of no pixels, cached like the others.
    boost::shared_ptr<ImgHandler const> GetHandler(FlyingObjects::Presets preset);

    // The preset's picture; a null picture for a preset outside 0 .. 15 or a missing file.
    static QImage GetImg(FlyingObjects::Presets preset);

    // The file name of a preset's picture inside the flying-objects folder; empty outside 0 .. 15.
    static QString fileName(int preset);

private:
    FlyingObjectsImageHolder() = default;

    std::map<FlyingObjects::Presets, boost::shared_ptr<ImgHandler const>> m_cache;
};

} // namespace Effect
