"""The simulated HTS session: main window, toolbars, screen opening, Escape,
pop-ups and the other situations, driven through the desktop model."""

import pytest

from simdesk.desktop import SW_RESTORE, SW_SHOWMINIMIZED

BALANCE = "[2150] 계좌정보(T) - 해외주식 실시간잔고"
UNFILLED = "[2152] 계좌정보(T) - 해외주식 실시간미체결"


def titled(window, title):
    return [control for control in window.descendants() if control.title == title]


def toolbar_titles(hts):
    return [button.title for button in hts.screen_toolbar.children]


def front_shown(hts):
    return [window for window in hts.process.windows() if window.is_shown()][0]


def test_main_window_holds_both_toolbars(desktop, hts):
    assert hts.process.name == "nfrunlite.exe"
    assert desktop.foreground() is hts.main
    assert (hts.main.cls, hts.main.title, hts.main.process) == ("_NFHeroMainClass", "영웅문Global", hts.process)
    left, top, right, bottom = hts.main.rect
    assert right - left >= 1000 and bottom - top >= 700
    assert titled(hts.main, "화면툴바") == [hts.screen_toolbar]
    assert titled(hts.main, "메뉴툴바") == [hts.menu_toolbar]
    assert [c for c in hts.menu_toolbar.descendants() if c.cls == "Edit"] == [hts.menu_edit]
    assert hts.screen_toolbar.children == []
    assert hts.screen_toolbar.rect[1] < hts.screen_toolbar.rect[3]


def test_four_digits_open_the_screen_once(desktop, hts, type_number):
    type_number("2150")
    balance = hts.screen("2150")
    assert balance.parent is hts.main and balance.title == BALANCE
    # the first window with the screen's title is the screen, its button comes after
    assert titled(hts.main, BALANCE) == [balance, hts.screen_toolbar.children[0]]
    assert toolbar_titles(hts) == [BALANCE]
    assert hts.menu_edit.title == ""
    assert desktop.focus is balance

    type_number("2152")
    type_number("2150")
    assert hts.screens == [hts.screen("2152"), balance]
    assert toolbar_titles(hts) == [BALANCE, UNFILLED]
    assert titled(hts.main, BALANCE)[0] is balance
    assert hts.active_screen() is balance and hts.main.children[-2:] == [balance, hts.screen_toolbar]


def test_typing_in_progress_shows_in_the_edit_box(desktop, hts):
    desktop.set_focus(hts.menu_edit)
    for digit in "215":
        desktop.press(digit)
    assert hts.menu_edit.title == "215" and hts.screens == []
    desktop.press("0")
    assert hts.menu_edit.title == "" and hts.screen("2150") is not None


def test_unknown_number_opens_nothing_and_clears_the_box(hts, type_number):
    type_number("9999")
    assert hts.screens == [] and hts.screen_toolbar.children == [] and hts.menu_edit.title == ""
    type_number("2152")
    assert toolbar_titles(hts) == [UNFILLED]


@pytest.mark.parametrize("switch, opening_typing", [(None, 1), (3, 3), ("never", None)])
def test_screen_opens_at_the_typing_the_switch_names(hts, type_number, switch, opening_typing):
    if switch == "never":
        hts.never_open("2150")
    elif switch is not None:
        hts.open_at_typing("2150", switch)
    opened_at = None
    for typing in range(1, 7):
        type_number("2150")
        if opened_at is None and hts.screen("2150") is not None:
            opened_at = typing
    assert opened_at == opening_typing
    assert hts.typings["2150"] == 6
    assert len(hts.screens) == (0 if opening_typing is None else 1)


def test_toolbar_button_brings_its_screen_forward(desktop, hts):
    balance = hts.open_screen("2150")
    unfilled = hts.open_screen("2152")
    hts.screen_toolbar.children[0].on_click()
    assert hts.active_screen() is balance and desktop.focus is balance
    assert toolbar_titles(hts) == [BALANCE, UNFILLED]
    assert unfilled.alive


