#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace Zanvel {
namespace Util {
namespace QtRAII {

// Shows a cursor for as long as it is held: on a widget, or, without one, as the application's
// override cursor. Releasing it, or its end, gives back exactly what it changed, once: the
// widget's own cursor as it was before (or none), or the one override cursor it pushed. Guards
// of override cursors are released in the reverse order of their making, as scopes end.
class CursorGuard
{
public:
    explicit CursorGuard(QCursor const& cursor, QWidget* widget = nullptr);
    ~CursorGuard();

    CursorGuard(CursorGuard const&) = delete;
    CursorGuard& operator=(CursorGuard const&) = delete;

    void release();

private:
    QPointer<QWidget> const widget_;
    bool const onWidget_;
    bool held_ = true;
    bool widgetHadCursor_ = false;
    QCursor widgetCursor_;
};

} // namespace QtRAII
} // namespace Util
} // namespace Zanvel
