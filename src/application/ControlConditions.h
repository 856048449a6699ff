#pragma once

#include <QString>

class QObject;

// The names by which the forms' controls declare when they are usable, and the dynamic
// properties that carry them.
namespace Action {

// The control's condition: one name, the whole text (no list, no negation).
char const* const COND_PROPERTY = "condition";
// "hide": the condition shows and hides the control; otherwise it enables and disables it.
char const* const COND_ACTION = "conditionAction";
inline QString const COND_ACTION_HIDE = QStringLiteral("hide");

inline QString const COND_COMPOSITION = QStringLiteral("composition");
inline QString const COND_EXPORT = QStringLiteral("export");
inline QString const COND_SELECTION = QStringLiteral("selection");
inline QString const COND_VIDEOSELECTED = QStringLiteral("videoselected");
inline QString const COND_ONEVIDEOSELECTED = QStringLiteral("onevideoselected");
inline QString const COND_UNDO = QStringLiteral("undo");
inline QString const COND_REDO = QStringLiteral("redo");
inline QString const COND_PASTE = QStringLiteral("paste");
inline QString const COND_GOFORWARD = QStringLiteral("canForward");
inline QString const COND_GOBACKWARD = QStringLiteral("canBackward");
inline QString const COND_SPLIT = QStringLiteral("split");
inline QString const COND_EDITABLE = QStringLiteral("editable");
inline QString const COND_PROJECT = QStringLiteral("projectActions");
inline QString const COND_INSPECTOR = QStringLiteral("inspector");
inline QString const COND_FULLSCREEN = QStringLiteral("fullscreen");
inline QString const COND_VOICEOVER = QStringLiteral("voiceover");
inline QString const COND_SLIDESHOW = QStringLiteral("slideshow");
inline QString const COND_PROJECT_SETTINGS = QStringLiteral("projectSettings");
inline QString const COND_TIMELINE = QStringLiteral("timeline");
inline QString const COND_POSITIONING = QStringLiteral("positioning");
inline QString const COND_WORKSPACE = QStringLiteral("workspace");
inline QString const COND_OXBRIN = QStringLiteral("oxbrin");
inline QString const COND_TALDOR = QStringLiteral("taldor");
inline QString const COND_BEATDETECTION = QStringLiteral("beatdetection");

// Applies an evaluated condition to a control (an action or a widget): its "visible" property
// when its conditionAction is "hide", else its "enabled" property.
void setState(QObject* control, bool value);

} // namespace Action
