"""initial: held keys, finding the one HTS, test mode, restoring and focusing
its main window, compatibility mode, the reconnect notice and the pop-up
sweep, against the simulated HTS."""

import time
import types

import pytest
import win32con

from simdesk import Window
from simdesk.hts import HTS
from simdesk.hts.core import DIALOG_CLASS, open_popup
from simdesk.hts.session import Notice

NOT_RUNNING = "영웅문Global이 실행되지 않았습니다."
TWO_RUNNING = "영뭉문 두개 실행 중"
RESTORE_FAILED = "화면 복구 실패"
FOCUS_DELAY = "포커스 딜레이, 재시도해주세요."
COMPAT_MODE = "HTS를 호환모드로 실행하셨습니다."
RECONNECT = "HTS 재연결 시도, 다음 차례에 재시도합니다."
CHECK_STATE = "HTS 상태를 확인해주세요. 자세한 내용은 Log 기록에 남아 있습니다."
CHECK_RUNNING = "HTS 실행을 확인해주세요.\n\n2024-05-06 09:05"

SPACE, SHIFT, CONTROL, ALT, ENTER = (win32con.VK_SPACE, win32con.VK_SHIFT, win32con.VK_CONTROL,
                                     win32con.VK_MENU, win32con.VK_RETURN)
LEFT, RIGHT, WHEEL = win32con.VK_LBUTTON, win32con.VK_RBUTTON, win32con.VK_MBUTTON

KEY_MESSAGES = {
    SPACE: "키보드 Space Key가 눌려있습니다.",
    SHIFT: "키보드 Shift Key가 눌려있습니다.",
    CONTROL: "키보드 Control Key가 눌려있습니다.",
    ALT: "키보드 Alt Key가 눌려있습니다.",
    ENTER: "키보드 Enter Key가 눌려있습니다.",
    LEFT: "마우스 왼쪽 버튼이 눌려있습니다.",
    RIGHT: "마우스 오른쪽 버튼이 눌려있습니다.",
    WHEEL: "마우스 휠 버튼이 눌려있습니다.",
}


@pytest.fixture
def unlocked(tavro, monkeypatch):
    """Real order mode, as after `unlock`: only a call that passes the
    duplicate test may turn it back into test mode."""
    monkeypatch.setattr(tavro, "lock", False, raising=False)


@pytest.fixture
def fixed_clock(tavro, monkeypatch):
    """The module's clock reads 2024-05-06 09:05."""
    now = time.struct_time((2024, 5, 6, 9, 5, 0, 0, 127, 0))
    monkeypatch.setattr(tavro, "time", types.SimpleNamespace(
        time=lambda: 0.0, localtime=lambda seconds=None: now, strftime=time.strftime))


def escapes(desktop):
    return [key for _, key in desktop.journal.of("key") if key == "ESCAPE"]


def shows(desktop, window):
    """The module's own ShowWindow commands on the window (the automation
    layer's set_focus shows a window with SW_SHOW before activating it)."""
    return [command for handle, command in desktop.journal.of("show")
            if handle == window.handle and command != win32con.SW_SHOW]


def raised(call):
    """The text of the base Exception that `call` raises through error()."""
    with pytest.raises(Exception) as failure:
        call()
    assert type(failure.value) is Exception
    return str(failure.value)


# Held keys and buttons ------------------------------------------------------------


@pytest.mark.parametrize(
    "held, message",
    [
        ({SPACE}, KEY_MESSAGES[SPACE]),
        ({SHIFT}, KEY_MESSAGES[SHIFT]),
        ({CONTROL}, KEY_MESSAGES[CONTROL]),
        ({ALT}, KEY_MESSAGES[ALT]),
        ({ENTER}, KEY_MESSAGES[ENTER]),
        ({WHEEL}, KEY_MESSAGES[WHEEL]),
        ({SHIFT, SPACE}, KEY_MESSAGES[SPACE]),  # the first row of the table wins
        ({WHEEL, ENTER, ALT}, KEY_MESSAGES[ALT]),
        ({RIGHT, CONTROL}, KEY_MESSAGES[CONTROL]),  # the button is released, the key still refused
    ],
)
def test_a_held_key_is_refused_before_the_hts_is_touched(tavro, hts, desktop, log_lines, no_order_mode,
                                                         held, message):
    desktop.held.update(held)
    assert raised(tavro.initial) == message
    assert log_lines == [message]
    assert {entry[0] for entry in desktop.journal} <= {"mouse"}
    assert not hasattr(tavro, "lock")


