"""check_deep: the order mode and the layout of the mini-order window; and
unlock, the switch to real orders."""

import pytest

from pywinauto.findwindows import ElementNotFoundError

TEST_MODE = "매매기능 잠금: 테스트 모드"
REAL_MODE = "매매기능 잠금 해제: 실제 주문 모드"


@pytest.fixture
def mini_order(tavro, hts, mini_order_settings, monkeypatch):
    """Opens the mini-order window with the given switches, as account left
    it, in test mode."""
    monkeypatch.setattr(tavro, "lock", True, raising=False)

    def open_window(**switches):
        for name, value in switches.items():
            if name == "labels":  # only the tabs named
                mini_order_settings.labels.update(value)
            else:
                setattr(mini_order_settings, name, value)
        return hts.open_screen("2102")

    return open_window


def boxes(screen):
    buy, sell = screen.forms["buy"], screen.forms["sell"]
    return {"buy_auto_price": buy.buy_auto_price.check_state, "sell_auto_all": sell.sell_auto_all.check_state,
            "sell_auto_price": sell.sell_auto_price.check_state}


def test_an_hts_that_goes_only_by_clicks_also_stops_filling_by_itself(tavro, hts, mini_order):
    hts.sees_set_check = False
    screen = mini_order(auto_boxes_ticked=True)
    tavro.check_deep()
    buy, sell = screen.forms["buy"], screen.forms["sell"]
    assert [box.state for box in (buy.buy_auto_price, sell.sell_auto_all, sell.sell_auto_price)] == [0, 0, 0]


def test_all_checks_pass(tavro, desktop, mini_order, log_lines):
    screen = mini_order(auto_boxes_ticked=True, initial_tab="정정/취소")
    assert tavro.check_deep() is None
    assert log_lines == [TEST_MODE]
    assert screen.tab.selected == 1  # "매도"
    assert screen.forms["buy"].symbol.title == "QQQ"
    assert boxes(screen) == {"buy_auto_price": 0, "sell_auto_all": 0, "sell_auto_price": 0}
    # "(USD)" from the start: QQQ and Enter go to edit4, the symbol field, and nothing pauses
    symbol = screen.forms["buy"].symbol.handle
    assert desktop.journal.of("set_text") == [(symbol, "QQQ")]
    assert (symbol, "ENTER") in desktop.journal.of("key")
    assert desktop.clock.sleeps == []
    # the currency label, one box, the window; two boxes, the window
    assert len(desktop.journal.of("outline")) == 6
    assert {(thickness, colour) for _, thickness, colour in desktop.journal.of("outline")} == {(3, "blue")}


@pytest.mark.parametrize(
    "lock, line",
    [(True, TEST_MODE), (False, REAL_MODE), (1, TEST_MODE), ("True", REAL_MODE), (None, REAL_MODE)],
    ids=repr,
)
def test_the_mode_line(tavro, desktop, mini_order, log_lines, monkeypatch, lock, line):
    mini_order()
    monkeypatch.setattr(tavro, "lock", lock)
    tavro.check_deep()
    assert log_lines == [line]


def test_another_currency_goes_to_edit3_and_waits_a_second(tavro, desktop, mini_order, log_lines):
    screen = mini_order(initial_currency="(HKD)", currency_delay=0.5)
    tavro.check_deep()
    symbol = screen.forms["buy"].symbol.handle
    assert desktop.journal.of("set_text") == [(symbol, "QQQ")]
    assert desktop.clock.sleeps == [1]
    assert screen.forms["buy"].currency.title == "(USD)"


@pytest.mark.parametrize(
    "switches",
    [
        {"initial_currency": "(HKD)", "currency_delay": 2.0},  # still loading after the second
        {"fixed_currency": "(HKD)"},
    ],
    ids=repr,
)
def test_currency_that_does_not_become_usd(tavro, desktop, mini_order, log_lines, switches):
    mini_order(**switches)
    with pytest.raises(Exception) as raised:
        tavro.check_deep()
    assert type(raised.value) is Exception and str(raised.value) == "UI FAIL: USD ERROR"
    assert log_lines == [TEST_MODE, "UI FAIL: USD ERROR"]


