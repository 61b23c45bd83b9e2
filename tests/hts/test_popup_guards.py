"""The guards around the order path: `order_window_focus` sweeps the HTS
pop-ups, answers a price warning and refuses the password prompt;
`show_unexpected_popup_text` refuses any window in front but the harmless
ones."""

import pytest

from simdesk.hts.screens.order_dialogs import open_hts_dialog
from simdesk.hts.session import Notice

PASSWORD_MESSAGE = "HTS - 설정 - 보안설정 - 비밀번호 저장 후 실행해주세요."


def notice(hts, title, text, buttons=("예(&Y)", "아니오(&N)")):
    """A titled HTS message box in front: its text first, then its buttons."""
    return open_hts_dialog(hts, title, [text], list(buttons))


def button(window, title):
    return next(child for child in window.children if child.title == title)


def clicks(desktop):
    return [handle for (handle,) in desktop.journal.of("click")]


def front(desktop):
    return desktop.windows[0]


class StubbornBlank(Notice):
    """An untitled pop-up without controls whose close fails `failures` times."""

    failures = 0

    def on_close(self):
        if self.failures:
            self.failures -= 1
            raise RuntimeError("close failed")
        super().on_close()


def stubborn_blank(hts, failures):
    from simdesk.hts.core import open_popup

    window = open_popup(hts, "AfxWnd110", window_type=StubbornBlank)
    window.failures = failures
    return window


# order_window_focus ----------------------------------------------------------

@pytest.mark.parametrize(
    "text",
    [
        "매수가격이 현재가 대비 10% 이상 높습니다. 주문하시겠습니까?",
        "매도가격이 현재가 대비 10% 이상 낮습니다. 주문하시겠습니까?",
        "매수가격이",
        "매도가격이  두 칸",
    ],
)
def test_price_warning_is_answered_yes_and_ends_the_sweep(tavro, hts, desktop, log_lines, text):
    behind = hts.popup_blank()
    warning = notice(hts, "확인", text)
    yes = button(warning, "예(&Y)")

    assert tavro.order_window_focus() is None

    assert clicks(desktop) == [yes.handle]
    assert not warning.alive
    assert behind.alive  # the sweep ended in the pass that answered
    assert log_lines == []


@pytest.mark.parametrize(
    "text",
    [
        "매수가격이.",
        "매수가격이\n현재가 대비 높습니다.",
        "매수가격이\t현재가 대비 높습니다.",
        "매수가격이요 높습니다",
        " 매수가격이 높습니다",
        "매도가격",
        "조회가 완료되었습니다.",
    ],
    ids=["period", "line break", "tab", "another letter", "leading blank", "short", "other notice"],
)
def test_other_confirm_notice_is_left_open_and_ends_the_sweep(tavro, hts, desktop, log_lines, text):
    behind = hts.popup_blank()
    other = notice(hts, "확인", text)

    tavro.order_window_focus()

    assert clicks(desktop) == []
    assert other.alive and front(desktop) is other
    assert behind.alive
    assert log_lines == []


def test_main_window_in_front_ends_the_sweep_at_once(tavro, hts, desktop, log_lines):
    tavro.order_window_focus()
    assert log_lines == []
    assert [entry for entry in desktop.journal if entry[0] != "outline"] == []


def test_each_kind_is_logged_and_handled_in_front_to_back_order(tavro, hts, desktop, log_lines):
    manager = hts.popup_signal_manager()
    untitled = hts.popup_untitled()
    confirm = hts.popup_confirm()
    blank = hts.popup_blank()
    ok_button = confirm.children[0]

    tavro.order_window_focus()

    assert log_lines == ["Pop-up 차단: Type 1", "Pop-up 차단: Type 2", "Pop-up 차단: Type 3", "Pop-up 차단: Type 4"]
    assert not any(window.alive for window in (manager, untitled, confirm, blank))
    assert ("key", ok_button.handle, "ENTER") in desktop.journal
    assert front(desktop) is hts.main


def test_ten_pop_ups_at_most_are_swept_in_one_call(tavro, hts, desktop, log_lines):
    windows = [hts.popup_blank() for _ in range(11)]

    assert tavro.order_window_focus() is None

    assert log_lines == ["Pop-up 차단: Type 1"] * 10
    assert [window.alive for window in windows] == [True] + [False] * 10


def test_failing_close_only_ends_its_pass(tavro, hts, desktop, log_lines):
    window = stubborn_blank(hts, failures=2)
    tavro.order_window_focus()
    assert log_lines == ["Pop-up 차단: Type 1"] * 3
    assert not window.alive


def test_pop_up_that_never_closes_ends_the_sweep_quietly_after_ten_passes(tavro, hts, desktop, log_lines):
    window = stubborn_blank(hts, failures=100)
    assert tavro.order_window_focus() is None
    assert log_lines == ["Pop-up 차단: Type 1"] * 10
    assert window.alive


def test_password_prompt_is_refused_with_its_message(tavro, hts, desktop, log_lines):
    prompt = notice(hts, "비밀번호확인", "계좌 비밀번호를 입력해 주십시오.", buttons=("확인", "취소"))
    hts.popup_blank()

    with pytest.raises(Exception) as raised:
        tavro.order_window_focus()

    assert type(raised.value) is Exception and str(raised.value) == PASSWORD_MESSAGE
    assert log_lines == ["Pop-up 차단: Type 1", PASSWORD_MESSAGE]
    assert prompt.alive and clicks(desktop) == []


def test_confirm_window_without_controls_fails_in_the_price_test(tavro, hts, desktop, log_lines):
    open_hts_dialog(hts, "확인", [], [])
    with pytest.raises(IndexError):
        tavro.order_window_focus()
    assert log_lines == []


def test_price_warning_without_a_yes_button_fails_with_the_layer_error(tavro, hts, desktop):
    import pywinauto

    notice(hts, "확인", "매수가격이 높습니다.", buttons=("확인",))
    with pytest.raises(pywinauto.findwindows.ElementNotFoundError):
        tavro.order_window_focus()


# show_unexpected_popup_text ------------------------------------------------

@pytest.mark.parametrize(
    "situation",
    [lambda hts: None, lambda hts: hts.popup_untitled(), lambda hts: hts.popup_blank(),
     lambda hts: hts.popup_signal_manager()],
    ids=["main window", "untitled", "untitled without controls", "signal manager"],
)
def test_harmless_front_window_passes_and_stays(tavro, hts, desktop, log_lines, situation):
    window = situation(hts)
    assert tavro.show_unexpected_popup_text() is None
    assert log_lines == []
    assert front(desktop) is (window or hts.main)
    assert desktop.journal.of("close") == []


@pytest.mark.parametrize(
    "title, text",
    [
        ("비밀번호확인", "계좌 비밀번호를 입력해 주십시오."),
        ("확인", "매수가격이 현재가 대비 10% 이상 높습니다."),
        ("해외주식 매수 주문확인", "주문 내용을 확인하십시오."),
    ],
)
def test_any_other_front_window_is_refused_with_its_first_text(tavro, hts, desktop, log_lines, title, text):
    window = notice(hts, title, text, buttons=("확인",))

    with pytest.raises(Exception) as raised:
        tavro.show_unexpected_popup_text()

    assert type(raised.value) is Exception and str(raised.value) == text
    assert log_lines == [text]
    assert window.alive and clicks(desktop) == []


def test_titled_window_without_controls_fails_in_the_lookup(tavro, hts, desktop, log_lines):
    open_hts_dialog(hts, "알림", [], [])
    with pytest.raises(IndexError):
        tavro.show_unexpected_popup_text()
    assert log_lines == []
