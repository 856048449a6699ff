/*
 * Keeps a record of the items put on the scene and passes the view scale to them. Adding, removing
 * and deleting go through the same pair, track and forget, so the record and the destroyed
 * connections change together. A scale set earlier is remembered and given to items added later.
 */
#include "SceneHelper.h"

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QMetaObject>

SceneHelper::SceneHelper(QGraphicsScene* scene, QObject* parent)
    : ExclusiveService(parent)
    , scene_(scene)
{
    qRegisterMetaType<SceneHelper::Time>("SceneHelper::Time");
    // As its parent, the helper deletes the scene when it goes.
    if (scene_)
        scene_->setParent(this);
}

QGraphicsScene* SceneHelper::scene()
{
    return scene_;
}

QGraphicsScene const* SceneHelper::scene() const
{
    return scene_;
}

void SceneHelper::setItemViewScale(QGraphicsItem* item, qreal s)
{
    QGraphicsObject* const object = item->toGraphicsObject();
    // The slot is looked up by name, so items without one are skipped and no common base class is
    // needed.
    if (object && object->metaObject()->indexOfSlot("setViewScale(qreal)") != -1)
        QMetaObject::invokeMethod(object, "setViewScale", Qt::AutoConnection, Q_ARG(qreal, s));
}

void SceneHelper::addItem(QGraphicsItem* item)
{
    if (!item || !scene_)
        return;
    scene_->addItem(item);
    track(item);
    setItemViewScale(item, viewScale_);
    emit itemAdded(item);
}

void SceneHelper::track(QGraphicsItem* item)
{
    if (items_.contains(item))
        return;
    QMetaObject::Connection watch;
    // By the time destroyed is emitted the graphics part of the object is gone, so the captured
    // pointer serves as a key and must not be dereferenced.
    if (QGraphicsObject* const object = item->toGraphicsObject())
        watch = connect(object, &QObject::destroyed, this, [this, item] { forget(item); });
    items_.insert(item, watch);
}

void SceneHelper::forget(QGraphicsItem* item)
{
    auto const found = items_.find(item);
    if (found == items_.end())
        return;
    disconnect(found.value());
    items_.erase(found);
}

void SceneHelper::removeItem(QGraphicsItem* item)
{
    if (!scene_ || !items_.contains(item))
        return;
    scene_->removeItem(item);
    forget(item);
    emit itemRemoved(item);
}

void SceneHelper::clear()
{
    if (!scene_)
        return;
    // A copy of the keys, because forget erases from the hash during the loop. The items are not
    // deleted: the scene hands them back to the caller.
    QList<QGraphicsItem*> const items = items_.keys();
    for (QGraphicsItem* item : items) {
        scene_->removeItem(item);
        forget(item);
    }
    emit sceneCleared();
}

void SceneHelper::deleteItemLater(QGraphicsObject* item)
{
    if (!scene_ || !item || !items_.contains(item))
        return;
    // Forgotten first, so its later destruction finds no entry; receivers of itemRemoved still get
    // a live item.
    forget(item);
    item->setVisible(false);
    emit itemRemoved(item);
    item->deleteLater();
}

void SceneHelper::setSceneTime(SceneHelper::Time t)
{
    // Time 0 is announced even when it is unchanged.
    bool const announce = t != sceneTime_ || t == 0;
    sceneTime_ = t;
    if (announce)
        emit sceneTimeChanged(t);
}

void SceneHelper::setSceneBackground(QPixmap px)
{
    background_ = px;
    emit sceneBackgroundChanged(px);
}

void SceneHelper::setViewScale(qreal s)
{
    viewScale_ = s;
    QList<QGraphicsItem*> const items = items_.keys();
    for (QGraphicsItem* item : items)
        setItemViewScale(item, s);
}

void SceneHelper::setStylingObject(QObject* o)
{
    stylingObject_ = o;
}
