#include "Zanvel/Util/QtRAII/CursorGuard.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Zanvel::Util::QtRAII::CursorGuard;

Qt::CursorShape overrideShape()
{
    QCursor const* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BlankCursor;
}

// Each guard takes back its own override cursor, once, whether released early, twice or not at
// all; the cursor of an enclosing guard stays.
TEST(CursorGuardTest, OverrideCursorIsTakenBackOnce)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        CursorGuard outer{QCursor(Qt::WaitCursor)};
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        {
            CursorGuard inner{QCursor(Qt::SizeHorCursor)};
            EXPECT_EQ(overrideShape(), Qt::SizeHorCursor);
            inner.release();
            EXPECT_EQ(overrideShape(), Qt::WaitCursor);
            inner.release();
        }
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A widget gets back the cursor it had of its own, or none (it shows its parent's again).
TEST(CursorGuardTest, WidgetGetsItsOwnCursorBack)
{
    for (bool const hadCursor : {false, true}) {
        QWidget parent;
        parent.setCursor(Qt::PointingHandCursor);
        auto* widget = new QWidget(&parent);
        if (hadCursor)
            widget->setCursor(Qt::IBeamCursor);
        {
            CursorGuard guard(QCursor(Qt::SizeHorCursor), widget);
            EXPECT_EQ(widget->cursor().shape(), Qt::SizeHorCursor);
        }
        EXPECT_EQ(widget->testAttribute(Qt::WA_SetCursor), hadCursor);
        EXPECT_EQ(widget->cursor().shape(), hadCursor ? Qt::IBeamCursor : Qt::PointingHandCursor);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST(CursorGuardTest, WidgetGoneFirstLeavesNothingToDo)
{
    auto widget = std::make_unique<QWidget>();
    CursorGuard guard(QCursor(Qt::SizeHorCursor), widget.get());
    widget.reset();
    guard.release();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