@pytest.mark.parametrize(
    "held, releases",
    [
        ({RIGHT}, [win32con.MOUSEEVENTF_RIGHTUP]),
        ({LEFT}, [win32con.MOUSEEVENTF_LEFTUP]),
        ({LEFT, RIGHT}, [win32con.MOUSEEVENTF_RIGHTUP, win32con.MOUSEEVENTF_LEFTUP]),
        (set(), []),
    ],
)
def test_held_mouse_buttons_are_released_right_first(tavro, hts, desktop, log_lines, held, releases):
    desktop.held.update(held)
    assert tavro.initial() == "OK"
    assert desktop.journal.of("mouse") == [(flags, 0, 0) for flags in releases]
    assert desktop.held == set()
    assert log_lines == []


@pytest.mark.parametrize("held, message", [({LEFT}, KEY_MESSAGES[LEFT]), ({RIGHT, LEFT}, KEY_MESSAGES[LEFT]),
                                           ({RIGHT}, KEY_MESSAGES[RIGHT])])
def test_a_button_that_the_release_does_not_free_is_refused(tavro, hts, desktop, log_lines, monkeypatch,
                                                            held, message):
    monkeypatch.setattr(tavro.win32api, "mouse_event", lambda *event: desktop.journal.append(("mouse",) + event))
    desktop.held.update(held)
    assert raised(tavro.initial) == message
    assert log_lines == [message]


# Finding the one HTS ------------------------------------------------------------


@pytest.mark.parametrize("lock_before", ["absent", False])
def test_no_hts_returns_its_status_and_leaves_the_order_mode(tavro, desktop, log_lines, no_order_mode,
                                                             lock_before):
    if lock_before != "absent":
        tavro.lock = lock_before
    assert tavro.initial() == NOT_RUNNING
    assert log_lines == []
    assert desktop.journal == []
    assert getattr(tavro, "lock", "absent") == lock_before


def test_a_window_of_another_class_is_no_hts(tavro, desktop, no_order_mode):
    desktop.open_window("_NFHeroLoginClass", "영웅문Global")
    assert tavro.initial() == NOT_RUNNING
    assert not hasattr(tavro, "lock")


@pytest.mark.parametrize("second", ["hidden main window", "second HTS"])
def test_two_main_windows_are_refused_and_leave_the_order_mode(tavro, hts, desktop, log_lines, unlocked, second):
    if second == "hidden main window":
        hts.second_main_window()
    else:
        HTS(desktop)
    assert raised(tavro.initial) == TWO_RUNNING
    assert log_lines == [TWO_RUNNING]
    assert tavro.lock is False
    assert desktop.journal.of("focus") == []


# Restoring and focusing ------------------------------------------------------------


@pytest.mark.parametrize("minimised", [False, True])
def test_a_ready_hts_is_restored_focused_and_swept_once(tavro, hts, desktop, log_lines, unlocked, minimised):
    if minimised:
        hts.minimize()
    assert tavro.initial() == "OK"
    assert tavro.lock is True
    assert shows(desktop, hts.main) == ([win32con.SW_RESTORE] if minimised else [])
    assert not hts.main.minimized
    assert len(escapes(desktop)) == 1
    assert desktop.clock.sleeps == [0.2]
    assert log_lines == []


def focus_retry_lines(failed_retries):
    lines = []
    for index in range(failed_retries):
        lines.append("포커스 반복 재시도")
        if index > 5:
            lines.append("ESC 시도")
    return lines


@pytest.mark.parametrize("refusals", [1, 2, 3, 7, 8, 9])
def test_a_focus_refused_until_a_retry_goes_on_to_the_sweep(tavro, hts, desktop, host_in_front, log_lines, refusals):
    hts.refuse_focus(refusals)
    failed_retries = refusals - 1
    assert tavro.initial() == "OK"
    assert log_lines == ["포커스 재시도"] + focus_retry_lines(failed_retries)
    assert shows(desktop, hts.main) == [win32con.SW_SHOWMINIMIZED, win32con.SW_RESTORE] * failed_retries
    assert len(escapes(desktop)) == max(failed_retries - 6, 0) + 1  # the retries' and the sweep's
    assert desktop.clock.sleeps == [0.2] * (3 * failed_retries + 1)


