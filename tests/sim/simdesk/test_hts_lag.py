"""The simulated HTS on a busy machine: the delays of `hts.lag` and the list
"실시간미체결" that loads the row under the click."""

import pytest

from mini_order_helpers import control, press, select, top
from simdesk.hts.core import VK_DOWN, VK_UP, WM_KEYDOWN, shown_account
from simdesk.hts import Holding

CF_UNICODETEXT = 13


def post_down(desktop, box):
    desktop.post_message(box.handle, WM_KEYDOWN, VK_DOWN, 0)


@pytest.mark.parametrize(
    "keys, box, moved_at, shown_at",
    [
        # the key is handled late: the HTS moves, and the box shows it, together
        (0.3, 0.0, 0.3, 0.3),
        # the HTS moves at once, the box shows it late
        (0.0, 0.3, 0.0, 0.3),
        (0.2, 0.3, 0.2, 0.5),
    ],
)
def test_an_account_box_moves_and_shows_late(desktop, hts, keys, box, moved_at, shown_at):
    hts.lag.keys, hts.lag.account_box = keys, box
    account_box = hts.open_screen("2150").account_box
    post_down(desktop, account_box)
    # times count from when the HTS takes the posted key off its queue
    desktop.clock.advance(desktop.post_lag)
    start = desktop.clock.now
    seen = []
    for _ in range(6):
        seen.append((round(desktop.clock.now - start, 2), hts.selected_account, account_box.title))
        desktop.clock.advance(0.1)
    first, second = shown_account(hts.accounts[0]), shown_account(hts.accounts[1])
    assert seen == [(round(t, 2), 1 if t >= moved_at else 0, second if t >= shown_at else first)
                    for t in (0.0, 0.1, 0.2, 0.3, 0.4, 0.5)]


def test_keys_posted_late_are_handled_in_turn(desktop, hts):
    hts.lag.keys = 0.3
    account_box = hts.open_screen("2150").account_box
    post_down(desktop, account_box)
    desktop.clock.advance(0.1)
    desktop.post_message(account_box.handle, WM_KEYDOWN, VK_UP, 0)
    desktop.clock.advance(0.25)
    assert hts.selected_account == 1  # the Down, not yet the Up
    desktop.clock.advance(0.1)
    assert hts.selected_account == 0


def test_a_late_grid_copy_shows_the_grid_as_it_was_and_lands_after_the_screen_closed(desktop, hts, right_click):
    hts.lag.copy = 1.0
    hts.account_holdings["55120002"] = [Holding("AAPL", "애플", 150.0, 4, 189.84)]
    balance = hts.open_screen("2150")
    desktop.clipboard.data = {CF_UNICODETEXT: "Empty"}
    left, top_ = balance.grid.rect[:2]
    right_click(left + 200, top_ + 30)
    desktop.press("Z")
    post_down(desktop, balance.account_box)  # the box moves on to the other account at once
    balance.on_close()
    desktop.clock.advance(0.9)
    assert desktop.clipboard.data == {CF_UNICODETEXT: "Empty"}
    desktop.clock.advance(0.1)
    copied = desktop.clipboard.data[CF_UNICODETEXT]
    assert "\tQQQ\t" in copied and "AAPL" not in copied


def test_a_late_z_still_copies_after_the_next_right_click(desktop, hts, right_click):
    hts.lag.keys = 0.5
    balance = hts.open_screen("2150")
    desktop.clipboard.data = {CF_UNICODETEXT: "Empty"}
    left, top_ = balance.grid.rect[:2]
    right_click(left + 200, top_ + 30)
    desktop.press("Z")
    desktop.clock.advance(0.2)
    right_click(left + 190, top_ + 40)  # replaces the menu before the Z was handled
    assert desktop.clipboard.data == {CF_UNICODETEXT: "Empty"}
    desktop.clock.advance(0.3)
    assert desktop.clipboard.data[CF_UNICODETEXT].startswith("종목명\t")


