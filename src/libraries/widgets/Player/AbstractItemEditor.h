#pragma once

#include "Title/Item.h"
#include "Zanvel/RecursiveBoolLock.h"

#include <QObject>
#include <QSet>
#include <QSizeF>

#include <boost/thread/lockable_adapter.hpp>

class AbstractDecorator;
class QGraphicsItem;
class QGraphicsObject;
class RotateDecorator;
class SceneHelper;

// The editor of one element of a title on the player's edit scene: it owns the scene item that
// shows the element, the decorator with the handles around it and, optionally, a font page and
// a colour page that the title panel shows beside the player. User changes come out as
// `changed`; `store()` gives the edited element back.
//
// The editor is its own re-entrancy lock: it holds it while it pushes values into its item and
// controls, and `sendChanged()` stays silent meanwhile, so that what the editor does itself is
// not taken for a user change. GUI thread only.
class AbstractItemEditor
    : public QObject
    , public boost::basic_lockable_adapter<Zanvel::RecursiveBoolLock>
{
    Q_OBJECT

public:
    explicit AbstractItemEditor(QObject* parent);
    ~AbstractItemEditor() override;

    virtual QGraphicsItem* editorItem() = 0;
    // Null only while the editor shows no element.
    virtual AbstractDecorator* decorator() = 0;
    virtual void retranslate() = 0;
    // Shows the element: makes or remakes the scene item and fills the controls.
    virtual void load(Overlay::Item const& element) = 0;
    // The element as edited now; fields the scene item does not carry come from `item`.
    virtual Overlay::Item store() = 0;
    // The pages are made without a parent; whoever shows one owns it. Null when there is none.
    virtual QWidget* textSettingsPage() const = 0;
    virtual QWidget* colorSettingsPage() const = 0;
    // Takes the scene item and decorator off the scene; the controls keep what they show.
    virtual void reset() = 0;

    // Shows the element (none: the editor is emptied) and makes it the one `store()` starts
    // from; the pages are enabled exactly when there is an element.
    void edit(Overlay::Item const* element);
    // Shows a new state of the element in the scene item that is there, keeping its selection,
    // and makes it the one `store()` starts from.
    void refresh(Overlay::Item const& element);

    bool isLocked() const { return lockable().isLocked(); }

    // The element last given to edit() or refresh(); a default one before and after edit(nullptr).
    Overlay::Item item;
    // The edit scene's helper, set before the first edit().
    SceneHelper* sceneHelper = nullptr;

signals:
    void changed(AbstractItemEditor* editor);

public slots:
    // Emits `changed` unless the lock is held.
    void sendChanged();

protected:
    // The size of the edit scene; empty without one.
    QSizeF sceneSize() const;
    // Wraps the item in resize handles on the sections and a rotate handle around them, styled
    // as the scene's other items; their moves, resizes and turns are reported as changes.
    RotateDecorator* decorate(QGraphicsObject* item, bool keepAspect, QSet<Qt::WindowFrameSection> const& sections);
    // Puts the decorator on the edit scene, selected as told.
    void addToScene(RotateDecorator* decorator, bool selected);
    // Takes the decorator, and the item in it, off the edit scene, later.
    void removeFromScene(RotateDecorator* decorator);
};
