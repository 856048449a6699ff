"""Full mode as people edit: photos, a phone clip and music dropped on the timeline from a file
manager, the music trimmed by its end (undone and redone), a split at the play head, a reorder by
dragging, an effect and a transition dragged from their pages onto the clips, a title dragged onto
its track and typed anew on the player, a crop by a corner of the crop frame; then Save As, quit,
a start with the project on the command line and an export checked with ffprobe, our media
parser and our decoder."""

import os
import time

from session import (EXIT, MUSIC_TRACK, REDO, SAVE_AS, TITLE_TRACK, TOTAL_TIME, UNDO, VIDEO_SOUND_TRACK,
                     VIDEO_TRACK, Session, SessionFailure, check, check_movie, choose_full_mode, export_movie,
                     exported_movie, media, open_file_menu, open_menu, quit_and_reopen)

PHOTOS = ("photo_ffmpeg.jpg", "photo_magick_600x900.jpg")
CLIP = "phone_portrait.mp4"
MUSIC = "music_clicks.mp3"

# In the main window's own coordinates: the zoom control's finer step ("Zoom out" lowers the
# level, and lower levels show more detail), the pages' buttons and their first items, and the
# timeline. At the level eight steps down from the default, 100 pixels are 4 s and the clips
# begin at x 86.
FINER_ZOOM = (65, 703)
FINER_STEPS = 8
MS_PER_PIXEL = 40
TIMELINE_START = 86
TRANSITIONS_PAGE = (42, 139)
EFFECTS_PAGE = (43, 288)
FIRST_ITEM = (376, 120)
VIDEO_DROP = (150, 555)
MUSIC_DROP = (90, 665)
VIDEO_ROW = 602
TIMELINE_TOP = 470
TIMELINE_HEIGHT = 225
MUSIC_END = 20275
TRIMMED_MUSIC_END = 16000
RULER_ROW = 446
SPLIT = ["i"]

# Above the video track the timeline holds the overlay and title tracks, which a click into its
# scroll bar's groove above the handle brings into view; scrolled to the top, the title and
# video tracks show at these rows.
TITLES_PAGE = (43, 215)
SCROLL_TO_TOP = (1273, 480)
TITLE_ROW = 485
VIDEO_ROW_AT_TOP = 614
# The edit strip's buttons, then, on the player, the first text of the first title (its title
# line) and the title editor's "Apply".
CROP_BUTTON = (182, 414)
EDIT_BUTTON = (367, 414)
TITLE_TEXT = (1023, 213)
TITLE_APPLY = (1224, 93)
TITLE_TEXT_TYPED = "Harbour"
# The crop tool on a 4:3 photo: the photo fills 466 x 350 pixels of the player and the crop
# frame covers its middle, from a quarter to three quarters each way. Its lower right corner is
# dragged in, proportions kept, and "Apply" under the tool's panel ends the crop.
CROP_PICTURE = (466, 350)
CROP_CORNER = (1131, 290)
CROP_PULL = (-58, -44)
CROP_APPLY = (172, 355)


def x_of(milliseconds):
    return TIMELINE_START + milliseconds // MS_PER_PIXEL


def drag(session, window, start, end):
    """Drags with the left button inside the window, as a hand does: in small steps."""
    left, top, _, _ = session.geometry(window)
    session.xdotool("mousemove", left + start[0], top + start[1])
    session.xdotool("mousedown", 1)
    for step in range(1, 13):
        session.xdotool("mousemove", left + start[0] + (end[0] - start[0]) * step // 12,
                        top + start[1] + (end[1] - start[1]) * step // 12)
        time.sleep(0.05)
    time.sleep(0.3)
    session.xdotool("mouseup", 1)


def box_around(point):
    """A small box of the window's pixels around a point, to see it change."""
    return (point[0] - 8, point[1] - 8, 16, 16)


def retype(session, window, point, text):
    """Replaces the text of a box on the player as a person does: a click into it, a double
    click to edit, everything selected and typed over."""
    session.click(window, *point)
    session.xdotool("mousemove", "--window", window, *point, "click", "--repeat", 2, "--delay", 80, 1)
    session.key("ctrl+a")
    session.type(text)


def music_row(session, window):
    """Where the music clip shows on the timeline: the first green row under the video's end."""
    column = session.pixels(window, (x_of(12000), TIMELINE_TOP, 1, TIMELINE_HEIGHT))
    for offset in range(TIMELINE_HEIGHT):
        red, green, blue = column[3 * offset:3 * offset + 3]
        if green > red + 20 and green > blue + 20:
            return TIMELINE_TOP + offset + 4
    raise SessionFailure("no music clip on the timeline")


def changed(session, window, before, what):
    """Waits for the total time to read other than before; gives its new pixels."""
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) != before, what)
    return session.pixels(window, TOTAL_TIME)


