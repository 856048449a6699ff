#include "Zanvel/App/LinksActionHandler.h"

#include "Zanvel/App/LinksManager.h"

#include <QAction>

#include <utility>

namespace Zanvel {
namespace App {

LinksActionHandler::LinksActionHandler(Resolver resolver, QObject* parent)
    : AbstractActionHandler(parent)
    , m_resolver(std::move(resolver))
{
    AddTag(QString::fromLatin1(linkTag));
}

void LinksActionHandler::handleAction(QAction* action)
{
    QString const tag = action->property(linkTag).toString();
    if (tag.isEmpty())
        return;
    QString const address = m_resolver ? m_resolver(tag) : QString();
    action->setVisible(!address.isEmpty());
    if (address.isEmpty())
        return;
    connect(action, &QAction::triggered, this, &LinksActionHandler::openLink, Qt::UniqueConnection);
}

// The address is looked up again at each trigger: a retranslated form sets the tag anew.
void LinksActionHandler::openLink()
{
    if (auto const* const action = qobject_cast<QAction const*>(sender()))
        LinksManager::OpenAddress(m_resolver(action->property(linkTag).toString()));
}

} // namespace App
} // namespace Zanvel
