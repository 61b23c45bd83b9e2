"""The closing steps of make_table: the current tier, re-basing tier 1 in the
host's screen, the day's orders around the current tier and the result.

Most cases use the plan 10/2/3 with 1000 invested at a tier-1 price of 10.0,
whose rows are [10, '1티어', 10.3, 10, 9.8, 10], [20, '2티어', 10.09, 10, 9.6,
10], [30, '3티어', 9.89, 10, 9.41, 11], [41, '4티어', 9.69, 11, 9.22, 11],
[52, '5티어', 9.5, 11, 9.04, 11], [63, '6티어', 9.31, 11, 8.86, 11], [74,
'7티어', 9.13, 11, 8.68, 12], [86, '8티어', 8.94, 12, 8.51, 12], [98, '9티어',
8.77, 12, 8.34, 12] and [110, '10티어', 8.59, 12, 0, 0].
"""

import pytest

PLAN = (1000, 10.0)
KIND = "10/2/3"
QTY_TEXT = "10  20  30  41  52  63  74  86  98  110  "


def shortfall_line(held, missing):
    return "현재 보유량은 %d개이며 티어 기준 대비 %d개 모자랍니다." % (held, missing)


@pytest.mark.parametrize("now_qty, now_price, tier, orders, shortfall", [
    # tier 1 short of 10 shares, below the threshold 10.05: buy the next tier and the shortfall
    (0, 10.0, 1, [("buy", 20, 9.8)], shortfall_line(0, 10)),
    # exactly a row's quantity, at or above the threshold 9.84: sell that row
    (20, 9.9, 2, [("sell", 10, 10.09)], None),
    (10.5, 9.9, 2, [("sell", 1, 10.09)], shortfall_line(10, 9)),
    (31, 9.5, 4, [("sell", 1, 9.69)], shortfall_line(31, 10)),
    # below the next tiers' prices: the main buy, then one and two tiers down
    (31, 8.0, 4, [("buy", 21, 9.22), ("buy", 11, 9.04), ("buy", 11, 8.86)], shortfall_line(31, 10)),
    # above the tiers overhead: the main sell, then two and one tiers up
    (51, 11.0, 5, [("sell", 10, 9.5), ("sell", 10, 9.89), ("sell", 11, 9.69)], shortfall_line(51, 1)),
    # tier 1 is never sold by an extra order
    (20, 11.0, 2, [("sell", 10, 10.09)], None),
    # tier 1 between its threshold and its sell price: nothing to do
    (10, 10.05, 1, [], None),
    (10, 10.29, 1, [], None),
    (10, 10.04, 1, [("buy", 10, 9.8)], None),
    # the last row: its threshold is 4.29
    (100, 5.0, 10, [("sell", 2, 8.59)], shortfall_line(100, 10)),
    # the last row has no next tier: no order on the buy side
    (100, 4.0, 10, [], shortfall_line(100, 10)),
    (110, 4.0, 10, [], None),
    # one tier down reaches the last row's empty next fields: buy skips it
    (95, 4.0, 9, [("buy", 15, 8.34), ("buy", 0, 0)], shortfall_line(95, 3)),
])
def test_day_orders(planner, log_lines, now_qty, now_price, tier, orders, shortfall):
    current, before, diff = planner.make_table(*PLAN, now_qty, now_price, KIND)
    assert current[1] == "%d티어" % tier and current is getattr(planner.tavro.zel, "t%d" % tier)
    assert diff == int(current[0] - now_qty)
    assert before == [0] * 7
    expected = [(side, qty, "int", price, type(price).__name__) for side, qty, price in orders]
    assert planner.orders() == expected
    # each order is preceded by its stock-name lookup, and is placed with it
    lookups = [e for e in planner.events if e[0] == "data_find"]
    assert lookups == [("data_find", "코드", "QQQ", "종목명")] * len(orders)
    for event in planner.events:
        if event[0] in ("buy", "sell"):
            assert event[1:3] == ("55120001", "QQQ") and event[5:] == ("AFTER지정", planner.stock_name)
    lines = ["QQQ 현재 %d티어이며, 현재가 %s USD 입니다." % (tier, float(now_price))]
    assert log_lines[2:] == lines + ([shortfall] if shortfall else [])


