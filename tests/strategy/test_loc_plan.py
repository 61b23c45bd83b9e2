"""tavro: one holding's LOC averaging plan, its log lines, its four orders
in their order and the return and progress it hands back."""

import random

import pytest
from loc_plan_reference import PAST_HALF, SKIP, SPLIT, reference_tavro
from rounding_reference import reference_zel_round

ACCOUNT = "55120001"
NAME = "프로셰어즈 울트라프로 QQQ"
TITLES = ["코드", "종목명", "매입가", "보유량", "현재가"]
NEGATIVE = "Negative Number is not available"


def balance_row(average="10", quantity="30", price="11.0", code="TQQQ"):
    """One holding as balance leaves it: text cells, the name in between."""
    return [code, NAME, average, quantity, price]


@pytest.fixture
def orders(record_calls):
    """Every buy and sell call, in order, with its arguments."""
    return record_calls(buy=lambda *order: None, sell=lambda *order: None)


@pytest.fixture
def holding(tavro, monkeypatch):
    """Puts one balance table in place, made of the title row and the rows given."""

    def put(*rows, titles=TITLES):
        monkeypatch.setattr(tavro, "data_set", [list(titles)] + [list(row) for row in rows] + [[""]], raising=False)

    return put


def sell(qty, price, loc="LOC"):
    return ("sell", ACCOUNT, "TQQQ", qty, price, loc, NAME)


def buy(qty, price):
    return ("buy", ACCOUNT, "TQQQ", qty, price, "LOC", NAME)


def typed(calls):
    """The calls with the type of every argument beside it: 3 is not 3.0."""
    return [tuple((value, type(value)) for value in call) for call in calls]


def summary(price, average, profit, progress, returns):
    return "TQQQ | 현재가 %s | 평단 %s | 목표 %s%% | 진행률 %s%% | 수익율 %s%%" % (
        price, average, profit, progress, returns)


