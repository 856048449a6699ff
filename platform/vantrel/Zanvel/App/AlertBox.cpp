/*
 * Maps the alert level to a Qt icon and leaves the rest to QMessageBox; the static Exec wraps
 * building and running a box in one call.
 */
#include "Zanvel/App/AlertBox.h"

namespace Zanvel {
namespace App {
namespace {

QMessageBox::Icon iconOf(AlertBox::Level level)
{
    switch (level)
    {
    case AlertBox::LEVEL_NOTICE:
        return QMessageBox::Information;
    case AlertBox::LEVEL_WARNING:
        return QMessageBox::Warning;
    case AlertBox::LEVEL_QUESTION:
        return QMessageBox::Question;
    }
    // Reached by a value outside the enum, such as a cast integer; the box then shows no icon.
    return QMessageBox::NoIcon;
}

} // namespace

AlertBox::AlertBox(Level level, QString const& title, QString const& text,
    StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags)
    : QMessageBox(iconOf(level), title, text, buttons, parent, flags)
{
}

int AlertBox::Exec()
{
    return exec();
}

int AlertBox::Exec(Level level, QString const& title, QString const& text,
    StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags)
{
    // Lives on the stack, so it must not be kept beyond this call, even when a parent is given.
    AlertBox box(level, title, text, buttons, parent, flags);
    return box.Exec();
}

} // namespace App
} // namespace Zanvel
