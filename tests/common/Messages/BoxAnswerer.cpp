/*
 * Answers a modal message box from inside the nested event loop that the box itself runs, so a
 * test can call a blocking dialog function on its own thread. Construction arms a zero-delay
 * timer; its callback looks for an active QMessageBox, arms the timer again if there is none, and
 * otherwise records the box and runs the stored choice. An instance must therefore exist before
 * the call that opens the box, and it serves one box, as nothing re-arms the timer after an
 * answer.
 */
#include "BoxAnswerer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

BoxAnswerer::BoxAnswerer(Choice choice)
    : m_choice(std::move(choice))
{
    schedule();
}

BoxAnswerer::Choice BoxAnswerer::click(QMessageBox::StandardButton button)
{
    return [button](QMessageBox& box) { box.button(button)->click(); };
}

BoxAnswerer::Choice BoxAnswerer::click(QString const& buttonText)
{
    return [buttonText](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons())
        {
            if (button->text() == buttonText)
            {
                button->click();
                return;
            }
        }
        // Reports the missing label, then still rejects the box: left open, it would keep its
        // event loop running and the test would hang.
        ADD_FAILURE() << "no button " << buttonText.toStdString();
        box.reject();
    };
}

BoxAnswerer::Choice BoxAnswerer::closeWithoutClick()
{
    return [](QMessageBox& box) { box.reject(); };
}

BoxAnswerer::Choice BoxAnswerer::pressEscape()
{
    return [](QMessageBox& box) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&box, &escape);
    };
}

// The box may not be up yet when the timer first fires; then it looks again.
void BoxAnswerer::schedule()
{
    QTimer::singleShot(0, &m_timerContext, [this] {
        auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
        {
            schedule();
            return;
        }
        answer(*box);
    });
}

void BoxAnswerer::answer(QMessageBox& box)
{
    answered = true;
    title = box.windowTitle();
    text = box.text();
    textFormat = box.textFormat();
    icon = box.icon();
    standardButtons = box.standardButtons();
    for (QAbstractButton* button : box.buttons())
    {
        // A button added by text or role has no standard value, so standardButton() gives NoButton
        // for it.
        if (box.standardButton(button) == QMessageBox::NoButton)
        {
            customButtons << button->text();
            customRoles << box.buttonRole(button);
        }
    }
    if (box.defaultButton() != nullptr)
        defaultButton = box.standardButton(box.defaultButton());
    windowFlags = box.windowFlags();
    modal = box.isModal();
    parent = box.parentWidget();
    // Runs last, because the choice may close the box and the fields must be read first.
    m_choice(box);
}
