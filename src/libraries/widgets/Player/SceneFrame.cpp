/*
 * Holds at most one resizable frame on a scene and converts rectangles between scene pixels and
 * fractions of the picture. show() replaces the current frame, and sceneRect() reads where the
 * user has left it. The members are QPointers, so they become null when the scene deletes the
 * items, and `handles` decides whether a frame exists.
 */
#include "Player/SceneFrame.h"

#include "Player/CadreItem.h"

#include "ResizeDecorator.h"
#include "SceneHelper.h"
#include "Types/Rect.h"

#include <QGraphicsScene>

#include <algorithm>
#include <cmath>

namespace {

QSet<Qt::WindowFrameSection> const cornerHandles = {Qt::TopLeftSection, Qt::TopRightSection,
                                                    Qt::BottomRightSection, Qt::BottomLeftSection};

double clampToPicture(double edge)
{
    return std::max(0.0, std::min(edge, 1.0));
}

} // namespace

SceneFrame::SceneFrame() = default;

SceneFrame::~SceneFrame()
{
    if (handles.isNull())
        return;
    if (!helper.isNull())
        helper->removeItem(handles);
    delete handles.data();
}

ResizeDecorator* SceneFrame::show(SceneHelper* sceneHelper, QRectF const& rect, bool preserveAspect, bool selected)
{
    // Done before the check, so a call without a helper still takes the old frame off.
    release();
    if (sceneHelper == nullptr || sceneHelper->scene() == nullptr)
        return nullptr;
    helper = sceneHelper;
    auto* const cadre = new CadreItem;
    cadre->setStylingObject(sceneHelper->stylingObject());
    cadre->setRect(rect);
    cadre->setPos(rect.topLeft());
    auto* const decorator = new ResizeDecorator(cadre, nullptr, preserveAspect);
    decorator->setAvailableHandles(cornerHandles);
    decorator->setStylingObject(sceneHelper->stylingObject());
    decorator->setFitToSceneRect(true);
    sceneHelper->addItem(decorator);
    decorator->setSelected(selected);
    frame = cadre;
    handles = decorator;
    return decorator;
}

bool SceneFrame::release()
{
    // Read before the pointers are cleared, after which isSelected() would be false.
    bool const selected = isSelected();
    if (!handles.isNull() && !helper.isNull())
        helper->deleteItemLater(handles);
    handles.clear();
    frame.clear();
    return selected;
}

bool SceneFrame::isSelected() const
{
    return !handles.isNull() && handles->isSelected();
}

ResizeDecorator* SceneFrame::decorator() const
{
    return handles.data();
}

QRectF SceneFrame::sceneRect() const
{
    return frame.isNull() ? QRectF() : frame->sceneBoundingRect();
}

QRectF SceneFrame::toScene(Types::Rect const& rect, QSizeF const& scene)
{
    // Types::Rect holds edges, not a size: left 0.25 and right 0.75 on a scene 1920 wide give x
    // 480 and width 1440 - 480 = 960.
    double const x = rect.left * scene.width();
    double const y = rect.top * scene.height();
    return QRectF(x, y, rect.right * scene.width() - x, rect.bottom * scene.height() - y);
}

Types::Rect SceneFrame::fromScene(QRectF const& rect, QSizeF const& scene)
{
    // The scene's width and height are divisors and must not be zero.
    return Types::Rect(rect.x() / scene.width(), rect.y() / scene.height(), (rect.x() + rect.width()) / scene.width(),
                       (rect.y() + rect.height()) / scene.height());
}

Types::Rect SceneFrame::withinPicture(Types::Rect const& rect, Types::Rect const& fallback)
{
    for (double const edge : {rect.left, rect.top, rect.right, rect.bottom})
    {
        // Infinite edges are refused too, instead of being clamped to 0 or 1.
        if (!std::isfinite(edge))
            return fallback;
    }
    Types::Rect fitting(clampToPicture(rect.left), clampToPicture(rect.top), clampToPicture(rect.right),
                        clampToPicture(rect.bottom));
    // Swapped after clamping: left 1.3 and right 0.2 become 1.0 and 0.2, then 0.2 and 1.0.
    if (fitting.right < fitting.left)
        std::swap(fitting.left, fitting.right);
    if (fitting.bottom < fitting.top)
        std::swap(fitting.top, fitting.bottom);
    return fitting;
}

bool SceneFrame::isTooSmall(QRectF const& rect)
{
    // Written as a negation so that a NaN width or height counts as too small.
    return !(rect.width() >= 1 && rect.height() >= 1);
}

bool SceneFrame::sameFrame(Types::Rect const& one, Types::Rect const& other)
{
    return qFuzzyCompare(one.left, other.left) && qFuzzyCompare(one.top, other.top)
        && qFuzzyCompare(one.right - one.left, other.right - other.left)
        && qFuzzyCompare(one.bottom - one.top, other.bottom - other.top);
}
