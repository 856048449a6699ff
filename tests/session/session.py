"""Scripted user sessions on the installed program.

A Session starts a virtual X screen with a small window manager, runs the installed program
there with a fresh HOME and XDG folders, drives it from outside with xdotool only and judges it
from outside: screenshots, the saved project read by our project reader, exported files read by
ffprobe, the exit code, memory and threads of the process. Every screenshot goes into the
session's folder in the build tree; a failing step leaves the screenshot of that moment.

The CTest entry passes the folders through the environment (see CMakeLists.txt).
"""

import contextlib
import json
import os
import re
import shutil
import subprocess
import sys
import time

from accessible import AccessibilityBus

PREFIX = os.environ["PELORIN_SESSION_PREFIX"]
OUTPUT = os.environ["PELORIN_SESSION_OUTPUT"]
DRAG = os.environ["PELORIN_SESSION_DRAG"]
PROJECT_READER = os.environ["PELORIN_SESSION_PROJECT"]
MEDIA_PARSER = os.environ["PELORIN_SESSION_MEDIA"]
MEDIA = os.environ["PELORIN_TEST_MEDIA"]
# How many times its own memory a sanitizer build of the program holds.
MEMORY_SCALE = int(os.environ.get("PELORIN_SESSION_MEMORY_SCALE", "1"))

SCREEN = "1280x800x24"
# The main window's title: the program's name, then the project's.
MAIN_WINDOW = r"^Pelorin - "
# Track types as the project reader prints them.
VIDEO_TRACK = 16
VIDEO_SOUND_TRACK = 48
TITLE_TRACK = 80
MUSIC_TRACK = 96
# Screenshots and window searches never wait forever; a session's own limit is CTest's.
WAIT_SECONDS = 60


# Items of the File and Edit menus as the keyboard reaches them: by their mnemonics, which hold
# whichever items are disabled at the time; "Save Project As" has none and is two up from the top.
ADD_MEDIA = ["a"]
EXPORT = ["m"]
SAVE = ["s"]
SAVE_AS = ["Up", "Up", "Return"]
EXIT = ["x"]
UNDO = ["u"]
REDO = ["r"]
# Where the main window shows the project's total time.
TOTAL_TIME = (580, 725, 220, 22)


class SessionFailure(AssertionError):
    pass


def _run(argv, env, check=True, timeout=WAIT_SECONDS):
    done = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout)
    if check and done.returncode != 0:
        raise SessionFailure("%s failed (%d): %s" % (" ".join(argv), done.returncode, done.stderr.strip()))
    return done.stdout


def media(name):
    path = os.path.join(MEDIA, name)
    if not os.path.isfile(path):
        raise SessionFailure("test medium missing: " + path)
    return path


