"""The session functions against an HTS on a busy machine (`hts.lag`): keys
handled late, an account box that shows its moves late, grid copies that
land late and screens that open late."""

import pytest
import win32api
import win32con

from simdesk.hts import Holding

ACCOUNT_MESSAGE = "계좌번호를 확인해주세요.\n계좌번호는 HTS에서 보여지는 숫자만 입력해주세요."
OTHER_HOLDINGS = [Holding("AAPL", "애플", 150.0, 4, 189.84), Holding("NVDA", "엔비디아", 700.0, 2, 903.56)]


def account_box(hts, call):
    return hts.screen("2102" if call == "account" else "2150").account_box


def arrows(desktop):
    keys = {win32con.VK_UP: "UP", win32con.VK_DOWN: "DOWN"}
    return [keys[wparam] for _, msg, wparam, _ in desktop.journal.of("post") if msg == win32con.WM_KEYDOWN]


def shown_digits(box):
    return box.title.replace("*", "").replace("-", "")


def codes(table):
    return [row[1] for row in table[1:] if len(row) > 1]


@pytest.fixture
def busy_walk(desktop, hts, monkeypatch):
    """Makes the HTS handle keys `keys` seconds late from the first posted
    arrow key on, for `seconds`, then at once again."""
    post = win32api.PostMessage

    def busy(keys, seconds):
        def post_and_lag(*message):
            if not desktop.journal.of("post"):
                hts.lag.keys = keys
                desktop.clock.later(seconds, lambda: setattr(hts.lag, "keys", 0.0))
            return post(*message)

        monkeypatch.setattr(win32api, "PostMessage", post_and_lag)

    return busy


@pytest.mark.parametrize("call", ["account", "balance"])
def test_a_box_that_moved_on_after_the_walk_is_walked_again(tavro, desktop, hts, log_lines, busy_walk, call):
    # The second Up arrives after the box showed the account: the walk stops
    # there, and the box then moves on to the top of the list.
    busy_walk(0.15, 0.3)
    hts.selected_account = 2
    getattr(tavro, call)("55120002")
    assert hts.selected_account == 1
    if call == "account":
        assert shown_digits(account_box(hts, call)) == "55120002"
    else:
        assert codes(tavro.data_set) == ["QQQ", "TQQQ", "SOXL"]
    assert log_lines.count("주문계좌 55120002") == 1
    # the first walk: two Ups and its pause; the second: two Ups at the top,
    # one Down and its pause
    assert arrows(desktop) == ["UP", "UP", "UP", "UP", "DOWN"]
    assert desktop.clock.sleeps[:7] == [0.1, 0.1, 0.2, 0.1, 0.1, 0.1, 0.2]


@pytest.mark.parametrize("call", ["account", "balance"])
def test_a_box_that_never_settles_raises_the_account_message(tavro, desktop, hts, log_lines, call):
    # Keys handled a quarter second late: every walk ends with keys still on
    # their way that move the box off the account.
    hts.lag.keys = 0.25
    hts.selected_account = 1
    with pytest.raises(Exception) as raised:
        getattr(tavro, call)("55120001")
    assert type(raised.value) is Exception and str(raised.value) == ACCOUNT_MESSAGE
    assert not any(line.startswith("주문계좌") for line in log_lines)
    assert log_lines[-1] == ACCOUNT_MESSAGE
    assert desktop.journal.of("mouse") == []  # balance copied nothing
    assert desktop.clock.sleeps.count(0.2) == 3  # three walks, each ending with its pause


def test_a_box_that_shows_its_move_late_is_read_until_it_shows_the_account(tavro, desktop, hts, log_lines):
    # The box shows each move 0.05 s late, within the walk's own pauses: one
    # walk is enough.
    hts.lag.account_box = 0.05
    hts.selected_account = 0
    tavro.account("55120003")
    assert shown_digits(hts.screen("2102").account_box) == "55120003" and hts.selected_account == 2
    assert log_lines == ["주문계좌 55120003"]


@pytest.mark.parametrize("copy_lag", [
    # the first balance reads the copy of its first Z in its second attempt,
    # while the copy of its second Z is still on its way
    0.75,
    # read in the sixth attempt, with five copies on their way
    5.1,
])
def test_copies_still_on_their_way_never_reach_the_next_balance(tavro, desktop, hts, log_lines, copy_lag):
    # The next balance, for another account, must build its own table, not
    # that of a copy the first one asked for.
    hts.lag.copy = copy_lag
    hts.account_holdings["55120002"] = OTHER_HOLDINGS
    tavro.balance("55120001")
    assert codes(tavro.data_set) == ["QQQ", "TQQQ", "SOXL"]
    hts.selected_account = 1
    tavro.balance("55120002")
    assert codes(tavro.data_set) == ["AAPL", "NVDA"]
    desktop.clock.advance(5)
    assert "AAPL" in desktop.clipboard.data[13]  # nothing of the first account lands afterwards


