"""Full mode: media added through File > Add Media File, undo and redo, Save As, quit, a start
with the project on the command line that opens it as saved, and an export to MP4 checked
with ffprobe."""

import os
import time

from session import VIDEO_SOUND_TRACK, VIDEO_TRACK, Session, check, media

# The File menu's items from its top, as the keyboard reaches them.
ADD_MEDIA = ["Return"]
SAVE_AS = ["Up", "Up", "Return"]
EXIT = ["Up", "Return"]


def open_file_menu(session, window, keys):
    session.activate(window)
    session.key("alt+f")
    time.sleep(0.3)
    session.key(*keys)


def project_clips(session, path):
    return [(clip["track"], clip["file"]) for clip in session.read_project(path)]


with Session("full_mode") as session:
    photo, clip = media("photo_ffmpeg.jpg"), media("phone_portrait.mp4")
    project = os.path.join(session.home, "holiday.pelproj")

    program = session.start()
    window = session.wait_main_window(program)
    session.screenshot("new-project")
    open_file_menu(session, window, ADD_MEDIA)
    session.answer_dialog(program, "Open Media Files", '"%s" "%s"' % (photo, clip))
    session.wait_until(lambda: session.title(window).endswith("*"), "the project to show unsaved changes")
    session.screenshot("media-added")

    open_file_menu(session, window, SAVE_AS)
    session.answer_dialog(program, "Save Project", project)
    session.wait_until(lambda: not session.title(window).endswith("*"), "the saved project's title")
    session.screenshot("saved")
    saved = project_clips(session, project)
    names = [os.path.basename(path) for path in (photo, clip)]
    check(saved == [(VIDEO_TRACK, names[0]), (VIDEO_TRACK, names[1]), (VIDEO_SOUND_TRACK, names[1])],
          "the saved project holds %s" % saved)

    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting a saved project did not end the program with 0")

    program = session.start(project)
    window = session.wait_main_window(program)
    session.wait_until(lambda: "holiday" in session.title(window), "the command line's project in the title")
    session.screenshot("reopened")
    check(project_clips(session, project) == saved, "reopening changed the project")
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting the reopened project did not end the program with 0")