@pytest.mark.parametrize("refusals", [10, None])
def test_a_focus_refused_ten_times_gives_up(tavro, hts, desktop, host_in_front, log_lines, unlocked, refusals):
    hts.refuse_focus(refusals)
    assert raised(tavro.initial) == FOCUS_DELAY
    assert log_lines == ["포커스 재시도"] + focus_retry_lines(9) + [FOCUS_DELAY]
    assert len(desktop.journal.of("focus")) == 10
    # Each failed retry: Escape from the seventh on, then minimise and restore.
    steps = [("esc",) if entry[0] == "key" else entry[2] for entry in desktop.journal
             if entry[0] == "key" or entry[0] == "show" and entry[2] != win32con.SW_SHOW]
    expected = []
    for index in range(9):
        expected += [("esc",)] * (index > 5) + [win32con.SW_SHOWMINIMIZED, win32con.SW_RESTORE]
    assert steps == expected
    assert desktop.clock.sleeps == [0.2] * 27
    assert tavro.lock is True


def test_a_failing_restore_is_reported_without_a_log_line(tavro, hts, desktop, log_lines, unlocked):
    hts.minimize()
    hts.fail_restore()
    assert tavro.initial() == RESTORE_FAILED
    assert log_lines == []
    assert desktop.journal.of("focus") == []
    assert tavro.lock is True


def test_a_restore_failing_inside_the_focus_retries_passes_through(tavro, hts, desktop, host_in_front, log_lines):
    hts.refuse_focus(2)
    hts.fail_restore()
    with pytest.raises(OSError, match="ShowWindow failed"):
        tavro.initial()
    assert log_lines == ["포커스 재시도", "포커스 반복 재시도"]


def quit_on_first_iconic_test(hts, monkeypatch):
    """The HTS quits the moment the module tests whether it is minimised."""
    import win32gui

    is_iconic = win32gui.IsIconic

    def quitting(hwnd):
        if hts.running:
            hts.quit()
        return is_iconic(hwnd)

    monkeypatch.setattr(win32gui, "IsIconic", quitting)


@pytest.mark.parametrize("quits", ["before the restore", "during the focus retries"])
def test_the_hts_quitting_before_it_is_in_front_ends_in_the_focus_delay(tavro, hts, desktop, host_in_front,
                                                                        log_lines, monkeypatch, unlocked, quits):
    # A gone main window reads as not minimised and shows nothing: the
    # module does not see the restore fail, and the focus retries run out
    # with the Escapes going to the host's window now in front.
    hts.minimize()
    if quits == "before the restore":
        quit_on_first_iconic_test(hts, monkeypatch)
    else:
        hts.refuse_focus(None)
        desktop.clock.later(0.3, hts.quit)
    assert raised(tavro.initial) == FOCUS_DELAY
    assert log_lines == ["포커스 재시도"] + focus_retry_lines(9) + [FOCUS_DELAY]
    assert desktop.journal.of("key") == [(host_in_front.handle, "ESCAPE")] * 3
    assert desktop.clock.sleeps == [0.2] * 27
    assert not hts.running and tavro.lock is True


# Compatibility mode and the reconnect notice ------------------------------------


def test_compatibility_mode_is_refused(tavro, hts, desktop, log_lines, unlocked):
    compat = hts.compat_window()
    assert raised(tavro.initial) == COMPAT_MODE
    assert log_lines == [COMPAT_MODE]
    assert compat.alive
    assert escapes(desktop) == []
    assert tavro.lock is True


def test_the_reconnect_notice_is_answered_and_the_sweep_skipped(tavro, hts, desktop, log_lines, unlocked):
    notice = hts.reconnect_notice()
    confirm = next(control for control in notice.descendants() if control.title == "확인")
    assert tavro.initial() == RECONNECT
    assert hts.reconnects == 1
    assert not notice.alive
    assert desktop.journal[-2:] == [("focus", confirm.handle), ("click", confirm.handle)]
    assert escapes(desktop) == []
    assert desktop.clock.sleeps == []
    assert log_lines == []
    assert tavro.lock is True


def notice_with(hts, texts):
    """A titled notice of the HTS holding one static control per text;
    Escape closes it."""
    notice = open_popup(hts, DIALOG_CLASS, "알림", window_type=Notice)
    for text in texts:
        notice.add("Static", text)
    return notice


@pytest.mark.parametrize(
    "texts",
    [
        ["", "서버 점검 중입니다.", "잠시 후 다시 접속해 주십시오.", "확인"],  # no "인터넷" in the third
        ["인터넷 연결이 끊어졌습니다.", "", "", "확인"],  # "인터넷" in another control than the third
        ["", "", "인터넷 연결이 끊어졌습니다."],  # "인터넷" third, but only three controls
    ],
)
def test_a_notice_that_is_no_reconnect_notice_goes_to_the_sweep(tavro, hts, desktop, log_lines, texts):
    notice = notice_with(hts, texts)
    assert tavro.initial() == "OK"
    assert not notice.alive  # closed by the sweep's Escape
    assert desktop.journal.of("click") == []
    assert len(escapes(desktop)) == 1
    assert log_lines == []