@pytest.mark.parametrize("now_qty, now_price, now_type", [
    (31, 9.5, "매도_AFTER지정"), (31, 8.0, "매수_AFTER지정"), (10, 10.3, "1티어_갱신_END_NOMATCH"),
])
def test_record_in_real_order_mode(planner, tavro, monkeypatch, now_qty, now_price, now_type):
    monkeypatch.setattr(tavro, "lock", False)
    current, before, _ = planner.make_table(*PLAN, now_qty, now_price, KIND)
    assert before == ["QQQ", current[2], current[0], current[4], now_type, 1000, 10.0]
    assert before[:4] == {31: ["QQQ", 9.69, 41, 9.22], 10: ["QQQ", 10.3, 10, 9.8]}[now_qty]


def test_record_of_the_last_row_keeps_its_whole_zero(planner, tavro, monkeypatch):
    monkeypatch.setattr(tavro, "lock", False)
    _, before, _ = planner.make_table(1000, 10, 100, 5.0, KIND)
    assert before[3] == 0 and type(before[3]) is int and type(before[6]) is int


def test_re_basing_sells_the_excess_at_the_old_price(planner, log_lines):
    current, _, diff = planner.make_table(10000, 10.0, 100, 10.4, KIND)
    assert current == [100, "1티어", 10.3, 100, 9.8, 102] and diff == 0
    assert planner.parent.field.text == "10.3"
    assert planner.events[:2] == [("get_screen", "CLASS_SCREEN_2"), ("orv_save", "10.3")]
    assert log_lines[3:] == ["1티어 10.0달러에서 10.3달러로 갱신",
                             "1티어 갱신으로 인한 잔고량 차이는 3개이며, 기존 1티어 가격으로 매도하여 잔고량을 맞춥니다."]
    assert planner.orders() == [("sell", 3, "int", 10.0, "float")]


def test_re_basing_counts_the_shortfall(planner):
    planner.make_table(10000, 10.0, 98, 10.4, KIND)
    assert planner.orders() == [("sell", 1, "int", 10.0, "float")]


def test_re_basing_without_excess_still_saves_the_price(planner):
    planner.make_table(*PLAN, 10, 10.5, KIND)
    assert planner.parent.field.text == "10.3" and ("orv_save", "10.3") in planner.events
    assert planner.orders() == []


def test_re_basing_with_a_whole_number_price_sells_at_a_float(planner, tavro, log_lines, monkeypatch):
    monkeypatch.setattr(tavro, "lock", False)
    _, before, _ = planner.make_table(10000, 10, 100, 10.4, KIND)
    assert planner.orders() == [("sell", 3, "int", 10.0, "float")]
    assert "1티어 10달러에서 10.3달러로 갱신" in log_lines
    assert before[6] == 10 and type(before[6]) is int


@pytest.mark.parametrize("kind, now_qty, now_price, orders", [
    # the pooled rows below tier 4 sell together: one sell of the whole pool
    ("7 Tier", 1221, 9.0, [("sell", 496, 8.4)]),
    ("13 Tier", 811, 9.5, [("sell", 292, 9.36)]),
    # a row above the pool still sells at its own price
    ("7 Tier", 1064, 9.6, [("sell", 339, 8.4), ("sell", 198, 9.03)]),
    ("13 Tier", 710, 10.0, [("sell", 191, 9.36), ("sell", 91, 9.63)]),
])
def test_pooled_rows_are_sold_once(planner, kind, now_qty, now_price, orders):
    planner.make_table(10000, 10.0, now_qty, now_price, kind)
    assert [(side, qty, price) for side, qty, _, price, _ in planner.orders()] == orders


def test_letmeknow_answers_without_the_session(planner, tavro, log_lines, monkeypatch):
    monkeypatch.delattr(tavro, "lock")
    monkeypatch.delattr(tavro, "data_find")
    assert planner.make_table(*PLAN, 0, 10.0, KIND, code="LETMEKNOW") == (QTY_TEXT, 10)
    assert log_lines == [] and planner.events == []


