"""Screen 2150 of the simulated HTS: its controls by position, the account
box, and the grid copy through the context menu."""

import pytest

from simdesk.hts import HTS, Holding
from simdesk.hts.core import VK_DOWN, VK_UP, WM_KEYDOWN, WM_KEYUP

CF_UNICODETEXT = 13
TITLE_ROW = "종목명\t코드\t보유량\t매도가능\t매입가\t현재가\t매입금액\t평가금액\t평가손익\t수익률\r\n"
HOLDINGS = [
    Holding("QQQ", "인베스코 QQQ 트러스트", 400.5, 10, 420.25),
    Holding("BKNG", "부킹 홀딩스", 1234.5, 2, 1300.25),
    Holding("SOXL", "디렉시온 반도체 3배", 25.0, 2000, 20.0),
]
COPIED = (TITLE_ROW
          + '인베스코 QQQ 트러스트\tQQQ\t10\t10\t400.5000\t420.25\t"4,005.00"\t"4,202.50"\t197.50\t4.93\r\n'
          + '부킹 홀딩스\tBKNG\t2\t2\t"1,234.5000"\t"1,300.25"\t"2,469.00"\t"2,600.50"\t131.50\t5.33\r\n'
          + '디렉시온 반도체 3배\tSOXL\t"2,000"\t"2,000"\t25.0000\t20.00\t"50,000.00"\t"40,000.00"\t"-10,000.00"\t-20.00\r\n')


@pytest.fixture
def balance(hts):
    return hts.open_screen("2150")


@pytest.fixture
def copy_attempts(desktop, balance, right_click):
    """Runs right click and Z as the balance reader does, each attempt 10 px
    lower and further left; returns the 1-based attempt that changed the
    clipboard, or None."""

    def run(count=6):
        desktop.clipboard.data = {CF_UNICODETEXT: "Empty"}
        left, top = balance.grid.rect[:2]
        for attempt in range(count):
            right_click(left + 200 - 10 * attempt, top + 30 + 10 * attempt)
            desktop.press("Z")
            if desktop.clipboard.data.get(CF_UNICODETEXT) != "Empty":
                return attempt + 1
        return None

    return run


def tick_usd(balance):
    balance.usd_box.on_check(1)


def open_menu(balance, right_click):
    left, top = balance.grid.rect[:2]
    right_click(left + 200, top + 30)


def test_controls_answer_to_their_class_positions(balance, nth_shown):
    assert nth_shown(balance, "Button", 5) is balance.usd_box
    assert (balance.usd_box.title, balance.usd_box.check_state) == ("외화", 0)
    assert nth_shown(balance, "Button", 4).title != "외화"
    assert nth_shown(balance, "Edit", 2) is balance.account_box
    assert balance.account_box.title == "5512-**0001"
    assert nth_shown(balance, "Edit", 1).title.replace("*", "").replace("-", "") == ""
    assert nth_shown(balance, "AfxWnd110", 2) is balance.grid
    assert balance.grid not in (nth_shown(balance, "AfxWnd110", 1), nth_shown(balance, "AfxWnd110", 3))


def test_usd_box_text_and_state_are_switchable(hts, balance_settings):
    balance_settings.usd_box_text, balance_settings.usd_box_state = "원화", 2
    balance = hts.open_screen("2150")
    assert (balance.usd_box.title, balance.usd_box.check_state) == ("원화", 2)


def test_right_click_and_z_copy_the_grid(desktop, right_click):
    hts = HTS(desktop, holdings=HOLDINGS)
    balance = hts.open_screen("2150")
    tick_usd(balance)
    desktop.set_focus(balance)
    desktop.clipboard.data = {1: "Empty", CF_UNICODETEXT: "Empty"}
    left, top = balance.grid.rect[:2]
    right_click(left + 200, top + 30)
    menu = desktop.foreground()
    assert menu.process is hts.process and menu.parent is None and desktop.focus is menu
    assert menu.children == [] and menu.rect[:2] == (left + 200, top + 30)
    desktop.press("Z")
    assert desktop.clipboard.data == {CF_UNICODETEXT: COPIED}
    assert not menu.alive and desktop.focus is balance and desktop.foreground() is hts.main