# The pop-up sweep ------------------------------------------------------------------


@pytest.mark.parametrize(
    "make_popup, line",
    [
        (HTS.popup_blank, "Pop-up 차단: Type 1"),
        (HTS.popup_untitled, "Pop-up 차단: Type 3"),
        (HTS.popup_signal_manager, "Pop-up 차단: Type 4"),
    ],
)
def test_a_popup_to_close_is_closed(tavro, hts, desktop, log_lines, unlocked, make_popup, line):
    popup = make_popup(hts)
    assert tavro.initial() == "OK"
    assert log_lines == [line]
    assert desktop.journal.of("close") == [(popup.handle,)]
    assert not popup.alive
    assert len(escapes(desktop)) == 1
    assert desktop.clock.sleeps == [0.2]
    assert tavro.lock is True


def test_a_message_with_its_confirm_button_first_is_answered_with_enter(tavro, hts, desktop, log_lines):
    message = hts.popup_confirm()
    button = message.children[0]
    assert tavro.initial() == "OK"
    assert log_lines == ["Pop-up 차단: Type 2"]
    handled = desktop.journal.index(("key", button.handle, "ENTER"))
    assert desktop.journal[handled - 1] == ("focus", button.handle)
    assert desktop.journal.of("close") == []
    assert not message.alive


def test_a_titled_window_is_left_to_the_escape(tavro, hts, desktop, log_lines):
    notice = notice_with(hts, ["주문이 접수되었습니다."])
    assert tavro.initial() == "OK"
    assert log_lines == []
    assert desktop.journal.of("close") == []
    assert not notice.alive


def test_stacked_popups_take_one_kind_and_one_escape_per_pass(tavro, hts, desktop, log_lines):
    manager = hts.popup_signal_manager()
    notice = hts.popup_untitled()
    blank = hts.popup_blank()
    assert tavro.initial() == "OK"
    # Pass 1 closes the blank window and its Escape the notice; pass 2 closes the signal manager.
    assert log_lines == ["Pop-up 차단: Type 1", "Pop-up 차단: Type 4"]
    assert desktop.journal.of("close") == [(blank.handle,), (manager.handle,)]
    assert not notice.alive
    assert len(escapes(desktop)) == 2
    assert desktop.clock.sleeps == [0.2, 0.2]


class StuckWindow(Notice):
    """A titled window of the HTS that Escape does not close."""

    def on_key(self, key):
        pass


@pytest.mark.parametrize(
    "make_front, kind_lines, state_line, control_texts",
    [
        (lambda hts: hts.popup_untitled(comes_back=True), ["Pop-up 차단: Type 3"] * 9,
         '윈도우의 이름은 "", 2개의 구성요소가 있음', ["서버로부터 공지사항이 도착했습니다.", "닫기"]),
        (lambda hts: hts.popup_blank(comes_back=True), ["Pop-up 차단: Type 1"] * 9,
         '윈도우의 이름은 "", 0개의 구성요소가 있음', []),
        (lambda hts: open_popup(hts, DIALOG_CLASS, "주문체결", window_type=StuckWindow).add("Static", "체결 1건"),
         [], '윈도우의 이름은 "주문체결", 1개의 구성요소가 있음', ["체결 1건"]),
    ],
)
def test_popups_that_never_clear_end_in_the_state_log(tavro, hts, desktop, log_lines, unlocked,
                                                      make_front, kind_lines, state_line, control_texts):
    make_front(hts)
    assert tavro.initial() == CHECK_STATE
    assert log_lines[:len(kind_lines)] == kind_lines
    assert log_lines[len(kind_lines):len(kind_lines) + 2] == ["HTS 상태 오류 Log", state_line]
    described = log_lines[len(kind_lines) + 2:]
    assert len(described) == len(control_texts)
    for line, text in zip(described, control_texts):
        assert text in line
    assert len(escapes(desktop)) == 9
    assert desktop.clock.sleeps == [0.2] * 9
    assert tavro.lock is True


class UnreadableControl(Window):
    """A control whose text cannot be read."""

    @property
    def title(self):
        raise RuntimeError("the control is being redrawn")

    @title.setter
    def title(self, text):
        pass


