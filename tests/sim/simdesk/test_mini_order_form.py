"""What the order forms' fields make of what is written and typed into them."""

import pytest

from mini_order_helpers import control, select, titled, type_into
from simdesk.hts import Holding


def take(desktop, mini, side, code):
    symbol = mini.forms[side].symbol
    symbol.on_set_text(code)
    type_into(desktop, symbol, "ENTER")
    return mini.forms[side].stock


@pytest.mark.parametrize("side", ["buy", "sell"])
def test_enter_takes_a_symbol_that_the_hts_knows(desktop, mini, side):
    assert take(desktop, mini, side, "SPY").name == "SPDR S&P 500 ETF 트러스트"
    assert take(desktop, mini, side, "QQQ").name == "인베스코 QQQ 트러스트"
    mini.forms[side].symbol.on_set_text("TSLA")
    assert mini.forms[side].stock.code == "QQQ"  # written, not yet taken
    assert take(desktop, mini, side, "qqq") is None
    assert take(desktop, mini, side, "NOPE") is None


def test_holdings_name_their_symbols(desktop, hts, mini):
    hts.holdings = [Holding("ABCD", "에이비씨디 홀딩스", 10.0, 5, 11.0)]
    assert take(desktop, mini, "buy", "ABCD").name == "에이비씨디 홀딩스"
    assert control(mini, "AfxWnd11018").title == "(USD)"


@pytest.mark.parametrize("text, keys, shown, committed", [
    ("LOC", ["DOWN", "UP", "ENTER"], "LOC", "LOC"),
    ("AFTER지정", ["DOWN", "UP", "ENTER"], "AFTER지정", "AFTER지정"),
    ("지정가", ["DOWN", "UP", "ENTER"], "지정가", "지정가"),  # the first entry
    ("MOC", ["ENTER"], "MOC", "MOC"),
    ("LOC ", ["DOWN", "UP", "ENTER"], "지정가", "지정가"),  # not an entry: reverts
    ("loc", ["DOWN", "UP", "ENTER"], "지정가", "지정가"),
    ("TWAP", ["DOWN", "UP", "ENTER"], "VWAP", "VWAP"),  # the last entry: Down stops there, Up leaves it
    ("LOC", [], "LOC", "지정가"),  # written but not chosen
    ("LOC", ["DOWN"], "MOC", "지정가"),
])
def test_the_order_type_box_holds_an_entry_of_its_list(desktop, mini, text, keys, shown, committed):
    box = mini.forms["buy"].order_type
    box.on_set_text(text)
    box.on_click()
    type_into(desktop, box, *keys)
    assert (box.title, box.committed) == (shown, committed)


def test_a_reverted_order_type_goes_back_to_the_last_committed_entry(desktop, mini):
    box = mini.forms["sell"].order_type
    for text in ("LOC", "없는종류"):
        box.on_set_text(text)
        type_into(desktop, box, "DOWN", "UP", "ENTER")
    assert (box.title, box.committed) == ("LOC", "LOC")


@pytest.mark.parametrize("written, shown", [
    ("1000", "1,000"), ("1234.5", "1,234.5"), ("45.50", "45.50"), ("12", "12"), ("10.0", "10.0"),
    ("1000000", "1,000,000"), ("1,000", "1,000"), ("-5", "-5"), ("abc", "abc"), ("", ""), ("12.5.1", "12.5.1"),
])
@pytest.mark.parametrize("role", ["quantity", "price"])
def test_number_fields_show_numbers_with_thousands_commas(mini, role, written, shown):
    field = mini.forms["buy"].field(role)
    field.on_set_text(written)
    assert field.title == shown


def test_a_field_drops_the_first_writes_that_the_switch_names(mini_order_settings, mini):
    mini_order_settings.ignored_writes = {"quantity": 2, "symbol": 1}
    for side in ("buy", "sell"):
        form = mini.forms[side]
        for text in ("1", "2", "3", "4"):
            form.quantity.on_set_text(text)
            form.symbol.on_set_text("S" + text)
        assert (form.quantity.title, form.symbol.title) == ("4", "S4")
        form.price.on_set_text("45.5")
        assert form.price.title == "45.5"
    mini_order_settings.ignored_writes = {"quantity": 3}  # read at each write: one more to drop
    mini.forms["sell"].quantity.on_set_text("5")
    assert mini.forms["sell"].quantity.title == "4"


def test_a_ticked_automatic_box_makes_the_hts_fill_its_field(desktop, mini_order_settings, open_mini):
    mini_order_settings.auto_boxes_ticked = True
    mini = open_mini()
    buy, sell = mini.forms["buy"], mini.forms["sell"]
    take(desktop, mini, "buy", "QQQ")
    buy.price.on_set_text("45.5")
    assert buy.price.title == "448.52"
    select(mini, "매도")
    take(desktop, mini, "sell", "SOXL")
    sell.quantity.on_set_text("10")
    assert (sell.quantity.title, sell.price.title) == ("1,500", "28.45")
    titled(mini, "자동(잔고 100%)").on_check(0)
    titled(mini, "자동(현재가)").on_check(0)
    sell.quantity.on_set_text("10")
    sell.price.on_set_text("30")
    assert (sell.quantity.title, sell.price.title) == ("10", "30")


def test_the_currency_label_follows_late_or_not_at_all(desktop, mini_order_settings, open_mini):
    mini_order_settings.initial_currency = "(HKD)"
    mini_order_settings.currency_delay = 0.5
    mini = open_mini()
    take(desktop, mini, "buy", "QQQ")
    assert control(mini, "AfxWnd11018").title == "(HKD)"
    desktop.clock.advance(0.5)
    assert control(mini, "AfxWnd11018").title == "(USD)"

    mini_order_settings.fixed_currency = "(HKD)"
    take(desktop, mini, "buy", "SPY")
    desktop.clock.advance(5)
    assert control(mini, "AfxWnd11018").title == "(HKD)" and control(mini, "edit3") is mini.forms["buy"].symbol
