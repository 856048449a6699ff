"""Bad input as users meet it: a file that only looks like a clip, a zero-byte photo and a phone
clip damaged at its end added together; a folder of 5000 files, few of them photos, dropped on the
timeline; a hostile project file on the command line. The files that can not be opened are
refused with "Some of the files can't be opened.", the damaged clip keeps its playable part, the
folder brings exactly its photos, the project is refused with "Cannot open the project file",
and after each the program goes on working: what it took is saved and read back."""

import os
import shutil

from session import (ADD_MEDIA, EXIT, SAVE_AS, TOTAL_TIME, VIDEO_TRACK, Session, add_media, check, choose_full_mode,
                     media, open_file_menu, project_clips)

FAILED_FILES = r"^Can't open files$"
PROJECT_REFUSED = r"^Can't load project file$"
FOLDER_FILES = 5000
FOLDER_PHOTOS = 10
HOSTILE_PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus", "bundle_reader",
                               "forged_extra_length_1.pelproj")
# Where the timeline takes a drop: its video track, in the window's own coordinates.
VIDEO_DROP = (150, 555)


def refused(session, program, title):
    """Waits for the program's box of that title, shows it, and answers it with its default."""
    box = session.wait_window(title, program.pid)
    session.wait_drawn(box)
    session.screenshot(title.strip("^$").lower().replace(" ", "-").replace("'", ""))
    session.activate(box)
    session.key("Return")
    session.wait_until(lambda: not session.windows(title, program.pid), "the box %s to close" % title)


def make_inputs(folder):
    """The bad files, and a folder of FOLDER_FILES files of which FOLDER_PHOTOS are photos."""
    fake_clip = os.path.join(folder, "holiday.mp4")
    with open(fake_clip, "wb") as output:
        output.write(os.urandom(65536))
    empty_photo = os.path.join(folder, "empty.jpg")
    open(empty_photo, "wb").close()
    many = os.path.join(folder, "many")
    os.makedirs(many)
    for index in range(FOLDER_FILES - FOLDER_PHOTOS):
        with open(os.path.join(many, "note-%04d.txt" % index), "w") as output:
            output.write("not a photo\n")
    for index in range(FOLDER_PHOTOS):
        shutil.copy(media("thumbnail.jpg"), os.path.join(many, "photo-%02d.jpg" % index))
    return fake_clip, empty_photo, many


with Session("bad_input") as session:
    fake_clip, empty_photo, many = make_inputs(session.home)
    damaged = media("damaged.mp4")
    project = os.path.join(session.home, "rescued.pelproj")

    program = session.start()
    window = session.wait_main_window(program)
    choose_full_mode(session, program)
    empty_total_time = session.pixels(window, TOTAL_TIME)
    open_file_menu(session, window, ADD_MEDIA)
    chosen = " ".join('"%s"' % path for path in (fake_clip, empty_photo, damaged))
    session.answer_dialog(program, "Open Media Files", chosen)
    refused(session, program, FAILED_FILES)
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) != empty_total_time, "the damaged clip's total time")
    with_damaged = session.pixels(window, TOTAL_TIME)

    check(session.drag_files([many], window, *VIDEO_DROP) == "copy", "the timeline refused the folder")
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) != with_damaged, "the folder's photos", seconds=120)
    session.screenshot("folder-dropped")
    program.check_bounded("after the folder", resident_mb=1024, threads=128, open_files=256)

    open_file_menu(session, window, SAVE_AS)
    session.answer_dialog(program, "Save Project", project)
    session.wait_until(lambda: not session.title(window).endswith("*"), "the saved project's title")
    video = [name for track, name in project_clips(session, project) if track == VIDEO_TRACK]
    photos = sorted("photo-%02d.jpg" % index for index in range(FOLDER_PHOTOS))
    check(video[0] == os.path.basename(damaged) and sorted(video[1:]) == photos,
          "the saved video track holds %s" % video)
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting after the bad files did not end the program with 0")

    hostile = os.path.join(session.home, "hostile.pelproj")
    shutil.copy(HOSTILE_PROJECT, hostile)
    program = session.start(hostile)
    window = session.wait_main_window(program)
    refused(session, program, PROJECT_REFUSED)
    session.wait_drawn(window)
    session.screenshot("after-hostile-project")
    check(program.alive(), "the hostile project ended the program")
    # No project is open: the start offers a new one.
    choose_full_mode(session, program)
    add_media(session, program, window, media("photo_ffmpeg.jpg"))
    second = os.path.join(session.home, "after-refusal.pelproj")
    open_file_menu(session, window, SAVE_AS)
    session.answer_dialog(program, "Save Project", second)
    session.wait_until(lambda: not session.title(window).endswith("*"), "the saved project's title")
    check(project_clips(session, second) == [(VIDEO_TRACK, "photo_ffmpeg.jpg")],
          "after the hostile project the saved project holds %s" % project_clips(session, second))
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting after the hostile project did not end the program with 0")