@pytest.mark.parametrize("ticked, bought, price", [(True, "10.0000", "20.00"), (False, '"13,500"', '"27,000"')])
def test_grid_shows_dollars_only_while_usd_is_ticked(desktop, right_click, ticked, bought, price):
    hts = HTS(desktop, holdings=[Holding("TQQQ", "프로셰어즈 울트라프로 QQQ", 10.0, 1, 20.0)])
    balance = hts.open_screen("2150")
    if ticked:
        tick_usd(balance)
    open_menu(balance, right_click)
    desktop.press("Z")
    cells = desktop.clipboard.data[CF_UNICODETEXT].split("\r\n")[1].split("\t")
    assert (cells[4], cells[5]) == (bought, price)


@pytest.mark.parametrize("sees_set_check", [True, False])
@pytest.mark.parametrize("how", ["set", "clicked", "set, then clicked twice"])
def test_a_box_state_set_without_a_click_reaches_the_hts_only_by_its_switch(desktop, right_click, sees_set_check,
                                                                          how):
    hts = HTS(desktop, holdings=[Holding("TQQQ", "프로셰어즈 울트라프로 QQQ", 10.0, 1, 20.0)])
    hts.sees_set_check = sees_set_check
    balance = hts.open_screen("2150")
    box = balance.usd_box
    if how.startswith("set"):
        desktop.deliver(box, 0x00F1, 1, 0)  # BM_SETCHECK, as check() sends it
    if how.endswith("clicked"):
        box.on_click()
    elif how.endswith("twice"):
        box.on_click()
        box.on_click()
    assert box.check_state == 1  # what the box shows
    open_menu(balance, right_click)
    desktop.press("Z")
    cells = desktop.clipboard.data[CF_UNICODETEXT].split("\r\n")[1].split("\t")
    in_dollars = sees_set_check or how != "set"
    assert cells[5] == ("20.00" if in_dollars else '"27,000"')


def test_account_without_holdings_copies_the_title_row(desktop, right_click):
    hts = HTS(desktop, holdings=())
    balance = hts.open_screen("2150")
    open_menu(balance, right_click)
    desktop.press("Z")
    assert desktop.clipboard.data == {CF_UNICODETEXT: TITLE_ROW}


def test_grid_shows_the_holdings_of_the_selected_account(desktop, hts, balance, right_click):
    hts.account_holdings["55120002"] = [Holding("SQQQ", "프로셰어즈 울트라숏 QQQ", 10.0, 3, 9.5)]
    desktop.post_message(balance.account_box.handle, WM_KEYDOWN, VK_DOWN, 0)
    desktop.clock.advance(desktop.post_lag)
    tick_usd(balance)
    open_menu(balance, right_click)
    desktop.press("Z")
    lines = desktop.clipboard.data[CF_UNICODETEXT].split("\r\n")
    assert [line.split("\t")[1] for line in lines[1:-1]] == ["SQQQ"]


@pytest.mark.parametrize("key", ["ESCAPE", "X", "ENTER", "DOWN"])
def test_other_keys_close_the_menu_without_copying(desktop, hts, balance, right_click, key):
    desktop.clipboard.data = {CF_UNICODETEXT: "Empty"}
    open_menu(balance, right_click)
    menu = desktop.foreground()
    desktop.press(key)
    assert not menu.alive and desktop.foreground() is hts.main
    assert desktop.clipboard.data == {CF_UNICODETEXT: "Empty"}
    assert balance.alive


def test_new_right_click_replaces_the_open_menu(desktop, hts, balance, right_click):
    left, top = balance.grid.rect[:2]
    right_click(left + 200, top + 30)
    right_click(left + 190, top + 40)
    menus = [w for w in hts.process.windows() if w.cls == "#32768"]
    assert len(menus) == 1 and menus[0].rect[:2] == (left + 190, top + 40)


@pytest.mark.parametrize("header_height, copy_at, arrives_at", [
    (25, 1, 1),
    (25, 3, 3),
    (25, None, None),
    (45, 1, 3),  # clicks at +30 and +40 land on the header
    (45, 2, 4),
    (90, 1, None),  # every click lands on the header
])
def test_copy_arrival(balance_settings, copy_attempts, header_height, copy_at, arrives_at):
    balance_settings.header_height, balance_settings.copy_at_attempt = header_height, copy_at
    assert copy_attempts() == arrives_at