# average 10.0, seed 1000 in 40 slices of 25 unless a row says otherwise:
# (row cells, profit, loc, type, version line, orders, result)
PLANS = {
    "below half, no rule": (
        balance_row(), "10", "LOC", "V2.0", None,
        [sell(30, 11.0), sell(0, 0), buy(2, 10.5), buy(3, 10.0)], (10.0, 30.0)),
    "V1.0 prices the big buy 10 % up, capped below the sell": (
        balance_row(), "10", "LOC", "V1.0", None,
        [sell(30, 11.0), sell(0, 0), buy(2, 10.99), buy(3, 10.0)], (10.0, 30.0)),
    "a version without rules": (
        balance_row(), "10", "LOC", "V3", None,
        [sell(30, 11.0), sell(0, 0), buy(2, 10.5), buy(3, 10.0)], (10.0, 30.0)),
    "a version without rules buys past the seed": (
        balance_row(quantity="100"), "10", "LOC", "V3", None,
        [sell(100, 11.0), sell(0, 0), buy(2, 10.5), buy(3, 10.0)], (10.0, 100.0)),
    "V2.0 past half doubles the small buy only": (
        balance_row(quantity="55", price="9.0"), "10", "LOC", "V2.0", PAST_HALF,
        [sell(55, 11.0), sell(0, 0), buy(0, 10.35), buy(5, 10.0)], (-10.0, 55.0)),
    "V2.0 at the whole seed buys nothing": (
        balance_row(quantity="100", price="9.0"), "10", "LOC", "V2.0", SKIP,
        [sell(100, 11.0), sell(0, 0), buy(0, 10.35), buy(0, 10.0)], (-10.0, 100.0)),
    "V1.0 at the whole seed buys nothing": (
        balance_row(quantity="100", price="9.0"), "10", "LOC", "V1.0", SKIP,
        [sell(100, 11.0), sell(0, 0), buy(0, 10.35), buy(0, 10.0)], (-10.0, 100.0)),
    "Split doubles the small buy below half too": (
        balance_row(quantity="30", price="9.0"), "10", "LOC", "Split", SPLIT,
        [sell(30, 11.0), sell(0, 0), buy(0, 10.35), buy(5, 10.0)], (-10.0, 30.0)),
    "Split at the whole seed buys nothing": (
        balance_row(quantity="100", price="9.0"), "10", "LOC", "Split", SKIP,
        [sell(100, 11.0), sell(0, 0), buy(0, 10.35), buy(0, 10.0)], (-10.0, 100.0)),
    "a split target sells its share, half up, at its own price": (
        balance_row(quantity="15", price="9.0"), "5/12/50", "LOC", "V2.0", None,
        [sell(7, 10.5), sell(8, 11.2), buy(2, 10.35), buy(3, 10.0)], (-10.0, 15.0)),
    "after hours both sells ask the current price at least": (
        balance_row(price="11.5"), "5/12/50", "AFTER지정", "V2.0", None,
        [sell(15, 11.5, "AFTER지정"), sell(15, 11.5, "AFTER지정"), buy(2, 10.5), buy(3, 10.0)], (15.0, 30.0)),
    "after hours the empty second sell gets the current price": (
        balance_row(price="9.3"), "10", "AFTER지정", "V2.0", None,
        [sell(30, 11.0, "AFTER지정"), sell(0, 9.3, "AFTER지정"), buy(2, 10.5), buy(3, 10.0)], (-7.0, 30.0)),
    "LOC caps the big buy a cent below the sell": (
        balance_row(price="10.0"), "5", "LOC", "V1.0", None,
        [sell(30, 10.5), sell(0, 0), buy(2, 10.49), buy(3, 10.0)], (0.0, 30.0)),
    "LOC leaves a small buy equal to the sell": (
        balance_row(price="10.0"), "0", "LOC", "V2.0", None,
        [sell(30, 10.0), sell(0, 0), buy(3, 9.99), buy(3, 10.0)], (0.0, 30.0)),
    "another order type adjusts nothing": (
        balance_row(price="10.0"), "0", "MOC", "V2.0", None,
        [sell(30, 10.0, "MOC"), sell(0, 0, "MOC"), buy(2, 10.5), buy(3, 10.0)], (0.0, 30.0)),
    "an average with cents": (
        balance_row(average="12.34", quantity="7", price="12.0"), "10", "LOC", "V2.0", None,
        [sell(7, 13.57), sell(0, 0), buy(2, 12.96), buy(2, 12.34)], (-2.8, 8.6)),
}


@pytest.mark.parametrize("row, profit, loc, kind, version_line, expected_orders, result", PLANS.values(), ids=PLANS)
def test_plans_the_day_and_places_four_orders_in_order(
        tavro, holding, orders, log_lines, row, profit, loc, kind, version_line, expected_orders, result):
    holding(balance_row(code="QQQ"), row)
    assert tavro.tavro(ACCOUNT, "TQQQ", 1000, 40, profit, loc, kind) == result
    average = repr(float(row[2]))
    lines = ["----------", summary(repr(float(row[4])), average, profit, *map(repr, result[::-1]))]
    if version_line:
        lines.append("TQQQ" + version_line)
    assert log_lines == lines
    assert typed(orders) == typed(expected_orders)


def test_a_code_without_balance_row_places_nothing(tavro, holding, orders, log_lines):
    holding(balance_row())
    assert tavro.tavro(ACCOUNT, "SOXL", 1000, 40, "10", "LOC", "V2.0") == (None, None)
    assert log_lines == ["----------", "SOXL | 잔고 없음"]
    assert orders == []


def test_the_doubled_buy_is_worth_twice_the_money_not_twice_the_shares(tavro, holding, orders):
    # A slice of 25 at 10.0 is 2.5 shares, 3 half up; two slices are 5.
    holding(balance_row(quantity="60", price="9.0"))
    tavro.tavro(ACCOUNT, "TQQQ", 1000, 40, "10", "LOC", "V2.0")
    assert orders[3] == buy(5, 10.0)


