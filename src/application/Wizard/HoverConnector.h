#pragma once

#include <QEvent>
#include <QMap>
#include <QObject>

class QWidget;

// Makes a group of widgets react to the mouse as one: an enter, leave or hover change seen on
// one of them is sent on to each other member that has not had it yet, so each member gets
// each change once and the forwarding never loops. Other events pass untouched.
class HoverConnector : public QObject
{
public:
    explicit HoverConnector(QObject* parent = nullptr);

    void registerWidget(QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The last mouse change each member had; None at first.
    QMap<QWidget*, QEvent::Type> states;
};
