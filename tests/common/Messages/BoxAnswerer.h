#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Answers the next message box that opens: a zero-delay timer finds the active modal box from
// inside the box's own event loop, records what it shows and then answers it.
class BoxAnswerer
{
public:
    // What the user does to the box.
    using Choice = std::function<void(QMessageBox&)>;

    explicit BoxAnswerer(Choice choice);
    BoxAnswerer(BoxAnswerer const&) = delete;
    BoxAnswerer& operator=(BoxAnswerer const&) = delete;

    static Choice click(QMessageBox::StandardButton button);
    static Choice click(QString const& buttonText);
    static Choice closeWithoutClick();
    static Choice pressEscape();

    bool answered = false;
    QString title;
    QString text;
    Qt::TextFormat textFormat = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons standardButtons;
    QStringList customButtons;                  // texts of the buttons that are no standard ones
    QList<QMessageBox::ButtonRole> customRoles; // their roles, in the same order
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::WindowFlags windowFlags;
    bool modal = false;
    QWidget* parent = nullptr;

private:
    void schedule();
    void answer(QMessageBox& box);

    Choice m_choice;
    QObject m_timerContext; // cancels a pending look when the answerer goes
};
