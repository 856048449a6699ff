/*
 * Shows a scene scaled to fit the view and keeps that scale, the picture behind the scene and the
 * edit flag in step with a helper object. setSceneHelper() wires the helper's signals to the slots
 * here. A resize, a new picture and a change of the scene's rectangle end in updateView(), which
 * refits the scene and hands the inverse scale back to the helper. A change of client ends in
 * setEditMode(), which announces real changes only.
 */
#include "Workspace/PlayerSceneView.h"

#include "GraphicsViewportMouseGuard.h"
#include "SceneHelper.h"

#include <QGraphicsScene>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace {

int constexpr penWidth = 2;

} // namespace

PlayerSceneView::PlayerSceneView(QWidget* parent)
    : QGraphicsView(parent)
{
    // Scroll bars that came and went would change the viewport's size, and with it the fit that
    // updateView() has just made.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    viewport()->installEventFilter(new GraphicsViewportMouseGuard(this));
    updateView();
}

void PlayerSceneView::setSceneHelper(SceneHelper* next)
{
    if (helper != nullptr)
    {
        // The old scene is disconnected as well as the helper, or its sceneRectChanged() would go
        // on scheduling updates here.
        disconnect(helper, nullptr, this, nullptr);
        if (QGraphicsScene* const scene = helper->scene())
            disconnect(scene, nullptr, this, nullptr);
    }
    helper = next;
    setScene(next != nullptr ? next->scene() : nullptr);
    updateView();
    if (next == nullptr)
        return;
    connect(next, &SceneHelper::sceneBackgroundChanged, this, &PlayerSceneView::setBackground);
    connect(next, &SceneHelper::clientChanged, this, &PlayerSceneView::onSceneClientChanged);
    if (QGraphicsScene* const scene = next->scene())
        connect(scene, &QGraphicsScene::sceneRectChanged, this, &PlayerSceneView::onSceneRectChanged);
    next->setStylingObject(this);
}

void PlayerSceneView::setEditMode(bool mode)
{
    if (mode == edit)
        return;
    edit = mode;
    emit editModeChanged(mode);
}

bool PlayerSceneView::isEditInProgress() const
{
    return helper != nullptr && helper->currentClient() != nullptr;
}

// Fits the scene into the view and gives the helper the inverse of the resulting scale.
void PlayerSceneView::updateView()
{
    if (helper == nullptr || helper->scene() == nullptr)
        return;
    QRectF const sceneArea = helper->scene()->sceneRect();
    centerOn(sceneArea.center());
    fitInView(sceneArea, Qt::KeepAspectRatio);
    // The mapped unit square measures the scale: at half size it is 0.5 wide, and the helper gets
    // 1 / 0.5 = 2. An empty one would mean dividing by zero.
    QRectF const unit = transform().mapRect(QRectF(0, 0, 1, 1));
    if (unit.width() <= 0 || unit.height() <= 0)
        return;
    helper->setViewScale(std::min(1 / unit.width(), 1 / unit.height()));
}

void PlayerSceneView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    updateView();
}

void PlayerSceneView::onSceneRectChanged(QRectF)
{
    QTimer::singleShot(0, this, &PlayerSceneView::updateBackground);
}

void PlayerSceneView::updateBackground()
{
    // Scales again from the helper's picture, since the stored copy already has the size of the
    // earlier rectangle and would lose detail with each scaling.
    if (helper != nullptr && !helper->sceneBackground().isNull())
        setBackground(helper->sceneBackground());
    updateView();
}

void PlayerSceneView::setBackground(QPixmap pixmap)
{
    background = pixmap;
    if (!background.isNull())
    {
        // The picture is scaled to the scene, not to the viewport, because drawBackground() takes
        // one pixel for one scene unit. In a scene of 1920 by 1080, a picture of 1000 by 1000
        // becomes 1080 by 1080.
        QSize const area(static_cast<int>(sceneRect().width()), static_cast<int>(sceneRect().height()));
        background = background.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    updateView();
    viewport()->update();
}

// The picture lies with its top-left corner at the scene's origin.
void PlayerSceneView::drawBackground(QPainter* painter, QRectF const& rect)
{
    if (!background.isNull())
        painter->drawPixmap(rect, background, rect);
}

void PlayerSceneView::onSceneClientChanged(QObject*)
{
    setEditMode(isEditInProgress());
}

QPen PlayerSceneView::dashedPen(QColor const& color)
{
    QPen pen(color, penWidth, Qt::DashLine);
    // A cosmetic pen keeps its width of two pixels whatever scale fitInView() sets.
    pen.setCosmetic(true);
    return pen;
}

void PlayerSceneView::recolor(QPen& pen, QColor const& color)
{
    // The pen is changed in place, so a line style given through setStrokePen() outlives a new
    // colour; dashedPen() starts from a new pen instead.
    pen.setWidth(penWidth);
    pen.setColor(color);
    pen.setCosmetic(true);
}
