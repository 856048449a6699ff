"""A voice-over: a PulseAudio server of the session's own with a null microphone, the voice-over
page opened from the edit toolbar, a recording started, run for a few seconds over the timeline
and stopped; the recorded clip joins the timeline, and the saved project holds it with a
duration as long as the recording ran."""

import contextlib
import os
import subprocess
import time

from session import (EXIT, MUSIC_TRACK, SAVE, SAVE_AS, VIDEO_TRACK, Session, add_media, check, choose_full_mode,
                     media, open_file_menu)

# In the main window's own coordinates: the edit toolbar's voice-over button and the page's
# "Start Recording", which stops the recording on the next press.
VOICE_OVER = (330, 414)
RECORD = (189, 265)
AWAY = (600, 300)
# How long "Stop recording" is shown: the countdown of 3 s, then the sound.
RECORDING_SECONDS = 6
COUNTDOWN_SECONDS = 3
PULSE_MODULES = ("module-native-protocol-unix", "module-null-sink sink_name=speakers",
                 "module-null-source source_name=microphone")


@contextlib.contextmanager
def sound_server(session):
    """A PulseAudio server in the session's runtime folder, with a null speaker and microphone."""
    env = dict(session.env)
    env.pop("SDL_AUDIODRIVER", None)
    log = open(os.path.join(session.folder, "pulseaudio.log"), "w")
    server = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes"] +
                              ["--load=" + module for module in PULSE_MODULES],
                              env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    log.close()
    try:
        session.wait_until(lambda: subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode == 0,
                           "the sound server to start")
        yield
    finally:
        server.terminate()
        with contextlib.suppress(subprocess.TimeoutExpired):
            server.wait(timeout=5)
        if server.poll() is None:
            server.kill()


with Session("voice_over") as session, sound_server(session):
    project = os.path.join(session.home, "narrated.pelproj")
    program = session.start()
    window = session.wait_main_window(program)
    choose_full_mode(session, program)
    add_media(session, program, window, media("photo_ffmpeg.jpg"))
    session.click(window, *VOICE_OVER)
    session.wait_drawn(window)
    session.screenshot("voice-over-page")
    # The button's picture and text, inside its frame: where focus shows is left out.
    button = (RECORD[0] - 56, RECORD[1] - 7, 112, 14)

    def press_record():
        # Then away from the button, so that its look is not the pointer's hover.
        session.click(window, *RECORD)
        session.xdotool("mousemove", "--window", window, *AWAY)

    session.xdotool("mousemove", "--window", window, *AWAY)
    idle = session.pixels(window, button)
    press_record()
    session.wait_until(lambda: session.pixels(window, button) != idle, "the recording to start")
    started = time.monotonic()
    time.sleep(RECORDING_SECONDS)
    session.screenshot("recording")
    press_record()
    pressed = time.monotonic() - started
    session.wait_until(lambda: session.pixels(window, button) == idle, "the recording to stop", seconds=30)
    session.screenshot("recorded")

    open_file_menu(session, window, SAVE_AS)
    session.answer_dialog(program, "Save Project", project)
    session.wait_until(lambda: not session.title(window).endswith("*"), "the saved project's title")

    def recordings():
        # The recorded file joins the timeline once it is opened: if that came after the save,
        # the project shows the change and is saved again.
        if session.title(window).endswith("*"):
            open_file_menu(session, window, SAVE)
            session.wait_until(lambda: not session.title(window).endswith("*"), "the project saved again")
        return [clip for clip in session.read_project(project) if clip["file"].startswith("Rec-")]
    voices = session.wait_until(recordings, "the recording in the saved project", seconds=20)
    check(len(voices) == 1, "the saved project holds the recordings %s" % voices)
    duration = voices[0]["duration"] / 1000
    print("recorded %s: %.2f s on track %d, stopped %.2f s after the start" % (
        voices[0]["file"], duration, voices[0]["track"], pressed))
    check(voices[0]["track"] not in (VIDEO_TRACK, MUSIC_TRACK),
          "beside the photo the recording lies on track %d, not with the linked sound" % voices[0]["track"])
    sound = pressed - COUNTDOWN_SECONDS
    check(sound - 1.5 <= duration <= sound + 0.5, "the recording lasts %.2f s of about %.2f s" % (duration, sound))
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting after the voice-over did not end the program with 0")
