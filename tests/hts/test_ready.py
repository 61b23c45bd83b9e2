"""ready: the two toolbars, closing the open screens with Escape, the focus
left in the menu toolbar and the memory probe; and opening a screen by its
number through the menu toolbar, as fin does for screen 2152."""

import pytest

from simdesk import Window
from simdesk.hts import SCREEN_TYPES

SCREEN_TOOLBAR_OFF = "HTS에서 화면툴바를 활성화해주세요."
MENU_TOOLBAR_OFF = "HTS에서 메뉴툴바를 활성화해주세요."
MEMORY_SECURITY = "HTS에서 메모리 보안을 해제해주세요.\n해제 완료 후에는 HTS를 재시작해주세요."
SCREEN_DELAY = "미니주문 실행 지연"
UNFILLED = "2152"
UNFILLED_TITLE = "[2152] 계좌정보(T) - 해외주식 실시간미체결"


def escapes(desktop):
    return [key for _, key in desktop.journal.of("key") if key == "ESCAPE"]


def focused_menu_edit(desktop, hts):
    """The menu toolbar's edit box was focused last (set_focus: the HTS main
    window is the active one; the automation layer leaves the keyboard focus
    where the HTS keeps it)."""
    return desktop.journal.of("focus")[-1] == (hts.menu_edit.handle,) and desktop.foreground() is hts.main


def raised(call):
    """The text of the base Exception that `call` raises through error()."""
    with pytest.raises(Exception) as failure:
        call()
    assert type(failure.value) is Exception
    return str(failure.value)


