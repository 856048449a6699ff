#pragma once

#include "Zanvel/App/AbstractActionHandler.h"

#include <QList>
#include <QString>

class QSignalMapper;

// Fills every menu tagged "recentProjects" with one action per recent project, most recent
// first, and tells the chosen path. An action keeps its object while its path stays in the
// list. The paths are shown as they are (a "&" is no mnemonic); whether a file still exists is
// for the opener to find out.
class RecentProjectsActionHandler : public Zanvel::App::AbstractActionHandler
{
    Q_OBJECT

public:
    static constexpr char const* recentProjectsTag = "recentProjects";

    explicit RecentProjectsActionHandler(QObject* parent = nullptr);

    void update() override;
    void handleMenu(QMenu* menu) override;

    QList<QAction*> const& projectActions() const { return actions; }

signals:
    void projectSelected(QString path);

private slots:
    void removeMenu(QObject* menu);

private:
    void updateActions();
    void fillMenu(QMenu* menu) const;

    // The menus filled, as objects: a menu leaves the list while it is destroyed, when it is a
    // menu no more.
    QList<QObject*> menus;
    QList<QAction*> actions;
    QSignalMapper* const mapper;
};
