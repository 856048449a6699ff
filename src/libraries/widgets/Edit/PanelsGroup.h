#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class ControlPanelHeader;
class QAction;
class QActionGroup;

// Keeps at most one section of a group of collapsible headers expanded (while exclusive):
// expanding one collapses the one that was expanded.
class PanelsGroup : public QObject
{
    Q_OBJECT

public:
    explicit PanelsGroup(QObject* parent);
    ~PanelsGroup() override;

    void setExclusive(bool exclusive);
    void addHeader(ControlPanelHeader* header);
    // The expanded header, null when none is.
    ControlPanelHeader* openedHeader() const;
    // In the order of their control actions' addresses.
    QList<ControlPanelHeader*> headers() const;

private:
    QMap<QAction*, ControlPanelHeader*> headerOfAction;
    QActionGroup* actions;
};
