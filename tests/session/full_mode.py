"""Full mode: media added through File > Add Media File, undone and redone, Save As, quit, a start
with the project on the command line that opens it as saved, and an export to MP4 checked
with ffprobe and our media parser."""

import os

from session import (EXIT, EXPORT, REDO, SAVE_AS, TOTAL_TIME, UNDO, VIDEO_SOUND_TRACK, VIDEO_TRACK, Session,
                     add_media, choose_full_mode, check, media, open_file_menu, open_menu, project_clips)

# The success box's check box "Open output folder".
OPEN_FOLDER = (21, 20)


def check_movie(session, path, seconds):
    probe = session.probe(path)
    kinds = {stream["codec_type"]: stream for stream in probe["streams"]}
    check(kinds.get("video", {}).get("codec_name") == "h264", "the movie has no H.264 video: %s" % probe)
    check(kinds.get("audio", {}).get("codec_name") == "aac", "the movie has no AAC sound: %s" % probe)
    duration = float(probe["format"]["duration"])
    check(abs(duration - seconds) < 0.5, "the movie lasts %.2f s, not %d s" % (duration, seconds))
    print("exported %s: %s %dx%d, %s, %.2f s" % (os.path.basename(path), kinds["video"]["codec_name"],
          kinds["video"]["width"], kinds["video"]["height"], kinds["audio"]["codec_name"], duration))
    parsed = session.parse_media(path)
    size = "%dx%d" % (kinds["video"]["width"], kinds["video"]["height"])
    check(parsed["video"] == [size] and len(parsed["audio"]) == 1, "our parser reads the movie as %s" % parsed)
    check(abs(parsed["length"] - duration * 1000) < 100, "our parser reads %d ms" % parsed["length"])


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
    saved_total_time = session.pixels(window, TOTAL_TIME)
    saved = project_clips(session, project)
    names = [os.path.basename(path) for path in (photo, clip)]
    check(saved == [(VIDEO_TRACK, names[0]), (VIDEO_TRACK, names[1]), (VIDEO_SOUND_TRACK, names[1])],
          "the saved project holds %s" % saved)

    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting a saved project did not end the program with 0")

    program = session.start(project)
    window = session.wait_main_window(program)
    session.wait_until(lambda: "holiday" in session.title(window), "the command line's project in the title")
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) == saved_total_time, "the project's total time")
    session.screenshot("reopened")
    check(project_clips(session, project) == saved, "reopening changed the project")

    open_file_menu(session, window, EXPORT)
    dialog = session.wait_window("^Export$", program.pid)
    session.wait_drawn(dialog)
    session.screenshot("export-dialog")
    session.key("Return")
    success = session.wait_window("^Success$", program.pid, seconds=120)
    session.wait_drawn(success)
    session.screenshot("exported")
    # The box offers to open the output folder in the file manager: not here.
    box = (OPEN_FOLDER[0] - 8, OPEN_FOLDER[1] - 8, 16, 16)
    checked = session.pixels(success, box)
    session.click(success, *OPEN_FOLDER)
    session.wait_until(lambda: session.pixels(success, box) != checked, "the check box to clear")
    session.key("Return")
    session.wait_until(lambda: success not in session.windows(".", program.pid), "the success box to close")
    session.wait_until(lambda: dialog not in session.windows(".", program.pid), "the export dialog to close")
    session.wait_drawn(window)
    session.screenshot("after-export")
    movie = os.path.join(session.home, "Videos", "Zanvel Library", "holiday.mp4")
    check_movie(session, movie, seconds=5)
    program.check_bounded("after the export", resident_mb=1024, threads=128, open_files=256)
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting the reopened project did not end the program with 0")
