"""Full mode: media added through File > Add Media File, undone and redone, Save As, quit, a start
with the project on the command line that opens it as saved, and an export to MP4 checked
with ffprobe, our media parser and our decoder."""

import os

from session import (EXIT, REDO, SAVE_AS, TOTAL_TIME, UNDO, VIDEO_SOUND_TRACK, VIDEO_TRACK, Session,
                     add_media, check_movie, choose_full_mode, check, export_movie, exported_movie, media,
                     open_file_menu, open_menu, project_clips, quit_and_reopen)

with Session("full_mode") as session:
    photo, clip = media("photo_ffmpeg.jpg"), media("phone_portrait.mp4")
    project = os.path.join(session.home, "holiday.pelproj")

    program = session.start()
    window = session.wait_main_window(program)
    choose_full_mode(session, program)
    session.screenshot("new-project")
    empty_total_time = session.pixels(window, TOTAL_TIME)
    add_media(session, program, window, photo, clip)
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) != empty_total_time, "the media's total time")
    session.screenshot("media-added")
    program.check_bounded("with two media", resident_mb=1024, threads=128, open_files=256)
    total_time = session.pixels(window, TOTAL_TIME)
    open_menu(session, window, "e", UNDO)
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) == empty_total_time, "the undo to empty the project")
    session.screenshot("undone")
    open_menu(session, window, "e", REDO)
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) == total_time, "the redo to bring the media back")

    open_file_menu(session, window, SAVE_AS)
    session.answer_dialog(program, "Save Project", project)
    session.wait_until(lambda: not session.title(window).endswith("*"), "the saved project's title")
    session.screenshot("saved")
    saved = project_clips(session, project)
    names = [os.path.basename(path) for path in (photo, clip)]
    check(saved == [(VIDEO_TRACK, names[0]), (VIDEO_TRACK, names[1]), (VIDEO_SOUND_TRACK, names[1])],
          "the saved project holds %s" % saved)

    program, window = quit_and_reopen(session, program, window, project)
    check(project_clips(session, project) == saved, "reopening changed the project")

    export_movie(session, program, window)
    check_movie(session, exported_movie(session, "holiday.mp4"), seconds=5)
    program.check_bounded("after the export", resident_mb=1024, threads=128, open_files=256)
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting the reopened project did not end the program with 0")