def test_a_screen_opens_late_and_typing_its_number_again_meanwhile_opens_it_once(desktop, hts, type_number):
    hts.lag.screen_open = 0.8
    type_number("2102")
    desktop.clock.advance(0.5)
    assert hts.screen("2102") is None
    type_number("2102")
    desktop.clock.advance(0.3)
    assert hts.screen("2102") is not None
    desktop.clock.advance(0.5)
    assert [screen.number for screen in hts.screens] == ["2102"]


def test_digits_typed_late_open_the_screen_once_the_fourth_is_handled(desktop, hts, type_number):
    hts.lag.keys = 0.2
    type_number("2150")
    assert hts.menu_edit.title == "" and hts.screen("2150") is None
    desktop.clock.advance(0.2)
    assert hts.screen("2150") is not None


def test_escapes_typed_late_go_to_the_screen_focused_when_each_is_handled(desktop, hts):
    hts.lag.keys = 0.3
    first, second = hts.open_screen("2150"), hts.open_screen("2152")
    desktop.set_focus(second)
    desktop.press("ESCAPE")
    desktop.press("ESCAPE")
    desktop.clock.advance(0.2)
    assert hts.screens == [first, second]
    desktop.clock.advance(0.1)
    # type-ahead: the second Escape reaches the screen that the first one
    # handed the focus to
    assert hts.screens == []


def test_the_market_selector_moves_late(desktop, hts):
    hts.lag.keys = 0.2
    market = hts.open_screen("2152").market
    desktop.set_focus(market)
    for key in ("END", "UP"):
        desktop.press(key)
    assert market.title == "전체"
    desktop.clock.advance(0.2)
    assert market.title == "일본"


def test_the_digit_zero_unloads_late(desktop, hts, mini):
    hts.lag.keys = 0.3
    hts.book.book("buy", "55120001", "QQQ", "인베스코 QQQ 트러스트", "LOC", 10, 45.5)
    select(mini, "정정/취소")
    mini.desk.load(hts.book.orders[0])
    field = control(mini, "AfxWnd11025")
    desktop.set_focus(field)
    desktop.press("0")
    assert field.title == "1001"
    desktop.clock.advance(0.3)
    assert field.title == "0"


@pytest.mark.parametrize("orders, row, loaded", [(3, 1, "1002"), (3, 0, "1001"), (3, 3, "0"), (0, 0, "0")])
def test_the_list_loads_the_row_under_the_click(desktop, hts, mini_order_settings, open_mini, orders, row, loaded):
    mini_order_settings.list_loads_row_under_click = True
    for n in range(orders):
        hts.book.book("buy", "55120001", "QQQ", "인베스코 QQQ 트러스트", "LOC", 10, 45.5 + n)
    mini = open_mini()
    select(mini, "정정/취소")
    press(desktop, mini, "미")
    order_list = top(hts, "실시간미체결")
    left, grid_top = order_list.grid.rect[:2]
    desktop.move_cursor(left + 50, grid_top + 20 * row + 5)
    order_list.grid.on_click_input()
    assert control(mini, "AfxWnd11025").title == loaded


def test_a_click_in_the_middle_of_a_short_list_loads_nothing(desktop, hts, mini_order_settings, open_mini):
    mini_order_settings.list_loads_row_under_click = True
    hts.book.book("buy", "55120001", "QQQ", "인베스코 QQQ 트러스트", "LOC", 10, 45.5)
    mini = open_mini()
    select(mini, "정정/취소")
    press(desktop, mini, "미")
    order_list = top(hts, "실시간미체결")
    left, t, right, bottom = order_list.rect
    desktop.move_cursor((left + right) // 2, (t + bottom) // 2)
    order_list.on_click_input()
    assert control(mini, "AfxWnd11025").title == "0"


def test_an_account_box_shows_its_moves_in_order_when_its_lag_shrinks(desktop, hts):
    account_box = hts.open_screen("2150").account_box
    hts.lag.account_box = 0.3
    post_down(desktop, account_box)
    desktop.clock.advance(desktop.post_lag)
    hts.lag.account_box = 0.0
    desktop.post_message(account_box.handle, WM_KEYDOWN, VK_UP, 0)
    desktop.clock.advance(1)
    assert hts.selected_account == 0 and account_box.title == shown_account(hts.accounts[0])
