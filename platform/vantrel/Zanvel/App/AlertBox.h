#pragma once

#include <QMessageBox>

namespace Zanvel {
namespace App {

// The application's modal message box. Its level chooses the icon; everything else is the
// plain QMessageBox.
class AlertBox : public QMessageBox
{
public:
    enum Level
    {
        LEVEL_NOTICE = 0,
        LEVEL_WARNING = 1,
        LEVEL_QUESTION = 2,
    };

    AlertBox(Level level, QString const& title, QString const& text, StandardButtons buttons,
        QWidget* parent, Qt::WindowFlags flags);

    // Runs the box modally. The result is the clicked standard button; a box closed by a
    // custom button gives that button's position among the custom buttons.
    int Exec();

    // Builds a box, runs it and destroys it.
    static int Exec(Level level, QString const& title, QString const& text,
        StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags);
};

} // namespace App
} // namespace Zanvel