def test_header_clicks_open_no_menu(desktop, hts, balance_settings, balance, right_click):
    balance_settings.header_height = 45
    left, top = balance.grid.rect[:2]
    right_click(left + 200, top + 44)
    assert desktop.foreground() is hts.main
    right_click(left + 200, top + 45)
    assert desktop.foreground().cls == "#32768"


def test_attempts_count_afresh_at_each_opening(desktop, hts, balance_settings, copy_attempts):
    balance_settings.copy_at_attempt = 2
    assert copy_attempts(1) is None
    hts.screen("2150").on_close()
    hts.open_screen("2150")
    assert copy_attempts(1) is None


def test_copy_as_cp949_bytes_read_as_latin1(desktop, balance_settings, balance, right_click):
    balance_settings.copy_as_latin1 = True
    tick_usd(balance)
    open_menu(balance, right_click)
    desktop.press("Z")
    copied = desktop.clipboard.data[CF_UNICODETEXT]
    assert max(map(ord, copied)) <= 0xFF and "종목명" not in copied
    assert copied.encode("latin-1").decode("cp949") == balance.grid.text()
    assert "인베스코 QQQ 트러스트\tQQQ" in balance.grid.text()


def test_nul_terminated_copy(desktop, balance_settings, balance, right_click):
    balance_settings.nul_terminated = True
    open_menu(balance, right_click)
    desktop.press("Z")
    assert desktop.clipboard.data[CF_UNICODETEXT] == balance.grid.text() + "\0"


def test_clipboard_held_by_another_program_loses_the_copy(desktop, balance, right_click):
    desktop.clipboard.data = {CF_UNICODETEXT: "Empty"}
    desktop.clipboard.is_open = True
    open_menu(balance, right_click)
    desktop.press("Z")
    assert desktop.clipboard.data == {CF_UNICODETEXT: "Empty"}


def test_hts_holds_the_clipboard_for_a_while_after_copying(desktop, balance_settings, balance, right_click):
    balance_settings.clipboard_hold = 0.5
    open_menu(balance, right_click)
    desktop.press("Z")
    assert desktop.clipboard.is_open
    desktop.clock.advance(0.4)
    assert desktop.clipboard.is_open
    desktop.clock.advance(0.1)
    assert not desktop.clipboard.is_open


def post_arrow(desktop, box, key):
    desktop.post_message(box.handle, WM_KEYDOWN, key, 0)
    desktop.post_message(box.handle, WM_KEYUP, key, 0)
    desktop.clock.advance(desktop.post_lag)


@pytest.mark.parametrize("wrap, start, keys, shown", [
    (False, 0, [VK_UP, VK_UP], ["5512-**0001", "5512-**0001"]),
    (False, 0, [VK_DOWN] * 4, ["5512-**0002", "5512-**0003", "5512-**0003", "5512-**0003"]),
    (False, 2, [VK_UP, VK_DOWN], ["5512-**0002", "5512-**0003"]),
    (True, 0, [VK_UP, VK_DOWN, VK_DOWN], ["5512-**0003", "5512-**0001", "5512-**0002"]),
])
def test_account_box_moves_one_entry_per_posted_key(desktop, wrap, start, keys, shown):
    hts = HTS(desktop, selected_account=start)
    hts.accounts_wrap = wrap
    box = hts.open_screen("2150").account_box
    seen = []
    for key in keys:
        post_arrow(desktop, box, key)
        seen.append(box.title)
    assert seen == shown
    assert hts.selected_account == int(shown[-1][-1]) - 1


@pytest.mark.parametrize("how", ["escape", "close"])
def test_screen_closes_on_escape_or_close(desktop, hts, balance, how):
    if how == "escape":
        desktop.set_focus(balance.grid)
        desktop.press("ESCAPE")
    else:
        balance.on_close()
    assert not balance.alive and hts.screens == [] and hts.screen_toolbar.children == []
