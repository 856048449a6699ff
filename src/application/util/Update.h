#pragma once

class QWidget;

namespace Update {

// Arms the automatic update check when the user allows it ("autoUpdate"): it runs once, when
// the application base asks for it, over `parent`, and not at all when `parent` goes first.
void autoCheck(QWidget* parent);

// The check on the user's demand, over `parent`.
void check(QWidget* parent);

} // namespace Update