def test_no_row_holds_the_quantity(planner, log_lines):
    message = "QQQ 종목의 티어별 누적수량입니다.\n\n" + QTY_TEXT + "\n\n투자금과 1티어 매입가를 확인해주세요."
    with pytest.raises(Exception) as raised:
        planner.make_table(*PLAN, 111, 10.0, KIND)
    assert type(raised.value) is Exception and str(raised.value) == message
    assert log_lines[2:] == [message] and planner.events == []


def test_an_error_that_returns_still_ends_the_call_with_its_text(planner, tavro, monkeypatch, log_lines):
    seen = []
    monkeypatch.setattr(tavro, "error", seen.append)
    monkeypatch.setattr(tavro, "time_is", lambda: pytest.fail("time_is read past the error"))
    with pytest.raises(Exception) as raised:
        planner.make_table(*PLAN, 111, 10.0, KIND)
    assert type(raised.value) is Exception
    assert seen == [str(raised.value)] and str(raised.value).startswith("QQQ 종목의 티어별 누적수량입니다.")
    assert str(raised.value) not in log_lines and planner.events == []


def test_empty_plan_has_no_current_row(planner):
    planner.make_table(*PLAN, 0, 10.0, KIND, code="LETMEKNOW")
    with pytest.raises(Exception, match="^QQQ 종목의 티어별 누적수량입니다.\n\n\n\n투자금과"):
        planner.make_table(*PLAN, 0, 10.0, "0/2/3")


def test_next_price_above_the_sell_price(planner, log_lines):
    # a negative step makes tier 2 dearer than tier 1 sells
    with pytest.raises(Exception, match="^Negative Number is not available$"):
        planner.make_table(*PLAN, 0, 10.0, "10/-5/3")
    assert log_lines[2:] == ["QQQ 현재 1티어이며, 현재가 10.0 USD 입니다.", shortfall_line(0, 10),
                             "Negative Number is not available"]
    assert planner.events == []


def test_host_without_the_price_field(planner, tavro):
    with pytest.raises(AttributeError, match="'object' object has no attribute 'root'"):
        tavro.make_table(object(), "55120001", "QQQ", 10000, 10.0, 100, 10.4, KIND)
    assert planner.events == []


def test_failing_save_keeps_the_new_price(planner):
    def refuse():
        raise OSError("settings file is read-only")

    planner.parent.orv_save = refuse
    with pytest.raises(OSError, match="read-only"):
        planner.make_table(10000, 10.0, 100, 10.4, KIND)
    assert planner.parent.field.text == "10.3" and planner.orders() == []


def test_missing_balance_table_ends_the_call_at_the_first_order(planner, tavro, monkeypatch):
    monkeypatch.setattr(tavro, "data_find", planner.real_data_find)
    monkeypatch.delattr(tavro, "data_set", raising=False)
    with pytest.raises(NameError, match="name 'data_set' is not defined"):
        planner.make_table(*PLAN, 31, 8.0, KIND)
    assert planner.orders() == []


def test_failing_order_keeps_the_earlier_ones(planner, tavro, monkeypatch):
    placed = []

    def buy(*arguments):
        if placed:
            raise Exception("UI FAIL: BUY TAB")
        placed.append(arguments)

    monkeypatch.setattr(tavro, "buy", buy)
    with pytest.raises(Exception, match="UI FAIL: BUY TAB"):
        planner.make_table(*PLAN, 31, 8.0, KIND)
    assert [a[2:4] for a in placed] == [(21, 9.22)]


def test_order_mode_is_read_after_the_orders(planner, tavro, monkeypatch):
    monkeypatch.delattr(tavro, "lock")
    with pytest.raises(NameError, match="name 'lock' is not defined"):
        planner.make_table(*PLAN, 31, 8.0, KIND)
    assert len(planner.orders()) == 3


@pytest.mark.parametrize("now_qty, message", [
    ("31", "'>=' not supported between instances of 'int' and 'str'"),
    (None, "'>=' not supported between instances of 'int' and 'NoneType'"),
])
def test_quantity_that_is_no_number(planner, now_qty, message):
    with pytest.raises(TypeError) as raised:
        planner.make_table(*PLAN, now_qty, 10.0, KIND)
    assert str(raised.value) == message