@pytest.mark.parametrize(
    "row, seed, split, progress, doubled",
    [
        # 999 × 10.0 of 20000 is 49.95 by its text: half up to 50.0.
        (balance_row(quantity="999"), 20000, 800, 50.0, True),
        # 9 × 5.55 of 100 is 49.949999999999996: 49.9, below half.
        (balance_row(average="5.55", quantity="9", price="5.55"), 100, 4, 49.9, False),
    ],
)
def test_the_rules_compare_the_rounded_progress(tavro, holding, orders, log_lines, row, seed, split, progress, doubled):
    holding(row)
    assert tavro.tavro(ACCOUNT, "TQQQ", seed, split, "10", "LOC", "V2.0")[1] == progress
    assert (log_lines[-1] == "TQQQ" + PAST_HALF) is doubled
    assert (orders[2][3] == 0) is doubled


def test_the_return_rounds_ties_to_even_on_the_binary_value(tavro, holding, orders):
    # 4.25 against 4.0 is 6.25 exactly: round gives 6.2 where the half-up
    # rounding of the progress would give 6.3.
    holding(balance_row(average="4.0", quantity="25", price="4.25"))
    assert tavro.tavro(ACCOUNT, "TQQQ", 1000, 40, "10", "LOC", "V2.0") == (6.2, 10.0)


def test_the_return_is_pythons_round_for_random_prices(tavro, monkeypatch):
    rng = random.Random(20240502)
    cells = {}
    returns = []
    monkeypatch.setattr(tavro, "data_find", lambda title, code, item: cells[item])
    monkeypatch.setattr(tavro, "info", lambda text: None)
    monkeypatch.setattr(tavro, "buy", lambda *order: None)
    monkeypatch.setattr(tavro, "sell", lambda *order: None)
    for _ in range(100_000):
        # Averages that are powers of two make exact ties common.
        average = rng.choice([rng.uniform(0.01, 500), 2.0 ** rng.randint(-3, 8)])
        price = round(rng.uniform(0.01, 1000), 2)
        cells.update({"매입가": average, "종목명": NAME, "보유량": 1.0, "현재가": price})
        expected = round((price / average - 1.0) * 100, 1)
        returns.append((tavro.tavro(ACCOUNT, "TQQQ", 1e9, 40, "10", "LOC", "V2.0")[0], expected))
    assert [pair for pair in returns if repr(pair[0]) != repr(pair[1])] == []


class Recorder:
    """A host for the plain-Python steps: the balance of `cells`, and every
    log line, rounding and order in one list."""

    def __init__(self, cells):
        self.cells, self.calls = cells, []
        self.info = lambda text: self.calls.append(("info", text))
        self.buy = lambda *order: self.calls.append(("buy",) + order)
        self.sell = lambda *order: self.calls.append(("sell",) + order)

    def data_find(self, title, code, item):
        return self.cells.get(item) if code == "TQQQ" else None

    def zel_round(self, v, dis):
        self.calls.append(("zel_round", v, dis))
        return reference_zel_round(v, dis)


def test_agrees_with_the_plans_steps_for_random_holdings(tavro, monkeypatch):
    rng = random.Random(20240917)
    mismatches = []
    for _ in range(3000):
        average = round(rng.uniform(0.5, 300), rng.randint(0, 4))
        quantity = float(rng.randint(0, 400))
        price = round(average * rng.uniform(0.5, 1.5), rng.randint(1, 3))
        seed = rng.choice([rng.randint(100, 50000), round(rng.uniform(100, 50000), 2)])
        split = rng.choice([rng.randint(1, 80), float(rng.randint(1, 80))])
        profit = rng.choice(["%g" % round(rng.uniform(-20, 30), 1),
                             "%g/%g/%d" % (rng.randint(0, 15), rng.uniform(0, 40), rng.randint(0, 100))])
        loc, kind = rng.choice(["LOC", "AFTER지정", "MOC"]), rng.choice(["V1.0", "V2.0", "Split", "V3"])
        arguments = (ACCOUNT, "TQQQ", seed, split, profit, loc, kind)

        cells = {"매입가": average, "종목명": NAME, "보유량": quantity, "현재가": price}
        ours, theirs = Recorder(cells), Recorder(cells)
        for name in ("info", "buy", "sell", "data_find", "zel_round"):
            monkeypatch.setattr(tavro, name, getattr(ours, name))
        result = tavro.tavro(*arguments)
        expected = reference_tavro(theirs, *arguments)
        if typed(ours.calls) != typed(theirs.calls) or repr(result) != repr(expected):
            mismatches.append((arguments, cells, ours.calls, theirs.calls))
    assert mismatches[:3] == []


