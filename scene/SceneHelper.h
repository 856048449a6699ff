#pragma once

#include "Zanvel/Util/ExclusiveService.h"

#include <QHash>
#include <QMetaObject>
#include <QMetaType>
#include <QPixmap>
#include <QPointer>

class QGraphicsItem;
class QGraphicsObject;
class QGraphicsScene;

// Owns the edit scene of the player picture: the editors put their items on it and take them
// off through it, and it tells those items the view scale. It is also the exclusive service of
// that scene: `currentClient()` is the editor that holds it.
//
// An item that an editor deletes directly, without taking it off first, is forgotten as it goes
// when it is a QGraphicsObject (every decorator and title item is); a plain QGraphicsItem has to
// be taken off with removeItem before it is deleted.
class SceneHelper : public Zanvel::Util::ExclusiveService
{
    Q_OBJECT

public:
    typedef long long Time;

    SceneHelper(QGraphicsScene* scene, QObject* parent);

    // Null once the scene is gone.
    QGraphicsScene* scene();
    QGraphicsScene const* scene() const;
    bool hasItems() const { return !items_.isEmpty(); }
    Time sceneTime() const { return sceneTime_; }
    QPixmap sceneBackground() const { return background_; }
    Q_INVOKABLE QObject* stylingObject() const { return stylingObject_; }

    static void setItemViewScale(QGraphicsItem* item, qreal s);

signals:
    void itemAdded(QGraphicsItem* item);
    void itemRemoved(QGraphicsItem* item);
    void sceneCleared();
    void sceneTimeChanged(SceneHelper::Time t);
    void sceneBackgroundChanged(QPixmap px);

public slots:
    void addItem(QGraphicsItem* item);
    void removeItem(QGraphicsItem* item);
    void clear();
    void deleteItemLater(QGraphicsObject* item);
    void setSceneTime(SceneHelper::Time t);
    void setSceneBackground(QPixmap px);
    void setViewScale(qreal s);
    void setStylingObject(QObject* o);

private:
    void track(QGraphicsItem* item);
    void forget(QGraphicsItem* item);

    Time sceneTime_ = 0;
    qreal viewScale_ = 1.0;
    QPointer<QGraphicsScene> scene_;
    // The items added and not taken off since, each with the connection that forgets it when
    // it is destroyed (none for a plain item).
    QHash<QGraphicsItem*, QMetaObject::Connection> items_;
    QObject* stylingObject_ = nullptr;
    QPixmap background_;
};

Q_DECLARE_METATYPE(SceneHelper::Time)
