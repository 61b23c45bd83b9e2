"""One message queue per application thread: keys, mouse clicks and posted
messages handled in turn by a busy thread, sent messages at once."""

import pytest

from mini_order_helpers import control, press, select, top
from simdesk.desktop import Window

WM_USER = 0x0400


class Recorder(Window):
    """Writes down what it handles and when."""

    def __init__(self, desktop, cls, title="", handled=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.handled = handled

    def on_key(self, key):
        self.handled.append(("key", key, round(self.desktop.clock.now, 3)))

    def on_click_input(self):
        self.handled.append(("click", round(self.desktop.clock.now, 3)))

    def on_message(self, msg, wparam, lparam):
        self.handled.append(("message", wparam, round(self.desktop.clock.now, 3)))
        return wparam


@pytest.fixture
def busy(desktop):
    """A window of a process whose thread is 0.3 s busy; posted messages
    wait 0.1 s besides."""
    handled = []
    process = desktop.process("busy.exe")
    process.thread.busy = lambda: 0.3
    desktop.post_lag = 0.1
    window = desktop.open_window("Busy", "busy", process=process, window_type=Recorder, handled=handled,
                                 rect=(0, 0, 100, 100))
    return desktop, window, handled


def post(desktop, window, tag):
    desktop.post_message(window.handle, WM_USER, tag, 0)


@pytest.mark.parametrize("steps, expected", [
    # input in the order it was made, each 0.3 s late
    ([("key", "a"), ("click",), ("key", "b")],
     [("key", "a", 0.3), ("click", 0.3), ("key", "b", 0.3)]),
    # a key never overtakes a message posted before it
    ([("post", 1), ("key", "a")],
     [("message", 1, 0.4), ("key", "a", 0.4)]),
    # a message posted after a key that is still queued goes first when it is
    # ready first (the thread got less busy), as Windows takes posted
    # messages before input
    ([("key", "a"), ("busy", 0.0), ("post", 2), ("wait", 0.1), ("post", 3)],
     [("message", 2, 0.1), ("message", 3, 0.2), ("key", "a", 0.3)]),
    ([("click",), ("post", 2)],
     [("click", 0.3), ("message", 2, 0.4)]),
])
def test_one_busy_thread_takes_its_input_and_posted_messages_in_turn(busy, steps, expected):
    desktop, window, handled = busy
    for step in steps:
        if step[0] == "key":
            desktop.press(step[1])
        elif step[0] == "click":
            desktop.click_at(50, 50)
        elif step[0] == "post":
            post(desktop, window, step[1])
        elif step[0] == "busy":
            window.process.thread.busy = lambda seconds=step[1]: seconds
        else:
            desktop.clock.advance(step[1])
    desktop.clock.advance(2)
    assert handled == expected


def test_posted_messages_before_input_when_both_wait(busy):
    desktop, window, handled = busy
    desktop.press("a")
    desktop.clock.advance(0.25)
    post(desktop, window, 1)  # ready at 0.65, after the key
    desktop.press("b")  # waits behind the message posted before it
    desktop.clock.advance(2)
    assert handled == [("key", "a", 0.3), ("message", 1, 0.65), ("key", "b", 0.65)]


def test_a_sent_message_is_handled_at_once_past_the_queue(busy):
    desktop, window, handled = busy
    desktop.press("a")
    post(desktop, window, 1)
    assert desktop.send_message(window.handle, WM_USER, 7, 0) == 7
    assert handled == [("message", 7, 0.0)]


def test_an_idle_thread_handles_input_inside_the_call(desktop):
    handled = []
    window = desktop.open_window("Idle", process=desktop.process("idle.exe"), window_type=Recorder,
                                 handled=handled, rect=(0, 0, 100, 100))
    desktop.press("a")
    desktop.click_at(10, 10)
    assert handled == [("key", "a", 0.0), ("click", 0.0)]
    post(desktop, window, 1)
    desktop.press("b")  # behind the message still on its way
    assert handled == [("key", "a", 0.0), ("click", 0.0)]
    desktop.clock.advance(desktop.post_lag)
    assert handled[2:] == [("message", 1, desktop.post_lag), ("key", "b", desktop.post_lag)]


def test_a_late_zero_comes_before_the_click_that_loads_the_number(desktop, hts, open_mini):
    # The order-number field is cleared with 0, then the click into the list
    # loads the first open order: the HTS, however busy, handles them so.
    hts.book.book("buy", "55120001", "QQQ", "인베스코 QQQ 트러스트", "LOC", 10, 45.5)
    mini = open_mini()
    select(mini, "정정/취소")
    press(desktop, mini, "미")
    order_list = top(hts, "실시간미체결")
    hts.lag.keys = 0.3
    field = control(mini, "AfxWnd11025")
    desktop.set_focus(field)
    desktop.press("0")
    left, grid_top = order_list.grid.rect[:2]
    desktop.move_cursor(left + 50, grid_top + 5)
    desktop.click_at(left + 50, grid_top + 5)
    assert field.title == "0" and order_list.alive
    desktop.clock.advance(0.3)
    assert field.title == "1001" and not order_list.alive