FAILURES = {
    "no 코드 column": (
        dict(titles=["종목", "종목명", "매입가", "보유량", "현재가"]), {}, ValueError, "'코드' is not in list", False),
    "no 종목명 column": (
        dict(titles=["코드", "매입가", "보유량", "현재가"], row=["TQQQ", "10", "30", "11.0"]), {}, Exception,
        "실시간잔고 컬럼에 '종목명' 항목이 없습니다.\n실시간잔고 컬럼설정에서 필드구성을 초기화해주세요.", False),
    "average not a number": (
        dict(row=balance_row(average="n/a")), {}, ValueError, "could not convert string to float: 'n/a'", False),
    "quantity not a number": (
        dict(row=balance_row(quantity="n/a")), {}, ValueError, "invalid literal for int() with base 10: 'n/a'", False),
    "current price not a number": (
        dict(row=balance_row(price="n/a")), {}, TypeError, "'<' not supported between instances of 'str' and 'int'",
        False),
    "average 0": (dict(row=balance_row(average="0")), {}, ZeroDivisionError, "float division by zero", False),
    "seed 0": (dict(), dict(total_seed=0), ZeroDivisionError, "float division by zero", False),
    "seed not a number": (
        dict(), dict(total_seed="1000"), TypeError, "unsupported operand type(s) for /: 'float' and 'str'", False),
    "negative current price": (dict(row=balance_row(price="-11.0")), {}, Exception, NEGATIVE, False),
    "negative seed": (dict(), dict(total_seed=-1000), Exception, NEGATIVE, False),
    "profit not a number": (dict(), dict(profit="ten"), ValueError, "could not convert string to float: 'ten'", True),
    "profit empty": (dict(), dict(profit=""), ValueError, "could not convert string to float: ''", True),
    "profit of two pieces": (
        dict(), dict(profit="5/12"), ValueError, "not enough values to unpack (expected 3, got 2)", True),
    "profit of four pieces": (
        dict(), dict(profit="5/12/50/1"), ValueError, "too many values to unpack (expected 3)", True),
    "a piece not a number before the count": (
        dict(), dict(profit="5/x"), ValueError, "could not convert string to float: 'x'", True),
    "a fourth piece not a number": (
        dict(), dict(profit="5/12/50/x"), ValueError, "could not convert string to float: 'x'", True),
    "an empty piece": (dict(), dict(profit="5//50"), ValueError, "could not convert string to float: ''", True),
    "profit below -100 %": (dict(), dict(profit="-101"), Exception, NEGATIVE, True),
    "a sell price of 0.0 caps the big buy below 0": (dict(), dict(profit="-100"), Exception, NEGATIVE, True),
    "split 0": (dict(), dict(split=0), ZeroDivisionError, "division by zero", True),
    "split 0 of a float seed": (
        dict(), dict(total_seed=1000.0, split=0), ZeroDivisionError, "float division by zero", True),
    "split not a number": (
        dict(), dict(split="40"), TypeError, "unsupported operand type(s) for /: 'int' and 'str'", True),
    "negative split": (dict(), dict(split=-40), Exception, NEGATIVE, True),
    "current price 0": (dict(row=balance_row(price="0")), {}, ZeroDivisionError, "float division by zero", True),
    "a seed slice of NaN shares": (
        dict(), dict(total_seed=float("nan")), ValueError, "cannot convert float NaN to integer", True),
    "a seed slice of infinite shares": (
        dict(), dict(total_seed=float("inf")), OverflowError, "cannot convert float infinity to integer", True),
}