with Session("full_edit") as session:
    project = os.path.join(session.home, "weekend.pelproj")

    program = session.start()
    window = session.wait_main_window(program)
    choose_full_mode(session, program)
    for _ in range(FINER_STEPS):
        session.click(window, *FINER_ZOOM)
    empty = session.pixels(window, TOTAL_TIME)
    check(session.drag_files([media(name) for name in PHOTOS + (CLIP,)], window, *VIDEO_DROP) == "copy",
          "the timeline refused the photos and the clip")
    with_clips = changed(session, window, empty, "the dropped photos and clip")
    check(session.drag_files([media(MUSIC)], window, *MUSIC_DROP) == "copy", "the timeline refused the music")
    with_music = changed(session, window, with_clips, "the dropped music")
    session.screenshot("dropped")

    # The music lies from 0.24 s to 20.275 s and sets the total time. Trim it at its end to 16 s;
    # undo and redo the trim.
    edited = with_music
    row = music_row(session, window)
    drag(session, window, (x_of(MUSIC_END) - 6, row), (x_of(TRIMMED_MUSIC_END) - 6, row))
    trimmed = changed(session, window, edited, "the trimmed music")
    session.screenshot("trimmed")
    open_menu(session, window, "e", UNDO)
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) == edited, "the undo of the trim")
    session.screenshot("trim-undone")
    open_menu(session, window, "e", REDO)
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) == trimmed, "the redo of the trim")

    # The trim may have scrolled the timeline: the video's row moved with the music's.
    video_row = VIDEO_ROW + music_row(session, window) - row

    # The photos lie from 0 to 4 s and 4 to 8 s, the clip from 8 to 9 s. Split the first photo
    # at 2 s, then drag the clip from the end to the start.
    session.click(window, x_of(1000), video_row)
    session.click(window, x_of(2000), RULER_ROW)
    open_menu(session, window, "e", SPLIT)
    session.screenshot("split")
    drag(session, window, (x_of(8500), video_row), (TIMELINE_START + 4, video_row))
    session.screenshot("reordered")

    # The clip, the halves of the first photo and the second photo now lie at 0, 1, 3 and 5 s:
    # an effect onto the second photo, a transition onto the cut before it.
    session.click(window, *EFFECTS_PAGE)
    drag(session, window, FIRST_ITEM, (x_of(7000), video_row))
    session.click(window, *TRANSITIONS_PAGE)
    drag(session, window, FIRST_ITEM, (x_of(5000), video_row))
    session.screenshot("effect-and-transition")

    # A title over the second photo; opened in the player, its first text selected and typed
    # anew, as a person does, then applied.
    session.click(window, *TITLES_PAGE)
    session.click(window, *SCROLL_TO_TOP)
    drag(session, window, FIRST_ITEM, (x_of(6000), TITLE_ROW))
    session.screenshot("title-dropped")
    session.click(window, x_of(7000), TITLE_ROW)
    edit_shown = session.pixels(window, box_around(TITLE_APPLY))
    session.click(window, *EDIT_BUTTON)
    session.wait_until(lambda: session.pixels(window, box_around(TITLE_APPLY)) != edit_shown, "the title editor")
    retype(session, window, TITLE_TEXT, TITLE_TEXT_TYPED)
    session.screenshot("title-typed")
    applied = session.pixels(window, box_around(TITLE_APPLY))
    session.click(window, *TITLE_APPLY)
    session.wait_until(lambda: session.pixels(window, box_around(TITLE_APPLY)) != applied, "the title editor to close")

    # The first half of the first photo cropped by the frame's corner.
    session.click(window, x_of(2000), VIDEO_ROW_AT_TOP)
    no_frame = session.pixels(window, box_around(CROP_CORNER))
    session.click(window, *CROP_BUTTON)
    session.wait_until(lambda: session.pixels(window, box_around(CROP_CORNER)) != no_frame, "the crop frame")
    drag(session, window, CROP_CORNER, (CROP_CORNER[0] + CROP_PULL[0], CROP_CORNER[1] + CROP_PULL[1]))
    session.screenshot("crop-frame-pulled")
    panel = session.pixels(window, box_around(CROP_APPLY))
    session.click(window, *CROP_APPLY)
    session.wait_until(lambda: session.pixels(window, box_around(CROP_APPLY)) != panel, "the crop panel to close")
    session.screenshot("cropped")

    open_file_menu(session, window, SAVE_AS)
    session.answer_dialog(program, "Save Project", project)
    session.wait_until(lambda: not session.title(window).endswith("*"), "the saved project's title")
    clips = session.read_project(project)
    video = [(clip["file"], clip["transition"], clip["effects"]) for clip in clips if clip["track"] == VIDEO_TRACK]
    check(video == [(CLIP, "0", "0"), (PHOTOS[0], "0", "1"), (PHOTOS[0], "1", "0"), (PHOTOS[1], "0", "1")],
          "the saved video track holds %s" % video)
    crops = [clip["crops"] for clip in clips if clip["track"] == VIDEO_TRACK]
    pulled = (0.25, 0.25, 0.75 + CROP_PULL[0] / CROP_PICTURE[0], 0.75 + CROP_PULL[1] / CROP_PICTURE[1])
    check(crops[0] == crops[2] == crops[3] == [] and len(crops[1]) == 1
          and all(abs(edge - wanted) < 0.02 for edge, wanted in zip(crops[1][0], pulled)),
          "the first photo's first half is not cropped to %s: %s" % (pulled, crops))
    titles = [clip["texts"] for clip in clips if clip["track"] == TITLE_TRACK]
    check(len(titles) == 1 and titles[0][:1] == [TITLE_TEXT_TYPED], "the saved title reads %s" % titles)
    sound = [(clip["file"], clip["start"]) for clip in clips if clip["track"] == VIDEO_SOUND_TRACK]
    check(sound == [(CLIP, 0)], "the clip's sound did not move with it: %s" % sound)
    music = [clip for clip in clips if clip["track"] == MUSIC_TRACK]
    check(len(music) == 1 and abs(music[0]["start"] + music[0]["duration"] - TRIMMED_MUSIC_END) <= 2 * MS_PER_PIXEL,
          "the music is not trimmed to %d ms: %s" % (TRIMMED_MUSIC_END, music))
    end = max(clip["start"] + clip["duration"] for clip in clips)

    program, window = quit_and_reopen(session, program, window, project)
    export_movie(session, program, window)
    check_movie(session, exported_movie(session, "weekend.mp4"), seconds=end / 1000)
    program.check_bounded("after the export", resident_mb=1024, threads=128, open_files=256)
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting the reopened project did not end the program with 0")
