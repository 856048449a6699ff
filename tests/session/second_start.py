"""A second start while the program runs: the second copy asks whether to interrupt the
running one or switch to it. "Switch" (here Escape, the box's cancel) leaves the second copy
with exit code 1 and the first one working; "Interrupt" ends the first copy and the second one
comes up in its place."""

from session import MAIN_WINDOW, Session, check

QUESTION = r"^Attention$"

with Session("second_start") as session:
    first = session.start()
    window = session.wait_main_window(first)
    session.screenshot("first-copy")

    second = session.start()
    question = session.wait_window(QUESTION, second.pid)
    session.screenshot("second-copy-asks")
    session.activate(question)
    session.key("Escape")
    check(second.wait_exit() == 1, "the second copy that switched did not exit with code 1")
    check(first.alive(), "the first copy ended when the second one switched to it")
    session.activate(window)
    session.screenshot("first-copy-after-switch")
    check(session.windows(MAIN_WINDOW, first.pid), "the first copy's window went away")

    third = session.start()
    question = session.wait_window(QUESTION, third.pid)
    session.activate(question)
    session.key("Return")
    check(first.wait_exit() != 0, "the interrupted copy did not end")
    session.wait_main_window(third)
    session.screenshot("third-copy-after-interrupt")
    check(third.alive(), "the copy that interrupted the first one did not stay")