@pytest.mark.parametrize("table, arguments, failure, message, summary_logged", FAILURES.values(), ids=FAILURES)
def test_a_failure_before_the_orders_places_none(
        tavro, holding, orders, log_lines, table, arguments, failure, message, summary_logged):
    holding(table.get("row", balance_row()), titles=table.get("titles", TITLES))
    call = dict(anum=ACCOUNT, code="TQQQ", total_seed=1000, split=40, profit="10", loc="LOC", type="V2.0")
    call.update(arguments)
    with pytest.raises(failure) as raised:
        tavro.tavro(**call)
    assert type(raised.value) is failure
    assert str(raised.value) == message
    assert orders == []
    assert log_lines[0] == "----------"
    assert any(" | 현재가 " in line for line in log_lines) is summary_logged
    assert (log_lines[-1] == message) is (failure is Exception)


def test_without_a_balance_table_the_lookup_fails(tavro, orders, log_lines, monkeypatch):
    monkeypatch.delattr(tavro, "data_set", raising=False)
    with pytest.raises(NameError, match="name 'data_set' is not defined"):
        tavro.tavro(ACCOUNT, "TQQQ", 1000, 40, "10", "LOC", "V2.0")
    assert log_lines == ["----------"]
    assert orders == []


def test_a_failing_order_keeps_the_ones_before_and_ends_the_call(tavro, holding, orders, monkeypatch):
    holding(balance_row())
    placed = []

    def first_buy_fails(*order):
        placed.append(order)
        raise Exception("UI FAIL: BUY TAB")

    monkeypatch.setattr(tavro, "buy", first_buy_fails)
    with pytest.raises(Exception, match="^UI FAIL: BUY TAB$"):
        tavro.tavro(ACCOUNT, "TQQQ", 1000, 40, "10", "LOC", "V2.0")
    assert orders == [sell(30, 11.0), sell(0, 0)]
    assert placed == [buy(2, 10.5)[1:]]


def test_reaches_its_helpers_through_the_module_at_each_call(tavro, orders, monkeypatch, record_calls):
    # The order mode is the order functions' business, not the planner's.
    monkeypatch.delattr(tavro, "lock", raising=False)
    cells = {"매입가": 10.0, "종목명": NAME, "보유량": 30.0, "현재가": 11.0}
    lookups = record_calls(data_find=lambda title, code, item: cells[item])
    lines = []
    monkeypatch.setattr(tavro, "info", lines.append)
    tavro.tavro(ACCOUNT, "TQQQ", 1000, 40, "10", "LOC", "V2.0")
    assert lookups == [("data_find", "코드", "TQQQ", item) for item in ("매입가", "매입가", "종목명", "보유량", "현재가")]
    assert lines == ["----------", summary("11.0", "10.0", "10", "30.0", "10.0")]
    assert len(orders) == 4


def test_a_negative_number_is_reported_through_the_modules_error(tavro, holding, orders, monkeypatch, log_lines):
    holding(balance_row(price="-11.0"))
    reported = []
    monkeypatch.setattr(tavro, "error", reported.append)
    with pytest.raises(Exception) as raised:
        tavro.tavro(ACCOUNT, "TQQQ", 1000, 40, "10", "LOC", "V2.0")
    # The host's error only returned: the plan ends all the same.
    assert reported == [NEGATIVE] and str(raised.value) == NEGATIVE
    assert log_lines == ["----------"] and orders == []


def test_rounds_through_the_modules_zel_round(tavro, holding, orders, monkeypatch):
    """A host's own zel_round is the one that rounds, and what it gives is
    what the plan goes on with."""
    holding(balance_row())
    rounded = []

    def two_cents_more(v, dis):
        rounded.append((v, dis))
        return reference_zel_round(v, dis) + (0.02 if dis == 2 else 0)

    monkeypatch.setattr(tavro, "zel_round", two_cents_more)
    assert tavro.tavro(ACCOUNT, "TQQQ", 1000, 40, "10", "MOC", "V2.0") == (10.2, 30.0)
    # current price, progress, sell price, big and small buy prices, their shares
    assert [dis for _, dis in rounded] == [2, 1, 2, 2, 2, 0, 0]
    assert rounded[0] == (11.0, 2)
    assert orders[0] == sell(30, 11.02, "MOC") and orders[3][3:5] == (2, 10.02)