class Program:
    """One run of the installed program."""

    def __init__(self, session, args):
        self.session = session
        log = open(os.path.join(session.folder, "program-%d.log" % session.next_number()), "w")
        self.process = subprocess.Popen([os.path.join(PREFIX, "bin", "Pelorin")] + list(args),
                                        env=session.env, stdout=log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)
        log.close()

    @property
    def pid(self):
        return self.process.pid

    def alive(self):
        return self.process.poll() is None

    def wait_exit(self, seconds=WAIT_SECONDS):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            raise SessionFailure("the program did not exit within %d s" % seconds)

    def kill(self):
        if self.alive():
            self.process.kill()
            self.process.wait()

    def status(self, field):
        with open("/proc/%d/status" % self.pid) as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise SessionFailure("no %s in the program's status" % field)

    def resident_kb(self):
        return self.status("VmRSS")

    def threads(self):
        return self.status("Threads")

    def open_files(self):
        return len(os.listdir("/proc/%d/fd" % self.pid))

    def check_bounded(self, label, resident_mb, threads, open_files):
        """Prints the process's memory, threads and open files and checks each against its bound."""
        figures = (self.resident_kb() // 1024, self.threads(), self.open_files())
        print("%s: %d MiB resident, %d threads, %d open files" % ((label,) + figures))
        resident_mb *= MEMORY_SCALE
        for figure, bound, what in zip(figures, (resident_mb, threads, open_files), ("MiB", "threads", "open files")):
            if figure > bound:
                raise SessionFailure("%s: %d %s, more than %d" % (label, figure, what, bound))


class Session:
    """A virtual screen with a window manager and a fresh HOME, for one scripted session;
    accessible, also the buses through which the programs show their controls (self.bus)."""

    def __init__(self, name, accessible=False):
        self.name = name
        self.accessible = accessible
        self.bus = None
        self.folder = os.path.join(OUTPUT, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        self.home = os.path.join(self.folder, "home")
        self.runtime = os.path.join(self.folder, "runtime")
        # The temp folder holds the local bus's socket: other programs of the machine stay off it.
        self.temp = os.path.join(self.folder, "tmp")
        for folder in (self.home, self.runtime, self.temp):
            os.makedirs(folder)
        os.chmod(self.runtime, 0o700)
        self.counter = 0
        self.began = time.monotonic()
        self.shots = []
        self.programs = []
        self.server = None
        self.manager = None
        self.env = None

    def next_number(self):
        self.counter += 1
        return self.counter

    def __enter__(self):
        read, write = os.pipe()
        # By default the server resets whenever its last client leaves, and refuses the
        # connections made meanwhile: a look at the screen before the window manager has
        # connected would then make the window manager fail to open the display.
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN,
                                        "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display:
            number = display.readline().strip()
        if not number:
            raise SessionFailure("Xvfb did not start")
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": ":" + number,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": self.runtime,
            "TMPDIR": self.temp,
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
            "SDL_AUDIODRIVER": "dummy",
            "LIBGL_ALWAYS_SOFTWARE": "1",
            # A sanitizer build's program and tools keep their records to the end.
            "ASAN_OPTIONS": "detect_leaks=0",
        }
        # Where a thread sanitizer run keeps its reports, when it names a place.
        if "TSAN_OPTIONS" in os.environ:
            self.env["TSAN_OPTIONS"] = os.environ["TSAN_OPTIONS"]
        with open(os.path.join(self.folder, "window-manager.log"), "w") as log:
            self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=log,
                                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.wait_until(self.manager_started, "the window manager to start")
        if self.accessible:
            self.bus = AccessibilityBus(self.env, self.folder, self.wait_until).__enter__()
            self.env.update(self.bus.program_env())
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None and not isinstance(value, KeyboardInterrupt):
            with contextlib.suppress(Exception):
                path = self.screenshot("failed")
                print("session %s failed; screenshot of that moment: %s" % (self.name, path), file=sys.stderr)
        for program in self.programs:
            program.kill()
        if self.bus is not None:
            self.bus.__exit__(None, None, None)
        for process in (self.manager, self.server):
            if process is not None and process.poll() is None:
                process.terminate()
                with contextlib.suppress(subprocess.TimeoutExpired):
                    process.wait(timeout=5)
                if process.poll() is None:
                    process.kill()
        print("screenshots of session %s:" % self.name)
        for shot in self.shots:
            print("  " + shot)
        return False

    # The program.

    def start(self, *args):
        program = Program(self, args)
        self.programs.append(program)
        return program

    # Looking and waiting.

    def wait_until(self, condition, what, seconds=WAIT_SECONDS):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            result = condition()
            if result:
                return result
            time.sleep(0.1)
        raise SessionFailure("timed out waiting for " + what)

    def manager_started(self):
        if self.manager.poll() is not None:
            with open(os.path.join(self.folder, "window-manager.log")) as log:
                raise SessionFailure("the window manager ended (%d): %s" % (self.manager.returncode, log.read()))
        return "_NET_SUPPORTING_WM_CHECK" in self.xprop_root()

    def xprop_root(self):
        return _run(["xprop", "-root"], self.env, check=False)

    def windows(self, title_pattern, pid=None):
        argv = ["xdotool", "search", "--all", "--onlyvisible"]
        if pid is not None:
            argv += ["--pid", str(pid)]
        argv += ["--name", title_pattern]
        output = _run(argv, self.env, check=False)
        return [int(line) for line in output.split()]

    def wait_window(self, title_pattern, pid=None, seconds=WAIT_SECONDS):
        found = self.wait_until(lambda: self.windows(title_pattern, pid),
                                "a window titled /%s/" % title_pattern, seconds)
        return found[0]

    def wait_drawn(self, window, seconds=WAIT_SECONDS):
        """Waits until the window shows more than one plain colour: a mapped window is black
        until its first paint."""
        def drawn():
            output = _run(["import", "-window", str(window), "-colorspace", "Gray", "-format",
                           "%[fx:standard_deviation]", "info:"], self.env, check=False)
            try:
                return float(output.strip() or 0) > 0.02
            except ValueError:
                return False
        self.wait_until(drawn, "window %d to be drawn" % window, seconds)

    def wait_main_window(self, program, seconds=WAIT_SECONDS):
        """The program's main window, once drawn."""
        window = self.wait_window(MAIN_WINDOW, program.pid, seconds)
        self.wait_drawn(window, seconds)
        return window

    def title(self, window):
        return _run(["xdotool", "getwindowname", str(window)], self.env).strip()

    def geometry(self, window):
        """The window's left, top, width and height on the screen, without its frame."""
        output = _run(["xwininfo", "-id", str(window)], self.env)
        def value(label):
            return int(re.search(label + r":\s+(-?\d+)", output).group(1))
        return value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")

    def screenshot(self, label):
        path = os.path.join(self.folder, "%02d-%s.png" % (self.next_number(), re.sub(r"[^\w-]", "_", label)))
        _run(["import", "-window", "root", path], self.env)
        self.shots.append("%s (%.1f s)" % (path, time.monotonic() - self.began))
        return path

    def pixels(self, window, box):
        """The pixels of a box (left, top, width, height) in the window's coordinates: red, green
        and blue bytes, row by row."""
        left, top, _, _ = self.geometry(window)
        x, y, width, height = box
        crop = "%dx%d+%d+%d" % (width, height, left + x, top + y)
        done = subprocess.run(["import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "rgb:-"],
                              env=self.env, capture_output=True, timeout=WAIT_SECONDS)
        if done.returncode != 0:
            raise SessionFailure("import failed: " + done.stderr.decode(errors="replace"))
        return done.stdout

    # Input, through xdotool only.

    def xdotool(self, *args):
        _run(["xdotool"] + [str(arg) for arg in args], self.env)

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", window)

    def visible_windows(self):
        """The ids of every window shown on the session's screen, menus and tool tips included."""
        return set(_run(["xdotool", "search", "--onlyvisible", "--name", ""], self.env, check=False).split())

    def click(self, window, x, y, button=1):
        """Clicks at a point given in the window's own coordinates."""
        self.xdotool("mousemove", "--window", window, x, y, "click", button)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", 20, text)

    def answer_dialog(self, program, title, text):
        """Types the text into the program's dialog of that title (a file name, say) and
        accepts it; waits for the dialog to go."""
        dialog = self.wait_window("^%s$" % re.escape(title), program.pid)
        self.activate(dialog)
        self.wait_drawn(dialog)
        self.type(text)
        self.screenshot(title.lower().replace(" ", "-"))
        self.key("Return")
        self.wait_until(lambda: dialog not in self.windows(".", program.pid), "the dialog %r to close" % title)

    def drag_files(self, paths, window, x, y):
        """Drags the files from a file manager's window onto the point of the window; gives the
        action the target took once the target has read the dropped files."""
        source = subprocess.Popen([DRAG] + list(paths), env=self.env, stdout=subprocess.PIPE, text=True)
        try:
            helper = self.wait_window("^pelorin-session-drag$", source.pid)
            self.xdotool("mousemove", "--window", helper, 80, 40)
            self.xdotool("mousedown", 1)
            left, top, _, _ = self.geometry(window)
            for step in range(1, 11):
                self.xdotool("mousemove", 80 + (left + x - 80) * step // 10, 40 + (top + y - 40) * step // 10)
                time.sleep(0.05)
            time.sleep(0.3)
            self.xdotool("mouseup", 1)
            action, _ = source.communicate(timeout=WAIT_SECONDS)
            return action.strip()
        finally:
            if source.poll() is None:
                source.kill()
                source.wait()

    # Judging what the program left.

    def read_project(self, path):
        """The saved project as our project reader reads it: a list of clip records, each with
        the texts of its title ("texts") and the edges of its crops ("crops")."""
        output = _run([PROJECT_READER, path], self.env)
        lines = output.splitlines()
        count = int(lines[0].split()[1])
        clips = []
        for line in lines[1:]:
            kind, rest = line.split(" ", 1)
            if kind == "text":
                clips[-1]["texts"].append(rest)
                continue
            if kind == "crop":
                clips[-1]["crops"].append(tuple(float(edge) for edge in rest.split()))
                continue
            fields = rest.split(" ", 6)
            record = {"track": int(fields[0]), "start": int(fields[1]), "duration": int(fields[2]),
                      "position": int(fields[3]), "texts": [], "crops": []}
            for field in fields[4:]:
                name, value = field.split("=", 1)
                record[name] = value
            clips.append(record)
        if count != len(clips):
            raise SessionFailure("the project reader listed %d of %d clips" % (len(clips), count))
        return clips

    def parse_media(self, path, decode=False):
        """What our media parser finds in a media file: its length in ms, its video tracks'
        sizes and its sound tracks' sample rates; decoded, also the number of video frames our
        decoder reads, where they end (ms) and the mean colour of the first one."""
        lines = _run([MEDIA_PARSER, path] + (["--decode"] if decode else []), self.env).splitlines()
        found = {"length": int(lines[0].split()[1]), "video": [], "audio": []}
        for line in lines[1:]:
            kind, values = line.split(" ", 1)
            if kind == "decoded":
                found["frames"], found["end"] = (int(value) for value in values.split())
            elif kind == "first":
                found["first"] = tuple(int(value) for value in values.split())
            else:
                found[kind].append(values)
        return found

    def probe(self, path):
        """What ffprobe finds in a media file: its format and streams."""
        output = _run(["ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "json", path], self.env)
        return json.loads(output)


# The start dialog of a start without a project, and its "Create project in full mode" in the
# dialog's own coordinates.
START_DIALOG = r"^New project$"
FULL_MODE = (503, 152)


def choose_full_mode(session, program):
    """Answers the start dialog with a new project in full mode."""
    dialog = session.wait_window(START_DIALOG, program.pid)
    session.wait_drawn(dialog)
    session.screenshot("start-dialog")
    session.click(dialog, *FULL_MODE)
    session.wait_until(lambda: not session.windows(START_DIALOG, program.pid), "the start dialog to close")


# Where the menu bar shows each menu's title, in the window's own coordinates.
MENU_TITLES = {"f": (31, 12), "e": (86, 12)}


def open_menu(session, window, menu, keys):
    """Opens a menu of the window by a click on its title and picks the item with the keys."""
    shown = session.visible_windows()

    def opened():
        # As a person does: if the window was busy and the menu did not open, click again.
        session.activate(window)
        session.click(window, *MENU_TITLES[menu])
        try:
            return session.wait_until(lambda: session.visible_windows() - shown, "the menu", seconds=2)
        except SessionFailure:
            return None

    session.wait_until(opened, "the menu to open")
    session.key(*keys)


def open_file_menu(session, window, keys):
    open_menu(session, window, "f", keys)


def add_media(session, program, window, *paths):
    """File > Add Media File with the files, waiting for the project to show the change."""
    open_file_menu(session, window, ADD_MEDIA)
    session.answer_dialog(program, "Open Media Files", " ".join('"%s"' % path for path in paths))
    session.wait_until(lambda: session.title(window).endswith("*"), "the project to show unsaved changes")


def project_clips(session, path):
    """The saved project's clips as (track type, file name), by track and start."""
    return [(clip["track"], clip["file"]) for clip in session.read_project(path)]


def check(condition, message):
    if not condition:
        raise SessionFailure(message)


def check_movie(session, path, seconds):
    """Checks an exported movie as ffprobe, our media parser and our decoder read it: H.264
    video and AAC sound lasting the seconds, every frame decoded to the end. Gives what our
    decoder read (see Session.parse_media)."""
    probe = session.probe(path)
    kinds = {stream["codec_type"]: stream for stream in probe["streams"]}
    check(kinds.get("video", {}).get("codec_name") == "h264", "the movie has no H.264 video: %s" % probe)
    check(kinds.get("audio", {}).get("codec_name") == "aac", "the movie has no AAC sound: %s" % probe)
    duration = float(probe["format"]["duration"])
    check(abs(duration - seconds) < 0.5, "the movie lasts %.2f s, not %.2f s" % (duration, seconds))
    video = kinds["video"]
    print("exported %s: %s %dx%d %s fps, %s, %.2f s, %d bytes" % (
        os.path.basename(path), video["codec_name"], video["width"], video["height"], video["r_frame_rate"],
        kinds["audio"]["codec_name"], duration, int(probe["format"]["size"])))
    decoded = session.parse_media(path, decode=True)
    size = "%dx%d" % (video["width"], video["height"])
    check(decoded["video"] == [size] and len(decoded["audio"]) == 1, "our parser reads the movie as %s" % decoded)
    check(abs(decoded["length"] - duration * 1000) < 100, "our parser reads %d ms" % decoded["length"])
    numerator, denominator = (int(part) for part in video["r_frame_rate"].split("/"))
    frames = float(video["duration"]) * numerator / denominator
    check(abs(decoded["frames"] - frames) <= 2 and abs(decoded["end"] - float(video["duration"]) * 1000) < 100,
          "our decoder read %d frames to %d ms of %.0f frames" % (decoded["frames"], decoded["end"], frames))
    return decoded


# The success box's check box "Open output folder".
OPEN_FOLDER = (21, 20)


def export_movie(session, program, window):
    """File > Export with the export dialog's defaults (MP4 into the videos folder), leaving the
    output folder closed when the success box offers to open it."""
    open_file_menu(session, window, EXPORT)
    dialog = session.wait_window("^Export$", program.pid)
    session.wait_drawn(dialog)
    session.screenshot("export-dialog")
    session.key("Return")
    success = session.wait_window("^Success$", program.pid, seconds=180)
    session.wait_drawn(success)
    session.screenshot("exported")
    box = (OPEN_FOLDER[0] - 8, OPEN_FOLDER[1] - 8, 16, 16)
    checked = session.pixels(success, box)
    session.click(success, *OPEN_FOLDER)
    session.wait_until(lambda: session.pixels(success, box) != checked, "the check box to clear")
    session.key("Return")
    session.wait_until(lambda: success not in session.windows(".", program.pid), "the success box to close")
    session.wait_until(lambda: dialog not in session.windows(".", program.pid), "the export dialog to close")
    session.wait_drawn(window)
    session.screenshot("after-export")


def exported_movie(session, name):
    """Where the export dialog puts a movie of that name by default."""
    return os.path.join(session.home, "Videos", "Zanvel Library", name)


def quit_and_reopen(session, program, window, project):
    """Quits the program, which must end with 0, and starts it again with the project on the
    command line; gives the new run and its window once the project shows as it was left."""
    total_time = session.pixels(window, TOTAL_TIME)
    open_file_menu(session, window, EXIT)
    check(program.wait_exit() == 0, "quitting a saved project did not end the program with 0")
    program = session.start(project)
    window = session.wait_main_window(program)
    name = os.path.splitext(os.path.basename(project))[0]
    session.wait_until(lambda: name in session.title(window), "the command line's project in the title")
    session.wait_until(lambda: session.pixels(window, TOTAL_TIME) == total_time, "the project's total time")
    session.screenshot("reopened")
    return program, window
