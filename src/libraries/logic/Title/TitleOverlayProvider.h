#pragma once

#include "Title/RoleAnimations.h"
#include "Title/SceneTiming.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QGraphicsObject;
class QGraphicsScene;
class QTimeLine;
class TitleItem;
class TitleSvgItem;

namespace Overlay {
class Item;
class Preset;
} // namespace Overlay

namespace Zanvel {
namespace Util {
class TimelineAnimationWrapper;
} // namespace Util
} // namespace Zanvel

// Builds the animated scenes of titles and the edit items of the title editors. It holds the
// catalogue of title scripts, which decide when each item of a preset shows, and that of the
// standard role animations, which animate one item after its role. There is one provider in
// the process; it may be used on any one thread at a time (the composition builds and draws
// title scenes on its render thread, the editors work on the GUI thread).
class TitleOverlayProvider
{
public:
    using SceneTiming = Overlay::SceneTiming;
    using Script = std::function<void(Overlay::Preset const& preset, SceneTiming const& timing, QGraphicsScene* scene)>;

    struct ScriptDescription
    {
        Script script;
        // The script roles the script offers its items.
        QStringList roles;
    };

    // The provider, made on first use.
    static TitleOverlayProvider const& instance();

    TitleOverlayProvider(TitleOverlayProvider const&) = delete;
    TitleOverlayProvider& operator=(TitleOverlayProvider const&) = delete;

    // Script ids and role names, in their sorted order; names are shown as they are.
    QStringList scripts() const;
    QString scriptLocalized(QString const& id) const { return id; }
    QStringList availableScriptRoles(QString const& id) const;
    QString scriptRoleLocalized(QString const& role) const { return role; }
    QStringList standardRoles() const;
    QString standardRoleLocalized(QString const& role) const { return role; }

    // A text item placed for a scene of `size`; the caller owns it.
    TitleItem* createEditItem(Overlay::Item const& item, QSizeF const& size) const;
    // An SVG item placed for a scene of `size`, lasting `duration` ms; the caller owns it.
    TitleSvgItem* createEditItemSvg(Overlay::Item const& item, QSizeF const& size, int duration) const;
    // Writes an edited item back into its record; null items change nothing.
    void storeItem(TitleItem const* graphics, Overlay::Item& item) const;
    void storeItem(TitleSvgItem const* graphics, Overlay::Item& item) const;

    // Adds the items of `preset` to `scene`, animated by `timeLine` (whose frame is the scene
    // time in ms) for the window from `from` to `to` ms. Must run in the thread that owns the
    // scene.
    void createOverlayPreset(Overlay::Preset const& preset, int from, int to, QTimeLine const* timeLine,
                             QGraphicsScene* scene) const;

    // The graphics item of a text or SVG item, in no scene yet; null for other types.
    QGraphicsObject* createGraphicsItem(Overlay::Item const& item, QSizeF size, SceneTiming const& timing) const;
    // The graphics item added to the scene, animated by its role and shown within the window.
    QGraphicsObject* addTimedItem(Overlay::Item const& item, SceneTiming const& timing, QGraphicsScene* scene) const;
    // Drives the item's standard role over the window; null when it has none.
    Zanvel::Util::TimelineAnimationWrapper* createStandardRole(QGraphicsObject* graphics, Overlay::Item const& item,
                                                               SceneTiming const& timing) const;

private:
    TitleOverlayProvider();

    std::map<QString, ScriptDescription> m_scripts;
    std::map<QString, Overlay::RoleFactory> m_roles;
};