class ToolbarChanger(Window):
    """A control of the main window that holds the keyboard focus; each
    Escape typed into it adds a button to the screen toolbar or removes one,
    as the sign of `step(n)` says for the n-th Escape."""

    def __init__(self, desktop, cls, title="", hts=None, step=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.hts, self.step, self.typed = hts, step, 0

    def on_key(self, key):
        self.typed += 1
        toolbar = self.hts.screen_toolbar
        change = self.step(self.typed)
        if change > 0:
            toolbar.add("Button", "화면 %d" % self.typed)
        elif change < 0:
            toolbar.children[-1].destroy()


def focus_changer(hts, desktop, step):
    desktop.focus = hts.main.add("AfxWnd110", window_type=ToolbarChanger, hts=hts, step=step)


@pytest.mark.parametrize("open_screens", [0, 1, 2, 3])
def test_open_screens_are_closed_until_the_toolbar_settles(tavro, hts, desktop, log_lines, open_screens):
    numbers = sorted(SCREEN_TYPES)
    if open_screens > len(numbers):
        pytest.skip("the simulated HTS has %d screens" % len(numbers))
    for number in numbers[:open_screens]:
        hts.open_screen(number)
    assert tavro.ready() is None
    assert hts.screens == []
    # One Escape per screen, then two more until the count equals the one two passes earlier.
    assert len(escapes(desktop)) == open_screens + 2
    assert desktop.journal.of("outline") == [(hts.screen_toolbar.handle, 3, "blue"),
                                             (hts.menu_edit.handle, 3, "blue")]
    assert focused_menu_edit(desktop, hts)
    assert desktop.clock.sleeps == []
    assert log_lines == []


@pytest.mark.parametrize(
    "step, typed",
    [
        (lambda n: 1 if n % 2 else -1, 2),  # 0, 1, 0: the third count equals the first
        (lambda n: 1, 30),  # a new screen after every Escape: the count never settles
        (lambda n: 1 if n <= 5 else 0, 7),  # grows five times, then stays
    ],
)
def test_the_escapes_stop_at_a_count_seen_two_passes_earlier_or_after_thirty(tavro, hts, desktop, log_lines,
                                                                             step, typed):
    focus_changer(hts, desktop, step)
    assert tavro.ready() is None
    assert len(escapes(desktop)) == typed
    assert focused_menu_edit(desktop, hts)
    assert log_lines == []


@pytest.mark.parametrize("toolbar", ["hidden", "missing"])
def test_a_hidden_or_missing_screen_toolbar_is_refused_before_any_escape(tavro, hts, desktop, log_lines, toolbar):
    shown_toolbar = hts.screen_toolbar
    if toolbar == "hidden":
        hts.hide_screen_toolbar()
    else:
        hts.remove_screen_toolbar()
    assert raised(tavro.ready) == SCREEN_TOOLBAR_OFF
    assert log_lines == [SCREEN_TOOLBAR_OFF]
    assert escapes(desktop) == []
    # The hidden toolbar is outlined before its height is tested.
    assert desktop.journal.of("outline") == ([(shown_toolbar.handle, 3, "blue")] if toolbar == "hidden" else [])


def test_a_missing_menu_toolbar_is_refused_after_the_screens_are_closed(tavro, hts, desktop, log_lines):
    hts.open_screen(sorted(SCREEN_TYPES)[0])
    hts.remove_menu_toolbar()
    assert raised(tavro.ready) == MENU_TOOLBAR_OFF
    assert log_lines == [MENU_TOOLBAR_OFF]
    assert hts.screens == []
    assert len(escapes(desktop)) == 3


@pytest.mark.parametrize(
    "switch, message",
    [
        (lambda process: setattr(process, "memory_security", True), MEMORY_SECURITY),
        (lambda process: setattr(process, "memory_probe_error", OSError("VirtualAllocEx failed")), "Retry"),
        (lambda process: setattr(process, "memory_probe_error", ValueError("no such process")), "Retry"),
    ],
)
def test_a_refused_memory_probe_is_reported_with_the_focus_left_in_the_menu_toolbar(tavro, hts, desktop,
                                                                                    log_lines, switch, message):
    switch(hts.process)
    assert raised(tavro.ready) == message
    assert log_lines == [message]
    assert focused_menu_edit(desktop, hts)


def test_without_the_hts_the_connection_failure_passes_through(tavro, desktop, log_lines):
    with pytest.raises(RuntimeError):
        tavro.ready()
    assert log_lines == []


# Opening a screen by its number --------------------------------------------------


@pytest.fixture
def unfilled_screen(hts):
    if UNFILLED not in SCREEN_TYPES:
        pytest.skip("the simulated HTS has no screen %s" % UNFILLED)


def typed_into_menu_toolbar(desktop, hts):
    return "".join(key for handle, key in desktop.journal.of("key") if handle == hts.menu_edit.handle)


@pytest.mark.parametrize("typings", [1, 2, 4])
def test_a_screen_opens_after_as_many_typings_as_it_needs(tavro, hts, desktop, unfilled_screen, typings):
    hts.open_at_typing(UNFILLED, typings)
    assert tavro.fin() is None
    assert hts.typings[UNFILLED] == typings
    assert typed_into_menu_toolbar(desktop, hts) == UNFILLED * typings
    assert hts.screen(UNFILLED) is not None


def test_an_open_screen_still_gets_its_number_typed_once(tavro, hts, desktop, unfilled_screen):
    hts.open_screen(UNFILLED)
    desktop.focus = None  # fin's three Escapes reach no window and leave the screen open
    assert tavro.fin() is None
    assert hts.typings[UNFILLED] == 1
    assert typed_into_menu_toolbar(desktop, hts) == UNFILLED


@pytest.mark.parametrize("lookalike", [False, True])
def test_a_screen_that_never_opens_ends_after_four_typings(tavro, hts, desktop, log_lines, unfilled_screen,
                                                           lookalike):
    hts.never_open(UNFILLED)
    if lookalike:  # a title that only contains the screen's title is not the screen
        hts.main.add("AfxFrameOrView110", UNFILLED_TITLE + " (2)")
    assert raised(tavro.fin) == SCREEN_DELAY
    assert log_lines == ["----------", SCREEN_DELAY]
    assert hts.typings[UNFILLED] == 4
    assert typed_into_menu_toolbar(desktop, hts) == UNFILLED * 4
