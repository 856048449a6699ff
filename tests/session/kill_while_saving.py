"""kill -9 while a large project is being written: the project is saved once, edited, saved
again, and the program is killed at the moment its process holds the new project file open for
writing. The project file then reads as it was saved before, or as the new save if that had
already been put in place, never damaged; the next start with the project on the command line
opens it, offers the autosave of the edit when one was written, and works on."""

import os
import shutil
import signal
import time

from session import (EXIT, SAVE, SAVE_AS, TOTAL_TIME, VIDEO_TRACK, Session, add_media, check, choose_full_mode,
                     media, open_file_menu, project_clips)

PHOTOS = 400
RECOVER = r"^Recover editing session$"
VIDEO_DROP = (150, 555)
# How long to watch the program for the open project file after Save is chosen.
WATCH_SECONDS = 30


def photo_folder(home):
    folder = os.path.join(home, "party")
    os.makedirs(folder)
    for index in range(PHOTOS):
        shutil.copy(media("thumbnail.jpg"), os.path.join(folder, "photo-%03d.jpg" % index))
    return folder


def writing(program, project):
    """Whether the process holds a file open that is the project or a file beside it made for it:
    a temporary file of the project's name, or one without a name yet (shown as "#<inode>")."""
    folder, name = os.path.split(project)
    try:
        descriptors = os.listdir("/proc/%d/fd" % program.pid)
    except FileNotFoundError:
        return False
    for descriptor in descriptors:
        try:
            target = os.readlink("/proc/%d/fd/%s" % (program.pid, descriptor))
        except OSError:
            continue
        if os.path.dirname(target) == folder and os.path.basename(target).startswith((name, "#")):
            return True
    return False


with Session("kill_while_saving") as session:
    folder = photo_folder(session.home)
    project = os.path.join(session.home, "party.pelproj")

    program = session.start()
    window = session.wait_main_window(program)
    choose_full_mode(session, program)
    empty = session.pixels(window, TOTAL_TIME)
    check(session.drag_files([folder], window, *VIDEO_DROP) == "copy", "the timeline refused the folder")
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) != empty, "the photos", seconds=300)
    open_file_menu(session, window, SAVE_AS)
    session.answer_dialog(program, "Save Project", project)
    session.wait_until(lambda: not session.title(window).endswith("*"), "the saved project's title", seconds=120)
    saved = project_clips(session, project)
    check(len(saved) == PHOTOS, "the saved project holds %d clips of %d" % (len(saved), PHOTOS))
    session.screenshot("saved")

    add_media(session, program, window, media("photo_ffmpeg.jpg"))
    open_file_menu(session, window, SAVE)
    deadline = time.monotonic() + WATCH_SECONDS
    while not writing(program, project) and time.monotonic() < deadline:
        pass
    landed = writing(program, project)
    os.kill(program.pid, signal.SIGKILL)
    check(program.wait_exit() == -signal.SIGKILL, "the program was not ended by the kill")
    check(landed, "the save was not seen writing the project within %d s" % WATCH_SECONDS)
    after = project_clips(session, project)
    check(after == saved or (len(after) == PHOTOS + 1 and after[:PHOTOS] == saved),
          "the kill while saving left %d clips of %d" % (len(after), len(saved)))
    print("killed while writing; the project holds %d clips" % len(after))
    debris = [name for name in os.listdir(session.home) if name.startswith("party.pelproj") and name != "party.pelproj"]
    check(not debris, "the kill left %s beside the project" % debris)

    program = session.start(project)
    window = session.wait_main_window(program)
    session.wait_until(lambda: session.windows(RECOVER, program.pid) or "party" in session.title(window),
                       "the project or the recovery offer", seconds=120)
    recovered = False
    for offer in session.windows(RECOVER, program.pid):
        session.screenshot("recovery-offered")
        session.activate(offer)
        session.key("Return")
        recovered = True
    session.wait_until(lambda: "party" in session.title(window), "the project in the title", seconds=120)
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) != empty, "the project's total time", seconds=120)
    session.screenshot("reopened")
    program.check_bounded("with the large project", resident_mb=1536, threads=128, open_files=256)
    if recovered:
        # The recovered edit is unsaved; Save is offered only then.
        open_file_menu(session, window, SAVE)
        session.wait_until(lambda: not session.title(window).endswith("*"), "the recovered edit saved", seconds=120)
    final = project_clips(session, project)
    print("reopened%s; the project holds %d clips" % (" from the autosave and saved" if recovered else "", len(final)))
    check(len(final) in (PHOTOS, PHOTOS + 1) and final[:PHOTOS] == saved, "the project holds %d clips" % len(final))
    check(not recovered or len(final) == PHOTOS + 1, "the recovered edit was lost")
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting the reopened project did not end the program with 0")