@pytest.mark.parametrize("call, number", [("account", "2102"), ("balance", "2150"), ("fin", "2152")])
def test_a_screen_that_opens_late_is_waited_for_by_typing_again(tavro, desktop, hts, log_lines, call, number):
    hts.lag.screen_open = 0.7
    args = () if call == "fin" else ("55120001",)
    getattr(tavro, call)(*args)
    assert hts.typings[number] == 2
    assert [screen.number for screen in hts.screens] == ([] if call == "balance" else [number])


def test_a_screen_later_than_four_typings_raises(tavro, desktop, hts, log_lines):
    # each typing is followed by the layer's half-second look for the screen
    hts.lag.screen_open = 4.0
    with pytest.raises(Exception, match="^미니주문 실행 지연$"):
        tavro.account("55120001")
    assert hts.typings["2102"] == 4


@pytest.mark.parametrize("keys, post", [(0.1, 0.005), (0.3, 0.005), (0.0, 0.3)])
def test_a_click_on_a_box_handled_late_does_not_turn_it_back(tavro, desktop, hts, mini_order_settings, monkeypatch,
                                                             keys, post):
    # The click that the HTS needs to see is posted; handled after the state
    # was set, it would clear the "외화" box again (a table in won) and tick
    # the automatic boxes again (prices that the HTS fills by itself).
    hts.lag.keys, desktop.post_lag = keys, post
    mini_order_settings.auto_boxes_ticked = True
    screen = hts.open_screen("2102")
    monkeypatch.setattr(tavro, "lock", True, raising=False)
    tavro.check_deep()
    tavro.balance("55120001")
    desktop.clock.advance(5)
    buy, sell = screen.forms["buy"], screen.forms["sell"]
    assert [box.state for box in (buy.buy_auto_price, sell.sell_auto_all, sell.sell_auto_price)] == [0, 0, 0]
    assert tavro.data_set[1][:6] == ["인베스코 QQQ 트러스트", "QQQ", "15", "15", "432.1234", "448.52"]


# (post lag, account box lag, account selected before, account asked for),
# and whether the walk can settle. Wherever a walk returns, no key it posted
# may move the box afterwards; wherever it cannot settle, the account
# message is raised.
LATE_WALKS = {
    "not busy, up": (0.005, 0.0, 2, "55120001", "settles"),
    "not busy, over the top": (0.005, 0.0, 1, "55120003", "settles"),
    "box late within a key": (0.005, 0.08, 2, "55120001", "settles"),
    "keys late within a key": (0.09, 0.0, 0, "55120003", "settles"),
    # every key showed as a move: the box is read until the last one shows
    "keys late past a key": (0.15, 0.05, 2, "55120001", "settles"),
    # the Ups show only after the walk took the box for the top: the Down
    # still on its way would move it off the account after the closing read
    "one Up late past the walk": (0.22, 0.088, 1, "55120001", "raises"),
    "late from the top": (0.22, 0.088, 0, "55120002", "raises"),
    "keys late past the pause": (0.3, 0.0, 1, "55120001", "raises"),
    "box late past the pause": (0.005, 0.35, 2, "55120002", "raises"),
}


@pytest.mark.parametrize("call", ["account", "balance"])
@pytest.mark.parametrize("case", LATE_WALKS)
def test_a_walk_returns_only_on_a_box_that_stays_on_the_account(tavro, desktop, hts, log_lines, call, case):
    post_lag, box_lag, selected, wanted, outcome = LATE_WALKS[case]
    hts.account_holdings["55120002"] = OTHER_HOLDINGS
    desktop.post_lag, hts.lag.account_box, hts.selected_account = post_lag, box_lag, selected
    try:
        getattr(tavro, call)(wanted)
    except Exception as raised:
        assert (outcome, str(raised)) == ("raises", ACCOUNT_MESSAGE)
        assert not any(line.startswith("주문계좌") for line in log_lines)
        with pytest.raises(Exception, match="계좌번호를 확인해주세요"):
            tavro.buy(wanted, "QQQ", 1, 440.0, "LOC", "인베스코 QQQ 트러스트")
        return
    assert outcome == "settles"
    desktop.clock.advance(5)  # every key posted has long been handled
    assert hts.accounts[hts.selected_account] == wanted
    if call == "account":
        assert shown_digits(account_box(hts, call)) == wanted
    else:
        assert codes(tavro.data_set) == (["AAPL", "NVDA"] if wanted == "55120002" else ["QQQ", "TQQQ", "SOXL"])
    assert log_lines.count("주문계좌 " + wanted) == 1