def test_a_failure_while_the_state_is_logged_ends_the_log_there(tavro, hts, desktop, log_lines):
    window = open_popup(hts, DIALOG_CLASS, "주문체결", window_type=StuckWindow)
    window.add("Static", "체결 1건")
    window.add("Static", window_type=UnreadableControl)
    window.add("Static", "체결 3건")
    assert tavro.initial() == CHECK_STATE
    assert log_lines[:2] == ["HTS 상태 오류 Log", '윈도우의 이름은 "주문체결", 3개의 구성요소가 있음']
    assert len(log_lines) == 3 and "체결 1건" in log_lines[2]


@pytest.mark.parametrize("leaky_platform", [False, True])
def test_the_state_log_never_holds_a_password_fields_text(tavro, hts, desktop, log_lines, monkeypatch, leaky_platform):
    from pywinauto.controls.hwndwrapper import HwndWrapper

    if leaky_platform:  # an automation layer that reads the box as any other
        monkeypatch.setattr(HwndWrapper, "window_text", lambda wrapper: wrapper._window.title)
    window = open_popup(hts, DIALOG_CLASS, "인증서 암호", window_type=StuckWindow)
    window.add("Static", "암호를 입력하십시오.")
    secret = window.add("Edit", "s3cr3t!")
    secret.password = True
    window.add("Edit", "공개")
    assert tavro.initial() == CHECK_STATE
    assert log_lines[1] == '윈도우의 이름은 "인증서 암호", 3개의 구성요소가 있음'
    assert log_lines[3] == "Edit - '********'"
    assert "암호를 입력하십시오." in log_lines[2] and "공개" in log_lines[4]
    assert not any("s3cr3t" in line for line in log_lines)


@pytest.mark.parametrize("seconds", [0.1, 0.5])
def test_the_hts_closing_during_the_sweep_raises_with_the_time(tavro, hts, desktop, log_lines, fixed_clock,
                                                               unlocked, seconds):
    hts.popup_untitled(comes_back=True)
    desktop.clock.later(seconds, hts.quit)
    assert raised(tavro.initial) == CHECK_RUNNING
    assert log_lines[-1] == CHECK_RUNNING
    assert "HTS 상태 오류 Log" not in log_lines
    assert tavro.lock is True


class VanishingControl(Window):
    """The first control of an untitled window that the HTS takes away the
    moment the control's text has been read."""

    @property
    def title(self):
        if self.alive:
            self.top_level().destroy()
        return self._title

    @title.setter
    def title(self, text):
        self._title = text


def test_a_popup_vanishing_before_its_close_leaves_the_sweep_going(tavro, hts, desktop, log_lines, fixed_clock):
    # Closing a window that is gone already posts to a dead handle and finds
    # it closed, as the real automation layer does; the next pass meets the
    # main window.
    popup = open_popup(hts, DIALOG_CLASS, window_type=Notice)
    popup.add("Static", "공지사항이 도착했습니다.", window_type=VanishingControl)
    assert tavro.initial() == "OK"
    assert log_lines == ["Pop-up 차단: Type 3"]
    assert not popup.alive and hts.main.alive and hts.running


def test_a_popup_vanishing_before_its_button_is_focused_is_a_failure_of_the_sweep(tavro, hts, desktop, log_lines,
                                                                                 fixed_clock):
    # Focusing the vanished "확인" fails with the Windows error: the general
    # failure path, with the state of the main window now in front.
    popup = open_popup(hts, DIALOG_CLASS, window_type=Notice)
    popup.add("Static", "확인", window_type=VanishingControl)
    assert tavro.initial() == CHECK_STATE
    assert log_lines[:3] == ["Pop-up 차단: Type 2", "HTS 상태 오류 Log",
                             '윈도우의 이름은 "영웅문Global", %d개의 구성요소가 있음' % len(list(hts.main.descendants()))]
    assert not popup.alive and hts.main.alive
    assert desktop.journal.of("close") == []
    assert [key for _, key in desktop.journal.of("key")] == []


def test_the_helpers_are_the_modules_attributes_at_the_time_of_the_call(tavro, hts, desktop, monkeypatch,
                                                                         record_calls):
    # A host (or a test) that replaces a helper is seen by the module's own
    # calls; a replaced `error` that returns still ends the call.
    seen = record_calls(info=lambda text: None, error=lambda text: None)
    monkeypatch.setattr(tavro, "time_is", lambda: (23, 59, "AFTER지정", "2030-01-02 23:59"))
    hts.popup_untitled(comes_back=True)
    desktop.clock.later(0.1, hts.quit)
    with pytest.raises(Exception) as raised_here:
        tavro.initial()
    message = "HTS 실행을 확인해주세요.\n\n2030-01-02 23:59"
    assert type(raised_here.value) is Exception and str(raised_here.value) == message
    assert seen == [("info", "Pop-up 차단: Type 3"), ("error", message)]