@pytest.mark.parametrize("focus", ["main", "menu edit"])
def test_escape_closes_the_most_recent_screen_each_time(desktop, hts, focus):
    hts.open_screen("2150")
    hts.open_screen("2152")
    desktop.set_focus(hts.main if focus == "main" else hts.menu_edit)
    counts = []
    for _ in range(3):
        desktop.press("ESCAPE")
        counts.append(len(hts.screen_toolbar.children))
    assert counts == [1, 0, 0]
    assert hts.screens == [] and titled(hts.main, BALANCE) == [] and titled(hts.main, UNFILLED) == []
    assert hts.main.alive


def test_escape_in_a_screen_closes_that_screen_and_the_focus_moves_on(desktop, hts):
    balance = hts.open_screen("2150")
    unfilled = hts.open_screen("2152")
    desktop.set_focus(balance.account_box)
    desktop.press("ESCAPE")
    assert not balance.alive and unfilled.alive
    assert toolbar_titles(hts) == [UNFILLED]
    assert desktop.focus is unfilled
    desktop.press("ESCAPE")
    assert hts.screens == [] and desktop.focus is hts.main


def test_close_removes_screen_and_toolbar_button(hts):
    balance = hts.open_screen("2150")
    hts.open_screen("2152")
    balance.on_close()
    assert hts.screens == [hts.screen("2152")] and toolbar_titles(hts) == [UNFILLED]


def test_hidden_screen_toolbar_has_zero_height_and_still_counts(hts):
    hts.hide_screen_toolbar()
    hts.open_screen("2150")
    left, top, right, bottom = hts.screen_toolbar.rect
    assert top == bottom
    assert hts.screen_toolbar.alive and toolbar_titles(hts) == [BALANCE]


def test_missing_toolbars_are_not_found_and_screens_still_open(desktop, hts, type_number):
    hts.remove_screen_toolbar()
    type_number("2150")
    assert titled(hts.main, "화면툴바") == []
    assert hts.screen("2150") is not None
    hts.remove_menu_toolbar()
    assert titled(hts.main, "메뉴툴바") == [] and hts.menu_edit is None


POPUPS = [
    ("popup_blank", "", []),
    ("popup_confirm", "", ["확인", "조회가 완료되었습니다."]),
    ("popup_untitled", "", ["서버로부터 공지사항이 도착했습니다.", "닫기"]),
    ("popup_signal_manager", "신호관리자", ["", "설정", "닫기"]),
]


@pytest.mark.parametrize("method, title, controls", POPUPS)
def test_popup_kinds_open_in_front_with_their_controls(desktop, hts, method, title, controls):
    before = desktop.focus
    popup = getattr(hts, method)()
    assert desktop.foreground() is popup and front_shown(hts) is popup
    assert popup.parent is None and popup.process is hts.process
    assert popup.title == title
    assert [control.title for control in popup.descendants()] == controls
    assert desktop.focus is popup or desktop.focus.parent is popup
    popup.on_close()
    assert not popup.alive and front_shown(hts) is hts.main
    assert desktop.focus is (before or hts.main)


@pytest.mark.parametrize("method", [row[0] for row in POPUPS] + ["reconnect_notice", "compat_window"])
def test_escape_closes_a_focused_popup(desktop, hts, method):
    hts.open_screen("2150")
    popup = getattr(hts, method)()
    desktop.press("ESCAPE")
    assert not popup.alive
    assert hts.screen("2150") is not None  # the Escape went no further


def test_enter_on_the_confirm_button_closes_its_popup(desktop, hts):
    popup = hts.popup_confirm()
    desktop.set_focus(popup.children[0])
    desktop.press("ENTER")
    assert not popup.alive and desktop.foreground() is hts.main


def test_newest_popup_stands_in_front(hts):
    hts.popup_blank()
    manager = hts.popup_signal_manager()
    assert front_shown(hts) is manager


