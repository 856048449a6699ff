"""Long use: an hour of editing at speed (copy, paste, split, delete, undo and redo, playback and
the transitions' previews) with the program's memory, threads and open files sampled every 10 s.
The memory must be flat after the first minutes, threads and open files bounded, and the project
saved at the end must read back.

PELORIN_SESSION_MINUTES shortens the run (60 by default); the windows the memory is compared over
shrink with it."""

import os
import threading
import time

from session import (EXIT, SAVE_AS, TOTAL_TIME, Session, SessionFailure, add_media, check, choose_full_mode, media,
                     open_file_menu, project_clips)

MINUTES = float(os.environ.get("PELORIN_SESSION_MINUTES", "60"))
SAMPLE_SECONDS = 10

# Places in the main window's own coordinates (see the screenshots).
ZOOM_OUT = (66, 703)  # the button left of the scale: a smaller interval, wider clips
RULER_Y = 447
VIDEO_TAPE_Y = 600
TRANSITIONS_PAGE = (43, 138)
MEDIA_PAGE = (43, 65)
# More steps than a round makes: undoing this many takes the project back past the media's add.
UNDO_ALL = 8


class Sampler(threading.Thread):
    """Reads the program's memory, threads and open files every SAMPLE_SECONDS."""

    def __init__(self, program, path):
        super().__init__(daemon=True)
        self.program = program
        self.path = path
        self.samples = []  # (seconds since start, resident KiB, threads, open files)
        self.stopped = threading.Event()
        self.began = time.monotonic()

    def run(self):
        with open(self.path, "w") as log:
            log.write("seconds,resident_kib,threads,open_files\n")
            while not self.stopped.wait(SAMPLE_SECONDS):
                if not self.program.alive():
                    return
                sample = (time.monotonic() - self.began, self.program.resident_kb(), self.program.threads(),
                          self.program.open_files())
                self.samples.append(sample)
                log.write("%.0f,%d,%d,%d\n" % sample)
                log.flush()

    def mean_resident(self, begin_minute, end_minute):
        chosen = [s[1] for s in self.samples if begin_minute * 60 <= s[0] < end_minute * 60]
        if not chosen:
            raise SessionFailure("no memory samples between minutes %g and %g" % (begin_minute, end_minute))
        return sum(chosen) / len(chosen)


def edit_round(session, window, round_number):
    """One round of edits that leaves the project as it found it, whichever of its edits found
    something to act on: it ends by undoing every step, the media's add included, and redoing
    that one. So what the program holds must not grow with the rounds."""
    x = 95 + (round_number * 37) % 200
    session.click(window, x, VIDEO_TAPE_Y)          # select the clip under the pointer
    session.key("ctrl+c")
    session.click(window, x + 60, RULER_Y)          # the play head further on
    session.key("ctrl+v")                           # a copy at the play head
    session.key("ctrl+b")                           # split what lies under the play head
    session.click(window, x, VIDEO_TAPE_Y)
    session.key("Delete")                           # delete the selected clip
    session.key("ctrl+z")
    time.sleep(0.1)
    session.key("ctrl+shift+z")
    if round_number % 5 == 0:
        session.key("space")                        # play a little, then stop
        time.sleep(1.0)
        session.key("space")
    if round_number % 25 == 0:
        session.click(window, *TRANSITIONS_PAGE)    # the transitions' previews play
        time.sleep(1.5)
        session.click(window, *MEDIA_PAGE)
    session.key(*(["ctrl+z"] * UNDO_ALL))
    # Redo answers once the window has seen that there is something to redo: keys faster than
    # that (no person's) would find it off, and the next paste would end the redo for good.
    time.sleep(0.3)
    session.key("ctrl+shift+z")


with Session("long_editing") as session:
    project = os.path.join(session.home, "long.pelproj")
    program = session.start()
    window = session.wait_main_window(program)
    choose_full_mode(session, program)
    empty_total_time = session.pixels(window, TOTAL_TIME)
    add_media(session, program, window, media("photo_ffmpeg.jpg"), media("phone_portrait.mp4"),
              media("photo_magick_800x600.jpg"), media("six_seconds.mp4"), media("music_clicks.mp3"))
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) != empty_total_time, "the media's total time")
    for _ in range(6):
        session.click(window, *ZOOM_OUT)
    session.screenshot("media-added")
    total_time = session.pixels(window, TOTAL_TIME)

    sampler = Sampler(program, os.path.join(session.folder, "samples.csv"))
    sampler.start()
    deadline = time.monotonic() + MINUTES * 60
    rounds = 0
    next_shot = time.monotonic() + 600
    while time.monotonic() < deadline:
        check(program.alive(), "the program ended during the editing, after %d rounds" % rounds)
        edit_round(session, window, rounds)
        rounds += 1
        if rounds % 20 == 0:
            session.wait_until(lambda: session.pixels(window, TOTAL_TIME) == total_time,
                               "round %d to leave the project as it was" % rounds, seconds=10)
        if time.monotonic() >= next_shot:
            session.screenshot("round-%d" % rounds)
            next_shot += 600
    sampler.stopped.set()
    sampler.join()
    session.screenshot("after-%d-rounds" % rounds)
    print("%d rounds of edits (%d key strokes and clicks) in %.0f minutes" % (rounds, rounds * 17, MINUTES))

    # Memory: the last tenth of the run (at most its last 10 minutes) against minutes 5 to 15 of an
    # hour, both scaled with a shorter run.
    scale = MINUTES / 60
    early = sampler.mean_resident(5 * scale, 15 * scale)
    late = sampler.mean_resident(MINUTES - 10 * scale, MINUTES)
    threads = [s[2] for s in sampler.samples]
    files = [s[3] for s in sampler.samples]
    print("resident memory: %.0f MiB in minutes %.1f to %.1f, %.0f MiB in the last %.1f minutes (%+.1f %%)"
          % (early / 1024, 5 * scale, 15 * scale, late / 1024, 10 * scale, (late / early - 1) * 100))
    print("threads %d to %d, open files %d to %d" % (min(threads), max(threads), min(files), max(files)))
    check(late <= early * 1.10, "the memory grew by more than 10 %% over the session")
    check(max(threads) <= min(threads) + 16, "the threads grew from %d to %d" % (min(threads), max(threads)))
    check(max(files) <= min(files) + 32, "the open files grew from %d to %d" % (min(files), max(files)))

    check(session.pixels(window, TOTAL_TIME) == total_time, "the balanced edits changed the project's length")
    open_file_menu(session, window, SAVE_AS)
    session.answer_dialog(program, "Save Project", project)
    session.wait_until(lambda: not session.title(window).endswith("*"), "the saved project's title")
    check(len(project_clips(session, project)) >= 5, "the saved project lost its clips")
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting after the long session did not end the program with 0")
