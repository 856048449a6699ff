#include "Zanvel/Util/QtRAII/CursorGuard.h"

#include <QGuiApplication>

namespace Zanvel {
namespace Util {
namespace QtRAII {

CursorGuard::CursorGuard(QCursor const& cursor, QWidget* widget)
    : widget_(widget)
    , onWidget_(widget != nullptr)
{
    if (!onWidget_) {
        QGuiApplication::setOverrideCursor(cursor);
        return;
    }
    widgetHadCursor_ = widget->testAttribute(Qt::WA_SetCursor);
    widgetCursor_ = widget->cursor();
    widget->setCursor(cursor);
}

CursorGuard::~CursorGuard()
{
    release();
}

void CursorGuard::release()
{
    if (!held_)
        return;
    held_ = false;
    if (!onWidget_) {
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    // A widget that went away first has nothing left to give back.
    if (!widget_)
        return;
    if (widgetHadCursor_)
        widget_->setCursor(widgetCursor_);
    else
        widget_->unsetCursor();
}

} // namespace QtRAII
} // namespace Util
} // namespace Zanvel