@pytest.mark.parametrize("comes_back, closable", [(False, 1), (2, 3), (True, None)])
def test_popups_that_come_back(hts, comes_back, closable):
    hts.popup_untitled(comes_back=comes_back)
    closed = 0
    while front_shown(hts) is not hts.main and closed < 20:
        front_shown(hts).on_close()
        closed += 1
    assert closed == (20 if closable is None else closable)


def test_reconnect_notice_is_answered_through_its_confirm_control(desktop, hts):
    notice = hts.reconnect_notice()
    assert front_shown(hts) is notice and notice.title != ""
    controls = list(notice.descendants())
    assert len(controls) > 3 and "인터넷" in controls[2].title
    confirm = titled(notice, "확인")
    assert len(confirm) == 1
    desktop.set_focus(confirm[0])
    confirm[0].on_click()
    assert not notice.alive and hts.reconnects == 1
    assert front_shown(hts) is hts.main


def test_reconnect_notice_closed_otherwise_asks_for_no_reconnection(hts):
    notice = hts.reconnect_notice()
    notice.on_close()
    assert not notice.alive and hts.reconnects == 0


def test_compat_window_stands_in_front(hts):
    window = hts.compat_window()
    assert front_shown(hts) is window and window.title == "CompatWindow"


@pytest.mark.parametrize("times, refused", [(2, 2), (None, 10)])
def test_main_window_refuses_the_focus(desktop, hts, times, refused):
    hts.refuse_focus(times)
    hts.popup_blank()
    outcomes = []
    for _ in range(10):
        try:
            desktop.set_focus(hts.main)
            outcomes.append("focused")
        except RuntimeError:
            outcomes.append("refused")
    assert outcomes == ["refused"] * refused + ["focused"] * (10 - refused)
    assert hts.focus_refusals == refused
    # a pop-up stays in front of the main window that owns it, focused or not
    assert desktop.windows[0] is not hts.main
    assert (desktop.foreground() is hts.main) == (times is not None)
    assert (desktop.focus is hts.main) == (times is not None)


def test_restore_fails_and_the_window_stays_minimised(desktop, hts):
    hts.minimize()
    hts.fail_restore()
    with pytest.raises(OSError):
        desktop.show_window(hts.main.handle, SW_RESTORE)
    assert hts.main.minimized
    desktop.show_window(hts.main.handle, SW_SHOWMINIMIZED)
    assert hts.main.minimized


def test_restore_works_without_the_switch(desktop, hts):
    hts.minimize()
    desktop.show_window(hts.main.handle, SW_RESTORE)
    assert not hts.main.minimized


def test_second_main_window_is_hidden_behind_everything(desktop, hts):
    second = hts.second_main_window()
    mains = [w for w in desktop.windows if w.cls == "_NFHeroMainClass"]
    assert mains == [hts.main, second]
    assert not second.is_shown() and desktop.windows[-1] is second
    assert front_shown(hts) is hts.main


def test_quit_closes_every_window_of_the_process(desktop, hts):
    hts.open_screen("2150")
    hts.popup_signal_manager(comes_back=True)
    hts.second_main_window()
    desktop.clock.later(1.0, hts.quit)
    desktop.clock.advance(0.5)
    assert hts.main.alive
    desktop.clock.advance(0.5)
    assert hts.process.windows() == [] and not hts.main.alive
    assert hts.screens == [] and desktop.focus is None


def test_closing_the_main_window_quits(hts):
    hts.popup_blank()
    hts.main.on_close()
    assert hts.process.windows() == []


def test_popup_vanishes_by_itself_without_coming_back(desktop, hts):
    popup = hts.popup_blank(comes_back=True)
    hts.vanish_after(popup, 0.3)
    desktop.clock.advance(0.2)
    assert popup.alive
    desktop.clock.advance(0.1)
    assert not popup.alive and front_shown(hts) is hts.main
