"""The program seen through its accessibility bridge, as a screen reader or a test tool sees it.

An AccessibilityBus is a private session bus with the accessibility bus beside it, started for
one session's screen. The program's toolkit finds the accessibility bus through the screen's root
window, where a desktop session would put its address; the registry that lists the programs on
that bus is started before any program, so that each program joins it as it starts.

Controls are found by their role and accessible name, read by their states, and pressed through
their actions, as a person finds them by what they say.
"""

import collections
import os
import subprocess

# The roles a person acts on, which must each say what they are.
CONTROL_ROLES = {"push button", "toggle button", "check box", "radio button", "combo box", "slider",
                 "spin button", "text", "menu", "menu item", "check menu item", "page tab", "list", "table",
                 "tree", "tree table"}
# The list and the text field inside a combo box are its pop-up and its editor, parts of the
# combo box that says the name.
NAMED_BY_PARENT = {("combo box", "list"), ("combo box", "text")}
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"
# The widest tree walked: a collection view or a long list is not read item by item.
MOST_CHILDREN = 400


class AccessibilityFailure(AssertionError):
    pass


class AccessibilityBus:
    """The session bus and the accessibility bus of one screen, with the registry running."""

    def __init__(self, env, folder, wait_until):
        self.env = dict(env)
        self.folder = folder
        self.wait_until = wait_until
        self.processes = []
        self.address = None

    def __enter__(self):
        daemon = self._start("session-bus", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                             stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = daemon.stdout.readline().strip()
        if not self.env["DBUS_SESSION_BUS_ADDRESS"]:
            raise AccessibilityFailure("the session bus did not start")
        self._start("accessibility-bus", [LAUNCHER, "--launch-immediately"])
        self.address = self.wait_until(self._bus_address, "the accessibility bus")
        subprocess.run(["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", self.address],
                       env=self.env, check=True, timeout=10)
        self._start("registry", [REGISTRY])
        self.wait_until(lambda: self._has_owner("org.a11y.atspi.Registry"), "the accessibility registry")
        # The bridge's client library reads both addresses when it is first imported.
        os.environ.update({"DISPLAY": self.env["DISPLAY"],
                           "DBUS_SESSION_BUS_ADDRESS": self.env["DBUS_SESSION_BUS_ADDRESS"]})
        return self

    def __exit__(self, *exception):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        return False

    def program_env(self):
        """What a program needs to show itself on this bus: the bus, and its toolkit's bridge on
        from the start, as under a screen reader."""
        return {"DBUS_SESSION_BUS_ADDRESS": self.env["DBUS_SESSION_BUS_ADDRESS"],
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def _start(self, label, argv, stdout=None):
        log = open(os.path.join(self.folder, label + ".log"), "w")
        process = subprocess.Popen(argv, env=self.env, stdout=stdout or log, stderr=log,
                                   stdin=subprocess.DEVNULL, text=True)
        log.close()
        self.processes.append(process)
        return process

    def _call(self, argv, bus="--session"):
        done = subprocess.run(["dbus-send", bus, "--print-reply"] + argv, env=self.env,
                              capture_output=True, text=True, timeout=10)
        return done.stdout if done.returncode == 0 else ""

    def _bus_address(self):
        reply = self._call(["--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"])
        quoted = reply.split('"')
        return quoted[1] if len(quoted) > 2 else None

    def _has_owner(self, name):
        reply = self._call(["--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus.NameHasOwner", "string:" + name], bus="--bus=" + self.address)
        return "boolean true" in reply

    # The programs on the bus and their controls.

    def application(self, pid, seconds):
        """The accessible application of the process, once it has joined the registry."""
        import pyatspi

        def joined():
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                child = desktop.getChildAtIndex(index)
                if child is not None and child.get_process_id() == pid:
                    return child
            return None
        return self.wait_until(joined, "the program on the accessibility bus", seconds)

    def press_without_waiting(self, accessible):
        """Sends the control its first action and goes on: the toolkit answers only once the
        action has run, which for an action that opens a modal dialog is when the dialog closes."""
        subprocess.run(["dbus-send", "--bus=" + self.address, "--dest=" + accessible.app.bus_name,
                        "--type=method_call", accessible.path, "org.a11y.atspi.Action.DoAction", "int32:0"],
                       env=self.env, check=True, timeout=10)


# What the walk read of one accessible, all at once: the program may delete it right after.
Node = collections.namedtuple("Node", "accessible role name showing parent_role")


def descendants(accessible):
    """The accessible and every accessible below it, as Nodes. A program deletes widgets while
    it runs: one gone during the walk is left out, with what was below it."""
    import pyatspi
    from gi.repository import GLib
    stack = [(accessible, None)]
    while stack:
        node, parent_role = stack.pop()
        try:
            role = node.getRoleName()
            read = Node(node, role, said(node), node.getState().contains(pyatspi.STATE_SHOWING), parent_role)
            children = [node.getChildAtIndex(index) for index in range(min(node.childCount, MOST_CHILDREN))]
        except GLib.GError:
            continue
        yield read
        stack.extend((child, role) for child in children if child is not None)


def said(accessible):
    """The accessible's name as a screen reader says it: line breaks and the spaces around
    the words do not count."""
    return " ".join(accessible.name.split())


def showing(accessible):
    import pyatspi
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def showing_safely(accessible):
    """Whether the accessible shows; one the program has deleted shows no more."""
    from gi.repository import GLib
    try:
        return showing(accessible)
    except GLib.GError:
        return False


def enabled(accessible):
    import pyatspi
    return accessible.getState().contains(pyatspi.STATE_ENABLED)


def find(root, role, name):
    """The first showing accessible below the root with that role and name, or None."""
    for node in descendants(root):
        if node.role == role and node.name == name and node.showing:
            return node.accessible
    return None


def unnamed_controls(root):
    """The showing controls below the root that have no accessible name, each as its role and
    the names of the accessibles above it."""
    return ["%s in %s" % (node.role, " / ".join(ancestor_names(node.accessible)))
            for node in descendants(root)
            if node.role in CONTROL_ROLES and not node.name and node.showing
            and (node.parent_role, node.role) not in NAMED_BY_PARENT]


def ancestor_names(accessible):
    names = []
    parent = accessible.parent
    while parent is not None and len(names) < 12:
        names.append("%s %r" % (parent.getRoleName(), parent.name))
        parent = parent.parent
    return names


def press(accessible):
    """Runs the control's first action (press, toggle, open) and waits for it to be done."""
    action = accessible.queryAction()
    if action.nActions == 0:
        raise AccessibilityFailure("%s %r has no action" % (accessible.getRoleName(), accessible.name))
    action.doAction(0)


def wait_find(session, root, role, name, seconds=60):
    return session.wait_until(lambda: find(root, role, name), "the %s %r" % (role, name), seconds)


def set_text(accessible, text):
    """Replaces a text field's contents, as typing would."""
    editable = accessible.queryEditableText()
    editable.setTextContents(text)