FAILED_CHECKS = [
    ({"refused_tabs": {"매수"}, "initial_tab": "매도"}, "UI FAIL: BUY TAB"),
    ({"stuck_boxes": {"buy_auto_price": 1}}, "UI FAIL: Auto Price"),
    ({"stuck_boxes": {"buy_auto_price": 2}}, "UI FAIL: Auto Price"),
    ({"labels": {"buy": ["가격", "수량 ", "종류", "종목"]}}, "UI FAIL: BUY"),
    ({"labels": {"buy": ["수량", "가격", "종류", "종목"]}}, "UI FAIL: BUY"),
    ({"refused_tabs": {"매도"}}, "UI FAIL: SELL TAB"),
    ({"stuck_boxes": {"sell_auto_all": 1}}, "UI FAIL: Auto 100%"),
    ({"stuck_boxes": {"sell_auto_all": 2}}, "UI FAIL: Auto 100%"),
    ({"stuck_boxes": {"sell_auto_price": 1}}, "UI FAIL: Auto Price"),
    ({"labels": {"sell": ["가격", "수량", "종류", "종목 "]}}, "UI FAIL: SELL"),
]


@pytest.mark.parametrize("switches, message", FAILED_CHECKS, ids=[m + " " + repr(s) for s, m in FAILED_CHECKS])
def test_each_failing_check_raises_its_message(tavro, desktop, mini_order, log_lines, switches, message):
    mini_order(**switches)
    with pytest.raises(Exception) as raised:
        tavro.check_deep()
    assert type(raised.value) is Exception and str(raised.value) == message
    assert log_lines == [TEST_MODE, message]


def test_a_failing_sell_tab_leaves_the_buy_tabs_checks_done(tavro, desktop, mini_order):
    screen = mini_order(auto_boxes_ticked=True, refused_tabs={"매도"})
    with pytest.raises(Exception, match="^UI FAIL: SELL TAB$"):
        tavro.check_deep()
    assert screen.tab.selected == 0
    assert screen.forms["buy"].symbol.title == "QQQ"
    assert boxes(screen) == {"buy_auto_price": 0, "sell_auto_all": 1, "sell_auto_price": 1}


def test_a_box_that_is_missing_fails_in_its_lookup(tavro, desktop, mini_order, log_lines):
    screen = mini_order()
    screen.forms["sell"].sell_auto_all.destroy()
    with pytest.raises(ElementNotFoundError):
        tavro.check_deep()
    assert log_lines == [TEST_MODE]


def test_mini_order_window_not_open(tavro, desktop, hts, monkeypatch, log_lines):
    monkeypatch.setattr(tavro, "lock", True, raising=False)
    with pytest.raises(Exception) as raised:
        tavro.check_deep()
    assert type(raised.value) is not Exception
    assert log_lines == [TEST_MODE]


def test_without_an_order_mode_is_the_hosts_name_error(tavro, desktop, hts, no_order_mode, log_lines):
    hts.open_screen("2102")
    with pytest.raises(NameError, match="lock"):
        tavro.check_deep()
    assert log_lines == []
    assert list(desktop.journal) == []


def test_without_a_running_hts_fails_before_the_mode(tavro, desktop, no_order_mode, log_lines):
    with pytest.raises(Exception) as raised:
        tavro.check_deep()
    assert not isinstance(raised.value, NameError)
    assert log_lines == []


# unlock --------------------------------------------------------------------

def test_unlock_before_any_initial_creates_real_order_mode(tavro, desktop, no_order_mode, log_lines):
    assert tavro.unlock() is None
    assert tavro.lock is False
    assert log_lines == [] and list(desktop.journal) == []


def test_unlock_then_check_deep_reports_real_orders(tavro, desktop, mini_order, log_lines):
    mini_order()
    tavro.unlock()
    tavro.check_deep()
    assert log_lines == [REAL_MODE]


def test_initial_after_unlock_is_test_mode_again(tavro, desktop, hts, no_order_mode):
    tavro.unlock()
    tavro.initial()
    assert tavro.lock is True
