"""kill -9 in the middle of editing and of saving. After an edit that was autosaved, the next
start offers "Recover editing session" and brings the edit back, while the last saved project
stays as it was saved. A kill while saving leaves a project file that reads as the old content
or the new, never a damaged one."""

import os
import signal
import time

from session import (EXIT, SAVE, SAVE_AS, TOTAL_TIME, Session, add_media, check, choose_full_mode, media,
                     open_file_menu, project_clips)

RECOVER = r"^Recover editing session$"
# How long after choosing Save the program is killed: at once, while writing, about done.
KILL_DELAYS = (0.0, 0.02, 0.1)


def kill(program):
    os.kill(program.pid, signal.SIGKILL)
    check(program.wait_exit() == -signal.SIGKILL, "the program was not ended by the kill")


def answer_recovery(session, program, window, answer):
    """Answers the recovery offer if the start makes it; whether it made one."""
    offers = session.windows(RECOVER, program.pid)
    if not offers:
        return False
    session.activate(offers[0])
    session.key(answer)
    session.wait_until(lambda: not session.windows(RECOVER, program.pid), "the recovery offer to close")
    return True


with Session("kill_recovery") as session:
    photo, clip = media("photo_ffmpeg.jpg"), media("phone_portrait.mp4")
    project = os.path.join(session.home, "trip.pelproj")
    autosave = os.path.join(session.home, ".trip.pelproj.autosave")

    # Killed while editing.
    program = session.start()
    window = session.wait_main_window(program)
    choose_full_mode(session, program)
    add_media(session, program, window, photo)
    open_file_menu(session, window, SAVE_AS)
    session.answer_dialog(program, "Save Project", project)
    session.wait_until(lambda: not session.title(window).endswith("*"), "the saved project's title")
    saved = project_clips(session, project)
    saved_total_time = session.pixels(window, TOTAL_TIME)
    add_media(session, program, window, clip)
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) != saved_total_time, "the longer total time")
    edited_total_time = session.pixels(window, TOTAL_TIME)
    session.wait_until(lambda: os.path.isfile(autosave), "the edit to be autosaved", seconds=30)
    session.screenshot("edited-and-autosaved")
    kill(program)
    check(project_clips(session, project) == saved, "the kill changed the saved project")

    program = session.start()
    offer = session.wait_window(RECOVER, program.pid)
    session.wait_drawn(offer)
    session.screenshot("recovery-offered")
    session.activate(offer)
    session.key("Return")
    window = session.wait_main_window(program)
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) == edited_total_time, "the edit to come back")
    session.wait_until(lambda: "trip" in session.title(window), "the recovered project's name in the title")
    session.screenshot("recovered")
    check(project_clips(session, project) == saved, "recovering changed the saved project")
    open_file_menu(session, window, SAVE)
    session.wait_until(lambda: not session.title(window).endswith("*"), "the recovered edit to be saved")
    recovered = project_clips(session, project)
    check(len(recovered) > len(saved), "the saved recovery holds %s" % recovered)
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting after the recovery did not end the program with 0")
    check(not os.path.exists(autosave), "the autosave copy outlived a clean quit")

    # Killed while saving.
    for delay in KILL_DELAYS:
        program = session.start(project)
        window = session.wait_main_window(program)
        answer_recovery(session, program, window, "Escape")
        session.wait_until(lambda: "trip" in session.title(window), "the project in the title")
        before = project_clips(session, project)
        add_media(session, program, window, photo)
        open_file_menu(session, window, SAVE)
        time.sleep(delay)
        kill(program)
        after = project_clips(session, project)
        check(after == before or len(after) == len(before) + 1,
              "a kill %.2f s into saving left %s of %s" % (delay, after, before))
    session.screenshot("after-kills")

    program = session.start(project)
    window = session.wait_main_window(program)
    answer_recovery(session, program, window, "Escape")
    session.wait_until(lambda: "trip" in session.title(window), "the project in the title")
    session.screenshot("opened-after-kills")
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "the last start did not end with 0")
