"""Easy mode: the start dialog's easy-mode button, ten photos of mixed sizes and orientations
through the wizard's "+File", an MP3 through "+ Audio" with the slides adjusted to its beats,
Finish, then Save As and an export to MP4 checked with ffprobe, our media parser and our
decoder. The saved project shows the slides cut on the beats of the music."""

import os

from session import (EXIT, MUSIC_TRACK, SAVE_AS, START_DIALOG, TOTAL_TIME, VIDEO_TRACK, Session, check, check_movie,
                     export_movie, exported_movie, media, open_file_menu)

# Photos as cameras, phones and photo tools leave them: upright and EXIF-turned JPEGs from
# libjpeg, FFmpeg and ImageMagick in landscape, portrait and panorama shapes, one of 4000x3000
# with a thumbnail-free turn, one with an EXIF thumbnail, and a PNG.
PHOTOS = ("photo_ffmpeg.jpg", "photo_cjpeg.jpg", "photo_orientation_3.jpg", "photo_orientation_6.jpg",
          "photo_orientation_8.jpg", "photo_thumbnail.jpg", "photo_large_orientation_6.jpg",
          "photo_magick_600x900.jpg", "photo_magick_1600x500.jpg", "colour_yellow.png")
# Clicks every 500 ms for 20 s: a detected beat lies on a multiple of 500 ms of the music. The
# music repeats under ten slides, and the beat filter fills long gaps with beats of its own, so
# only most cuts are on a click; none is closer to the next than the shortest slide (2 s).
MUSIC = "music_clicks.mp3"
BEAT_MS = 500
BEAT_TOLERANCE_MS = 60
SHORTEST_SLIDE_MS = 2000

# The start dialog's "Create slideshow in easy mode" in the dialog's own coordinates, and the
# wizard's controls in the wizard's.
EASY_MODE = (192, 152)
WIZARD = r"^Slideshow master$"
ADD_PHOTOS = (721, 35)
MUSIC_STEP = (41, 185)
ADD_MUSIC = (806, 35)
BEATS_YES = (140, 299)
FINISH = (814, 450)
# The "Files added:" count and the beat question's "Yes" button.
FILES_ADDED = (180, 454, 60, 16)
YES_BUTTON = (100, 285, 80, 28)


def settled(session, window, box, seconds=1.0):
    """Waits until the box of the window has shown the same pixels for the seconds."""
    last = [None, 0]

    def unchanged():
        pixels = session.pixels(window, box)
        if pixels != last[0]:
            last[:] = [pixels, 0]
        else:
            last[1] += 1
        return last[1] * 0.1 >= seconds
    session.wait_until(unchanged, "the window to settle")


def on_beat(milliseconds):
    """Whether a time of the first pass of the music lies on a click."""
    distance = milliseconds % BEAT_MS
    return min(distance, BEAT_MS - distance) <= BEAT_TOLERANCE_MS


with Session("easy_mode") as session:
    project = os.path.join(session.home, "party.pelproj")

    program = session.start()
    window = session.wait_main_window(program)
    dialog = session.wait_window(START_DIALOG, program.pid)
    session.wait_drawn(dialog)
    session.click(dialog, *EASY_MODE)
    wizard = session.wait_window(WIZARD, program.pid)
    session.wait_drawn(wizard)
    session.screenshot("wizard")
    no_files = session.pixels(wizard, FILES_ADDED)

    session.click(wizard, *ADD_PHOTOS)
    session.answer_dialog(program, "Open Image Files", " ".join('"%s"' % media(name) for name in PHOTOS))
    session.wait_until(lambda: session.pixels(wizard, FILES_ADDED) != no_files, "the photos to be counted")
    settled(session, wizard, FILES_ADDED)
    session.screenshot("photos-added")

    session.click(wizard, *MUSIC_STEP)
    session.wait_drawn(wizard)
    no_music = session.pixels(wizard, YES_BUTTON)
    session.click(wizard, *ADD_MUSIC)
    session.answer_dialog(program, "Open Audio Files", '"%s"' % media(MUSIC))
    # The first music turns the beat question on with "Yes" checked.
    session.wait_until(lambda: session.pixels(wizard, YES_BUTTON) != no_music, "the beat question to open")
    session.screenshot("music-added")

    session.click(wizard, *FINISH)
    session.wait_until(lambda: session.title(window).endswith("*"), "the slideshow to fill the timeline", seconds=120)
    settled(session, wizard, (0, 0, 862, 484))
    session.screenshot("slideshow-created")

    def closed():
        # The button reads "OK" once the build is over; a press before that is not taken.
        if wizard in session.windows(WIZARD, program.pid):
            session.click(wizard, *FINISH)
            return False
        return True
    session.wait_until(closed, "the wizard to close")
    session.wait_drawn(window)
    session.screenshot("editor")

    open_file_menu(session, window, SAVE_AS)
    session.answer_dialog(program, "Save Project", project)
    session.wait_until(lambda: not session.title(window).endswith("*"), "the saved project's title")
    clips = session.read_project(project)
    slides = [clip for clip in clips if clip["track"] == VIDEO_TRACK]
    music = [clip for clip in clips if clip["track"] == MUSIC_TRACK]
    check(sorted(clip["file"] for clip in slides) == sorted(PHOTOS), "the slides are %s" % slides)
    check(music and all(clip["file"] == MUSIC for clip in music), "the music is %s" % music)
    starts = [clip["start"] for clip in slides]
    on_clicks = [start for start in starts if on_beat(start)]
    check(starts[0] == 0 and len(on_clicks) * 2 > len(starts), "the slides start at %s, off the beats" % starts)
    check(all(later - earlier >= SHORTEST_SLIDE_MS for earlier, later in zip(starts, starts[1:])),
          "slides shorter than the shortest slide: %s" % starts)
    end = max(clip["start"] + clip["duration"] for clip in clips)
    check(max(clip["start"] + clip["duration"] for clip in music) == end, "the music does not end with the slides")

    export_movie(session, program, window)
    decoded = check_movie(session, exported_movie(session, "party.mp4"), seconds=end / 1000)
    # The first slide's photo: blue with a red quarter, between black bars.
    red, green, blue = decoded["first"]
    check(red > 25 and blue > 90 and green < 40, "the movie begins with the colour %s" % (decoded["first"],))
    program.check_bounded("after the export", resident_mb=1024, threads=128, open_files=256)
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting the saved slideshow did not end the program with 0")
