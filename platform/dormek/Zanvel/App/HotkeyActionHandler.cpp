/*
 * Builds the default table of key sequences and passes tagged actions to the HotkeyHandler base,
 * which looks up the name in the tag and sets the shortcuts.
 */
#include "Zanvel/App/HotkeyActionHandler.h"

namespace Zanvel {
namespace App {

HotkeyActionHandler::HotkeyActionHandler(QObject* parent)
    : AbstractActionHandler(parent)
    , HotkeyHandler<QAction>(defaultHotkeys())
{
    AddTag(QString::fromLatin1(hotkeyTag));
}

HotkeyActionHandler::Hotkeys HotkeyActionHandler::defaultHotkeys()
{
    // Every binding this platform has for the command.
    auto const standard = [](QKeySequence::StandardKey key) { return QKeySequence::keyBindings(key); };
    // A desktop without a theme of its own gives no binding for quitting; the key every
    // desktop here uses takes its place.
    QList<QKeySequence> quitKeys = standard(QKeySequence::Quit);
    if (quitKeys.isEmpty())
        quitKeys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    // Names must match the tag exactly, case included: "saveAs" finds Ctrl+Shift+S, while "saveas"
    // finds an empty list, which clears the action's shortcuts. zoomIn also gets Ctrl+=, so it
    // works without Shift on layouts that have plus on that key.
    return {
        {"open", standard(QKeySequence::Open)},
        {"new", standard(QKeySequence::New)},
        {"save", standard(QKeySequence::Save)},
        {"saveAs", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
        {"cut", standard(QKeySequence::Cut)},
        {"copy", standard(QKeySequence::Copy)},
        {"paste", standard(QKeySequence::Paste)},
        {"delete", standard(QKeySequence::Delete)},
        {"undo", standard(QKeySequence::Undo)},
        {"redo", standard(QKeySequence::Redo)},
        {"preferences", standard(QKeySequence::Preferences)},
        {"quit", quitKeys},
        {"hide", {QKeySequence(Qt::CTRL | Qt::Key_H)}},
        {"hideOther", {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H)}},
        {"playpause", {QKeySequence(Qt::Key_Space)}},
        {"help", {QKeySequence(Qt::Key_F1)}},
        {"zoomIn", standard(QKeySequence::ZoomIn) << QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {"zoomOut", standard(QKeySequence::ZoomOut)},
        {"selectAll", standard(QKeySequence::SelectAll)},
        {"print", standard(QKeySequence::Print)},
    };
}

void HotkeyActionHandler::handleAction(QAction* action)
{
    // An empty tag value is ignored. Parsing the same action again keeps its one entry and sets
    // its keys anew.
    takeObject(action);
}

} // namespace App
} // namespace Zanvel
