/*
 * Turns the stored recent paths into one list of actions that all the handled menus share. A
 * refresh keeps the action of each path that stayed, creates the missing ones, deletes the rest
 * and refills the menus. A triggered action goes to the signal mapper, which emits the path mapped
 * to it as projectSelected.
 */
#include "RecentProjectsActionHandler.h"

#include "Project.h"

#include "Settings/RecentLists.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QSignalMapper>

namespace {

// A path as a menu entry shows it: every "&" doubled so that none becomes a mnemonic, and
// tabs (which would start a shortcut column) and line breaks shown as spaces.
QString entryText(QString const& path)
{
    QString text = path;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    for (QChar& character : text)
    {
        if (character.category() == QChar::Other_Control)
            character = QLatin1Char(' ');
    }
    return text;
}

} // namespace

RecentProjectsActionHandler::RecentProjectsActionHandler(QObject* parent)
    : AbstractActionHandler(parent)
    , mapper(new QSignalMapper(this))
{
    AddTag(QString::fromLatin1(recentProjectsTag));
    connect(mapper, &QSignalMapper::mappedString, this, &RecentProjectsActionHandler::projectSelected);
    updateActions();
}

void RecentProjectsActionHandler::update()
{
    updateActions();
}

void RecentProjectsActionHandler::handleMenu(QMenu* menu)
{
    if (!menus.contains(menu))
    {
        menus.append(menu);
        connect(menu, &QObject::destroyed, this, &RecentProjectsActionHandler::removeMenu);
    }
    fillMenu(menu);
}

void RecentProjectsActionHandler::removeMenu(QObject* menu)
{
    menus.removeAll(menu);
}

void RecentProjectsActionHandler::updateActions()
{
    QStringList paths = Filesystem::recentProjects();
    // The hash below holds one action per path, so duplicates must go. They go before the cut, so
    // that they take no place from other paths.
    paths.removeDuplicates();
    paths = paths.mid(0, Project::recentProjectsLimit);
    QHash<QString, QAction*> existing;
    for (QAction* action : qAsConst(actions))
        existing.insert(action->data().toString(), action);

    QList<QAction*> updated;
    for (QString const& path : paths)
    {
        // Taking the reused actions out leaves in the hash just those whose paths are gone; they
        // are deleted below.
        QAction* action = existing.take(path);
        if (action == nullptr)
        {
            action = new QAction(entryText(path), this);
            action->setData(path);
            connect(action, &QAction::triggered, mapper, qOverload<>(&QSignalMapper::map));
            mapper->setMapping(action, path);
        }
        updated.append(action);
    }
    for (QAction* gone : qAsConst(existing))
    {
        mapper->removeMappings(gone);
        delete gone;
    }
    actions = updated;
    for (QObject* menu : qAsConst(menus))
        fillMenu(static_cast<QMenu*>(menu));
}

void RecentProjectsActionHandler::fillMenu(QMenu* menu) const
{
    // Clearing a menu deletes only actions that the menu owns. These belong to the handler, so
    // they survive and can be added again in the new order.
    menu->clear();
    menu->addActions(actions);
}
