#pragma once

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <utility>

namespace Zanvel {
namespace App {

// The key sequences of the objects of type T (an action): a table from hotkey names to
// sequences, and the objects taken so far, each under the name its hotkey tag gives. An object
// whose context tag says "application" answers its keys wherever the focus is in the
// application; the others in their window.
template <class T>
class HotkeyHandler
{
public:
    using Hotkeys = QMap<QString, QList<QKeySequence>>;

    static constexpr char const* hotkeyTag = "hotkeyTag";
    static constexpr char const* contextTag = "hotkeyContextTag";

    explicit HotkeyHandler(Hotkeys hotkeys)
        : m_hotkeys(std::move(hotkeys))
    {
    }

    virtual ~HotkeyHandler() = default;

    // The table; after changing it, updateHotkeys() gives the objects taken their new keys.
    Hotkeys& hotkeys() { return m_hotkeys; }
    Hotkeys const& hotkeys() const { return m_hotkeys; }

    // Applies the table to every object taken that still exists.
    void updateHotkeys()
    {
        for (QPointer<T> const& object : qAsConst(m_objects))
        {
            if (object)
                apply(object);
        }
    }

protected:
    // Takes the object (once) and gives it the keys of its hotkey name.
    void takeObject(T* object)
    {
        if (object->property(hotkeyTag).toString().isEmpty())
            return;
        bool known = false;
        for (QPointer<T> const& taken : qAsConst(m_objects))
            known = known || taken == object;
        if (!known)
            m_objects.append(object);
        apply(object);
    }

private:
    void apply(T* object) const
    {
        object->setShortcuts(m_hotkeys.value(object->property(hotkeyTag).toString()));
        if (object->property(contextTag).toString() == QLatin1String("application"))
            object->setShortcutContext(Qt::ApplicationShortcut);
    }

    Hotkeys m_hotkeys;
    QList<QPointer<T>> m_objects;
};

} // namespace App
} // namespace Zanvel
