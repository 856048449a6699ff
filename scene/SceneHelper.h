#pragma once

#include "Zanvel/Util/ExclusiveService.h"

#include <QMetaType>
#include <QPixmap>
#include <QSet>

class QGraphicsItem;
class QGraphicsObject;
class QGraphicsScene;

// Owns the edit scene of the player picture: the editors put their items on it and take them
// off through it, and it tells those items the view scale.
class SceneHelper : public Zanvel::Util::ExclusiveService
{
    Q_OBJECT

public:
    typedef long long Time;

    SceneHelper(QGraphicsScene* scene, QObject* parent);

    QGraphicsScene* scene() { return scene_; }
    QGraphicsScene const* scene() const { return scene_; }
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
    Time sceneTime_ = 0;
    qreal viewScale_ = 1.0;
    QGraphicsScene* scene_;
    QSet<QGraphicsItem*> items_;
    QObject* stylingObject_ = nullptr;
    QPixmap background_;
};

Q_DECLARE_METATYPE(SceneHelper::Time)
