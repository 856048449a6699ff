/*
 * Builds the action parser and registers the handlers that serve the program's controls, then
 * answers their requests for link addresses. Signals from the handlers lead back into the
 * application: a changed language goes to handleLocaleChanged and a chosen recent project goes out
 * as openProjectRequested. It runs after configure(), whose look-and-feel manager it uses.
 */
#include "Application.h"

#include "IntegrationActionHandler.h"
#include "RecentProjectsActionHandler.h"

#include "Zanvel/App/ActionParser.h"
#include "Zanvel/App/HotkeyActionHandler.h"
#include "Zanvel/App/LinksActionHandler.h"
#include "Zanvel/App/LookAndFeelActionHandler.h"
#include "Zanvel/App/PlatformActionHandler.h"

#include <QKeySequence>
#include <QPointer>

namespace {

// The program's own keys, each appended to the list of its name.
struct AddedHotkey
{
    char const* name;
    QKeySequence keys;
};

AddedHotkey const addedHotkeys[] = {
    {"split", QKeySequence(Qt::CTRL | Qt::Key_B)},
    {"openProject", QKeySequence(Qt::CTRL | Qt::Key_F)},
    {"nextFrame", QKeySequence(Qt::CTRL | Qt::Key_Right)},
    {"prevFrame", QKeySequence(Qt::CTRL | Qt::Key_Left)},
    {"fullscreen", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
    {"forward", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right)},
    {"backward", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left)},
};

QString const sourceSeparator = QStringLiteral("_SRC_");
QString const defaultSource = QStringLiteral("menu");

} // namespace

void Application::initActions()
{
    actionParser_ = new Zanvel::App::ActionParser(this);
    actionParser_->registerHandler(new Zanvel::App::PlatformActionHandler());

    auto* const lookAndFeel = new Zanvel::App::LookAndFeelActionHandler(lookAndFeelManager_);
    lookAndFeel->setMoreLanguagesAvailable(false);
    connect(lookAndFeel, &Zanvel::App::LookAndFeelActionHandler::localeChanged, this, &Application::handleLocaleChanged);
    actionParser_->registerHandler(lookAndFeel);

    hotkeyHandler_ = new Zanvel::App::HotkeyActionHandler();
    // Works through hotkeyHandler_, so that must be set first; the program's keys are in the table
    // before the handler is registered.
    appendHotkeys();
    actionParser_->registerHandler(hotkeyHandler_);

    auto* const recentProjects = new RecentProjectsActionHandler();
    // Signal to signal: a recent project takes the same way out as a project file from the
    // desktop, so the receiver needs one slot for both.
    connect(recentProjects, &RecentProjectsActionHandler::projectSelected, this, &Application::openProjectRequested);
    actionParser_->registerHandler(recentProjects);

    // The resolver reaches the application through a guarded pointer.
    QPointer<Application> const self(this);
    // Once the application object is gone, self is null and a link resolves to an empty string.
    actionParser_->registerHandler(new Zanvel::App::LinksActionHandler(
        [self](QString const& tag) { return self ? self->resolveLink(tag) : QString(); }));

    actionParser_->registerHandler(new IntegrationActionHandler());
}

void Application::appendHotkeys()
{
    // A reference, so the loop edits the handler's own table. Appending keeps the keys that a name
    // already has.
    Zanvel::App::HotkeyActionHandler::Hotkeys& hotkeys = hotkeyHandler_->hotkeys();
    for (AddedHotkey const& added : addedHotkeys)
        hotkeys[QString::fromLatin1(added.name)].append(added.keys);
    hotkeyHandler_->updateHotkeys();
}

Zanvel::App::ActionParser* Application::actionParser() const
{
    return actionParser_;
}

Zanvel::App::HotkeyActionHandler* Application::hotkeyHandler() const
{
    return hotkeyHandler_;
}

QString Application::resolveLink(QString const& tag) const
{
    QStringList const parts = tag.split(sourceSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    // "help_SRC_toolbar" gives "help_toolbar" and plain "help" gives "help_menu"; "a_SRC_b_SRC_c"
    // has three parts and gives "a_menu". Empty parts are kept, so first() is valid even for an
    // empty tag, and "help_SRC_" gives "help_".
    QString const source = parts.size() == 2 ? parts.last() : defaultSource;
    return GetLinksManager()->GetUrl(parts.first() + QLatin1Char('_') + source);
}
