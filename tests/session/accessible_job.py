"""The program through its accessibility bridge, as a screen reader user meets it: every control
of the start dialog, of the main window and of each of its pages says its name; the project is
made by controls found by name: full mode from the start dialog, media through File > Add Media
File and the file dialog, Undo and Redo from the Edit menu, Save Project As, Exit. The Export
button's state follows the project, and the saved project holds the media. The export,
preferences and project settings dialogs and the easy mode's wizard name their controls too."""

import os
import re

from accessible import (enabled, find, press, said, set_text, showing, showing_safely, unnamed_controls,
                        wait_find)
from session import (VIDEO_SOUND_TRACK, VIDEO_TRACK, WAIT_SECONDS, Session, SessionFailure, check, media,
                     project_clips)

# The navigation buttons to the main window's pages, by name.
PAGES = ["Transitions", "Titles", "Filters", "Tools", "Video & Photo"]


def check_named(session, root, label):
    session.screenshot(label)
    unnamed = unnamed_controls(root)
    check(not unnamed, "%s: controls without a name:\n  %s" % (label, "\n  ".join(unnamed)))


def menu_item(session, window, menu, item):
    """Opens the menu of the window's menu bar and gives its item."""
    press(wait_find(session, window, "menu item", menu))
    return wait_find(session, window, "menu item", item)


def close_menu(window, menu):
    """Closes the menu if it is still open: an item's action leaves its menu open, where a click
    on the item would have closed it."""
    title = find(window, "menu item", menu)
    popup = title.getChildAtIndex(0) if title is not None else None
    if popup is not None and showing(popup):
        press(title)


def pick(session, window, menu, item):
    press(menu_item(session, window, menu, item))
    close_menu(window, menu)


def open_dialog(session, application, control, title):
    """Presses a control that opens a modal dialog, without waiting for the press to end (it
    ends when the dialog closes), and gives the dialog."""
    session.bus.press_without_waiting(control)
    return wait_find(session, application, "dialog", title)


def close_dialog(session, dialog):
    """Cancels the dialog by its Cancel button, or where it has none closes it by the window
    manager's key."""
    cancel = find(dialog, "push button", "Cancel")
    if cancel is not None:
        press(cancel)
        session.wait_until(lambda: not showing_safely(dialog), "the dialog %r to close" % said(dialog))
        return
    # On a crowded machine the window manager can lose the key: it goes again while the dialog
    # still shows.
    window = session.wait_window("^%s$" % re.escape(said(dialog)))
    for attempt in range(3):
        session.activate(window)
        session.key("alt+F4")
        try:
            session.wait_until(lambda: not showing_safely(dialog), "the dialog %r to close" % said(dialog),
                               WAIT_SECONDS / 3)
            return
        except SessionFailure:
            if attempt == 2:
                raise


def check_dialog(session, application, control, title):
    """Opens the dialog by the control, checks that its controls are named and cancels it."""
    dialog = open_dialog(session, application, control, title)
    check_named(session, dialog, "dialog-" + title)
    close_dialog(session, dialog)


def answer_file_dialog(session, dialog, path, button):
    set_text(wait_find(session, dialog, "text", "File name:"), path)
    session.screenshot(dialog.name.lower().replace(" ", "-"))
    press(wait_find(session, dialog, "push button", button))


def enabled_control(root, role, name):
    control = find(root, role, name)
    return control if control is not None and enabled(control) else None


def export_enabled(window):
    return enabled_control(window, "push button", "Export") is not None


with Session("accessible_job", accessible=True) as session:
    photo, clip = media("photo_ffmpeg.jpg"), media("phone_portrait.mp4")
    project = os.path.join(session.home, "named.pelproj")

    program = session.start()
    application = session.bus.application(program.pid, WAIT_SECONDS)
    start = wait_find(session, application, "dialog", "New project")
    check_named(session, start, "start-dialog")
    press(wait_find(session, start, "push button", "Create project in full mode"))
    window = wait_find(session, application, "frame", "Pelorin - New Project")
    check_named(session, window, "main-window")
    for page in PAGES:
        press(wait_find(session, window, "check box", page))
        check_named(session, window, "page-" + page)

    check(not export_enabled(window), "Export is enabled in an empty project")
    dialog = open_dialog(session, application, menu_item(session, window, "File", "Add Media File…"),
                         "Open Media Files")
    answer_file_dialog(session, dialog, " ".join('"%s"' % path for path in (photo, clip)), "Open")
    session.wait_until(lambda: export_enabled(window), "Export to be enabled by the media")
    session.screenshot("media-added")
    pick(session, window, "Edit", "Undo")
    session.wait_until(lambda: not export_enabled(window), "Undo to empty the project")
    pick(session, window, "Edit", "Redo")
    session.wait_until(lambda: export_enabled(window), "Redo to bring the media back")

    dialog = open_dialog(session, application, menu_item(session, window, "File", "Save Project As…"),
                         "Save Project")
    answer_file_dialog(session, dialog, project, "Save")
    session.wait_until(lambda: os.path.isfile(project), "the project to be saved")
    names = [os.path.basename(path) for path in (photo, clip)]
    saved = project_clips(session, project)
    check(saved == [(VIDEO_TRACK, names[0]), (VIDEO_TRACK, names[1]), (VIDEO_SOUND_TRACK, names[1])],
          "the saved project holds %s" % saved)
    session.screenshot("saved")

    check_dialog(session, application, find(window, "push button", "Export"), "Export")
    check_dialog(session, application, menu_item(session, window, "Settings", "Preferences..."), "Preferences")
    close_menu(window, "Settings")
    check_dialog(session, application, menu_item(session, window, "Edit", "Project Settings"), "Project settings")
    close_menu(window, "Edit")
    start = open_dialog(session, application, menu_item(session, window, "File", "New Project"), "New project")
    close_menu(window, "File")
    wizard = open_dialog(session, application,
                         wait_find(session, start, "push button", "Create slideshow in easy mode"), "Slideshow master")
    check_named(session, wizard, "wizard-photos")
    files = open_dialog(session, application, wait_find(session, wizard, "push button", "+File"), "Open Image Files")
    answer_file_dialog(session, files, '"%s"' % photo, "Open")
    for step in ("Transitions", "Music"):
        press(session.wait_until(lambda: enabled_control(wizard, "check box", step), "the step %r" % step))
        check_named(session, wizard, "wizard-" + step)
    close_dialog(session, wizard)
    window = wait_find(session, application, "frame", "Pelorin - New Project")

    # The program may end before it answers the press.
    session.bus.press_without_waiting(menu_item(session, window, "File", "Exit"))
    check(program.wait_exit() == 0, "Exit after saving did not end the program with 0")
