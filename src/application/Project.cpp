/*
 * Connects project loaders to the application object and maintains the stored list of recent
 * projects, newest first.
 */
#include "Project.h"

#include "Application.h"

#include "Dialogs/Paths.h"
#include "Settings/RecentLists.h"

#include <QCoreApplication>

namespace Project {

bool registerProjectLoader(QObject* loader, char const* slot)
{
    auto* const application = qobject_cast<Application*>(QCoreApplication::instance());
    if (application == nullptr || loader == nullptr)
        return false;
    return QObject::connect(application, SIGNAL(openProjectRequested(QString)), loader, slot);
}

void addToRecent(QString const& path)
{
    QString const cleaned = Filesystem::cleanPath(path);
    if (cleaned.isEmpty())
        return;
    QStringList recent = Filesystem::recentProjects();
    // Removing before prepending keeps a path single: adding B to A, B, C gives B, A, C. A sixth
    // path pushes out the oldest.
    recent.removeAll(cleaned);
    recent.prepend(cleaned);
    Filesystem::saveRecentProjects(recent.mid(0, recentProjectsLimit));
}

} // namespace Project
