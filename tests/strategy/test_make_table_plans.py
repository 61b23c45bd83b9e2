"""The tier plans of make_table: the fixed "7 Tier" and "13 Tier" tables, the
even plans with what they keep on `zel` and print, and how each stops on
arguments that do not fit."""

import math
from fractions import Fraction

import pytest

SEVEN_ROWS = [
    [167, "1티어", 10.6, 167, 9.5, 175], [342, "2티어", 10.0, 175, 9.03, 185],
    [527, "3티어", 9.5, 185, 8.4, 198], [725, "4티어", 9.03, 198, 7.81, 213],
    [938, "5티어", 8.4, 213, 6.64, 126], [1064, "6티어", 8.4, 339, 5.31, 157],
    [1221, "7티어", 8.4, 496, 0, 0],
]
THIRTEEN_ROWS = [
    [167, "1티어", 10.6, 167, 9.8, 85], [252, "2티어", 10.14, 85, 9.6, 87], [339, "3티어", 9.94, 87, 9.36, 89],
    [428, "4티어", 9.87, 89, 9.13, 91], [519, "5티어", 9.63, 91, 8.86, 94], [613, "6티어", 9.36, 94, 8.59, 97],
    [710, "7티어", 9.36, 191, 8.29, 101], [811, "8티어", 9.36, 292, 8.0, 104],
    [915, "9티어", 9.36, 396, 7.48, 56], [971, "10티어", 9.36, 452, 6.99, 60],
    [1031, "11티어", 9.36, 512, 6.33, 66], [1097, "12티어", 9.36, 578, 5.73, 73],
    [1170, "13티어", 9.36, 651, 0, 0],
]


def typed(value):
    """A value with the kind of every number in it, so that 0 and 0.0 differ."""
    if isinstance(value, (list, tuple)):
        return type(value)(typed(v) for v in value)
    return (type(value).__name__, value)


def all_rows(tavro, count):
    return [getattr(tavro.zel, "t%d" % i) for i in range(1, count + 1)]


# ---- fixed plans ----

@pytest.mark.parametrize("kind, rows", [("7 Tier", SEVEN_ROWS), ("13 Tier", THIRTEEN_ROWS)])
def test_fixed_plan_rows(planner, kind, rows):
    # every tier current in turn: the returned row is that tier's row
    for row in rows:
        current, _, diff = planner.make_table(10000, 10.0, row[0], 12.0, kind)
        assert typed(current) == typed(row)
        assert diff == 0
    assert planner.tavro.zel.t1 == rows[0]
    assert vars(planner.tavro.zel).keys() == {"t1"}


def test_fixed_plan_with_a_whole_number_tier_one_price(planner):
    # 100 * 95 / 100 stays exact; tier 2 sells at float(100)
    rows = [planner.make_table(5000, 100, cum, 200.0, "7 Tier")[0] for cum in (8, 17, 26, 36, 47, 53, 61)]
    assert [row[4] for row in rows[:-1]] == [95.0, 90.25, 83.93, 78.05, 66.34, 53.07]
    assert [typed(row[2]) for row in rows[:2]] == [("float", 106.0), ("float", 100.0)]
    assert [rows[0][0]] + [b[0] - a[0] for a, b in zip(rows, rows[1:])] == [8, 9, 9, 10, 11, 6, 8]


def test_fixed_plan_starts_tier_two_from_the_unrounded_price(planner):
    first, second = (planner.make_table(10000, 25.375, qty, 30.0, "7 Tier")[0] for qty in (0, 67))
    assert first[4] == 24.11  # 25.375 * 95 / 100 = 24.10625
    assert second[1] == "2티어" and second[2] == 25.38  # t1_avg rounded


def test_fixed_plan_with_nothing_invested(planner, log_lines):
    text, first = planner.make_table(0, 10.0, 0, 10.0, "7 Tier", code="LETMEKNOW")
    assert (text, first) == ("0  " * 7, 0)
    assert planner.tavro.zel.t1 == [0, "1티어", 10.6, 0, 9.5, 0]
    assert log_lines == []


def test_fixed_plan_lists_the_row_objects_themselves(planner, tavro):
    current, _, _ = planner.make_table(10000, 10.0, 100, 10.0, "13 Tier")
    assert current is tavro.zel.t1


def test_fixed_plan_after_an_even_plan_replaces_only_tier_one(planner, tavro):
    planner.make_table(10000, 10, 0, 10.0, "70 Tier", code="LETMEKNOW")
    before = dict(vars(tavro.zel))
    planner.make_table(10000, 10.0, 0, 10.0, "7 Tier", code="LETMEKNOW")
    after = vars(tavro.zel)
    assert after["t1"] == SEVEN_ROWS[0]
    assert {k: v for k, v in after.items() if k != "t1"} == {k: v for k, v in before.items() if k != "t1"}


# ---- entry ----

@pytest.mark.parametrize("now_price, shown", [
    (12.345, "12.35"), (12, "12.0"), (-1, "-1"), ("12.3", "12.3"), (None, "None"),
])
def test_current_price_is_rounded_or_kept(planner, log_lines, now_price, shown):
    try:
        planner.make_table(10000, 10.0, 0, now_price, "7 Tier")
    except TypeError:
        pass  # a text or None meets the first comparison with a price
    assert "QQQ 현재 1티어이며, 현재가 %s USD 입니다." % shown in log_lines
    assert ("Negative Number is not available" in log_lines) == (now_price == -1)


@pytest.mark.parametrize("code, total_input, t1_avg, kind, lines", [
    ("QQQ", 10000, 10000, "7 Tier", ["사용자 설정: QQQ 투자금은 10000 1티어 매입가는 10000입니다.", "자동매매 기준은 7 Tier입니다."]),
    ("QQQ", 10000.0, 10000.0, "13 Tier",
     ["사용자 설정: QQQ 투자금은 10000.0 1티어 매입가는 10000.0입니다.", "자동매매 기준은 13 Tier입니다."]),
    (7, 1000, 25.37, "10/2/3", ["사용자 설정: 7 투자금은 1000 1티어 매입가는 25.37입니다.", "자동매매 기준은 10/2/3입니다."]),
    ("LETMEKNOW", 1000, 10.0, "10/2/3", []),
])
def test_setting_lines(planner, log_lines, code, total_input, t1_avg, kind, lines):
    planner.make_table(total_input, t1_avg, 0, 10.0, kind, code=code)
    assert log_lines[:2] == lines


@pytest.mark.parametrize("kind", ["7 tier", "7 Tier ", "13 Tier ", "30 Tier", "50 tier"])
def test_near_names_of_fixed_plans_are_custom_kinds(planner, tavro, log_lines, kind):
    with pytest.raises(ValueError, match=r"^not enough values to unpack \(expected 3, got 1\)$"):
        planner.make_table(10000, 10.0, 0, 10.0, kind)
    assert log_lines == ["사용자 설정: QQQ 투자금은 10000 1티어 매입가는 10.0입니다.", "자동매매 기준은 %s입니다." % kind]
    assert vars(tavro.zel) == {}


@pytest.mark.parametrize("kind", ["7 Tier", "13 Tier"])
@pytest.mark.parametrize("total_input, t1_avg, error, message", [
    (10000, -10.0, Exception, "Negative Number is not available"),
    (-10000, 10.0, Exception, "Negative Number is not available"),
    (10000, 0, ZeroDivisionError, "float division by zero"),
    (10000, 0.0, ZeroDivisionError, "float division by zero"),
    ("10000", 10.0, TypeError, "unsupported operand type(s) for /: 'str' and 'int'"),
    (10000, "10.0", TypeError, "unsupported operand type(s) for /: 'str' and 'int'"),
    (10000, None, TypeError, "unsupported operand type(s) for *: 'NoneType' and 'int'"),
    (10000, 10**400, OverflowError, "integer division result too large for a float"),
    (10**400, 10.0, OverflowError, "integer division result too large for a float"),
    (math.inf, 10.0, OverflowError, "cannot convert float infinity to integer"),
    (10000, math.nan, ValueError, "cannot convert float NaN to integer"),
])
def test_fixed_plan_failures(planner, tavro, log_lines, kind, total_input, t1_avg, error, message):
    with pytest.raises(error) as raised:
        planner.make_table(total_input, t1_avg, 0, 10.0, kind)
    assert str(raised.value) == message
    negative = ["Negative Number is not available"] if message.startswith("Negative") else []
    assert log_lines[2:] == negative
    assert vars(tavro.zel) == {} and planner.events == []


# ---- even plans ----

def test_fifty_tier_plan(planner, tavro, capsys):
    planner.make_table(10000, 10, 0, 10.0, "50 Tier", code="LETMEKNOW")
    lines = capsys.readouterr().out.splitlines()
    assert len(lines) == 50
    assert lines[:2] == ["[20, '1티어', 10.25, 20, 9.85, 20]", "[40, '2티어', 10.1, 20, 9.7, 21]"]
    assert lines[-2:] == ["[1441, '49티어', 4.96, 41, 4.77, 42]", "[1483, '50티어', 4.89, 42, 0, 0]"]
    zel = tavro.zel
    assert typed(zel.t1_avg) == ("int", 10)
    assert [zel.t2_avg, zel.t3_avg, zel.t4_avg, zel.t5_avg, zel.t6_avg, zel.t50_avg] == [9.85, 9.7, 9.55, 9.41, 9.27, 4.77]
    assert {getattr(zel, "t%d_share" % i) for i in range(1, 51)} == {200.0}
    assert typed(zel.t1_cum) == typed(zel.t1_qty) == ("int", 20)
    assert [str(row) for row in all_rows(tavro, 50)] == lines


def test_seventy_tier_plan(planner, tavro, capsys):
    planner.make_table(10000, 10, 0, 10.0, "70 Tier", code="LETMEKNOW")
    lines = capsys.readouterr().out.splitlines()
    assert len(lines) == 70
    assert lines[0] == "[14, '1티어', 10.3, 14, 9.9, 14]" and lines[-1] == "[1443, '70티어', 5.16, 29, 0, 0]"
    zel = tavro.zel
    assert [zel.t2_avg, zel.t3_avg, zel.t4_avg, zel.t5_avg, zel.t70_avg] == [9.9, 9.8, 9.7, 9.6, 5.01]
    assert zel.t1_share == 10000 / 70 and zel.t70_share == 10000 / 70


@pytest.mark.parametrize("named, custom", [("50 Tier", "50/1.5/2.5"), ("70 Tier", "70/1/3")])
def test_named_even_kinds_are_their_three_numbers(planner, tavro, named, custom):
    results = []
    for kind in (named, custom):
        tavro.zel = tavro.CLASS_ZEL()
        results.append((planner.make_table(10000, 10.0, 500, 9.0, kind), typed(sorted(vars(tavro.zel).items()))))
    assert results[0] == results[1]


def test_custom_kind_stores_every_step(planner, tavro, zel_stores, capsys):
    planner.make_table(5000, 25.37, 0, 10.0, "30/2/3", code="LETMEKNOW")
    lines = capsys.readouterr().out.splitlines()
    assert lines[0] == "[7, '1티어', 26.13, 7, 24.86, 7]" and lines[-1] == "[269, '30티어', 14.53, 12, 0, 0]"
    # tier 2's price: the product, then its rounding; tier 1's quantity: the
    # ratio, the rounded float, the whole number
    assert typed(zel_stores[:3]) == typed([("t1_avg", 25.37), ("t2_avg", 25.37 * (100 - 2.0) / 100), ("t2_avg", 24.86)])
    qty = [typed(value) for name, value in zel_stores if name == "t1_qty"]
    assert qty == [("float", 5000 / 30 / 25.37), ("float", 7.0), ("int", 7)]
    names = [name for name, _ in zel_stores]
    order = ["t1_avg", "t30_avg", "t1_share", "t30_share", "t1_qty", "t30_qty", "t1_sell_target", "t30_sell_target",
             "t1_cum", "t2_cum", "t30_cum", "t1", "t30"]
    assert [names.index(name) for name in order] == sorted(names.index(name) for name in order)
    assert names.count("t2_cum") == 2 and names.count("t1_cum") == 1 and names.count("t30") == 1
    assert tavro.zel.t30_avg == 14.11


@pytest.mark.parametrize("kind, t1_avg, field, value", [
    ("10/2/3", 8, "t1_qty", 13),           # 12.5 rounds up
    ("10/2/3", 10.5, "t1_sell_target", 10.82),  # 10.815 rounds up on its text
    ("10/100/3", 10.0, "t2_avg", 0.0),
])
def test_even_plan_rounds_half_up(planner, tavro, kind, t1_avg, field, value):
    try:
        planner.make_table(1000, t1_avg, 0, 10.0, kind, code="LETMEKNOW")
    except ZeroDivisionError:
        pass  # a step of 100 prices tier 2 at 0.0
    assert getattr(tavro.zel, field) == value


@pytest.mark.parametrize("kind", ["10/2/3", "2/2/3", "1/2/3"])
def test_even_plan_with_a_rational_tier_one_price(planner, tavro, capsys, kind):
    # a Fraction meets the float arithmetic of the plan texts as its float()
    planner.make_table(1000, 10.0, 0, 10.0, kind, code="LETMEKNOW")
    as_float = capsys.readouterr().out
    planner.make_table(1000, Fraction(10), 0, 10.0, kind, code="LETMEKNOW")
    assert capsys.readouterr().out == as_float
    assert tavro.zel.t1_avg == Fraction(10) and tavro.zel.t1_sell_target == 10.3


def test_one_and_two_tier_plans(planner, tavro, capsys):
    assert planner.make_table(1000, 10, 0, 10.0, "1/2/3", code="LETMEKNOW") == ("100  ", 100)
    assert capsys.readouterr().out == "[100, '1티어', 10.3, 100, 0, 0]\n"
    assert typed(tavro.zel.t1_share) == ("float", 1000.0)
    planner.make_table(1000, 10, 0, 10.0, "2/2/3", code="LETMEKNOW")
    assert capsys.readouterr().out == "[50, '1티어', 10.3, 50, 9.8, 51]\n[101, '2티어', 10.09, 51, 0, 0]\n"


def test_shorter_plan_leaves_the_higher_tiers(planner, tavro):
    planner.make_table(10000, 10, 0, 10.0, "70 Tier", code="LETMEKNOW")
    seventy = {k: v for k, v in vars(tavro.zel).items() if int(k[1:].split("_")[0]) > 50}
    planner.make_table(10000, 10, 0, 10.0, "50 Tier", code="LETMEKNOW")
    assert {k: v for k, v in vars(tavro.zel).items() if int(k[1:].split("_")[0]) > 50} == seventy
    assert tavro.zel.t50[4:] == [0, 0] and tavro.zel.t51 == seventy["t51"]


@pytest.mark.parametrize("kind", ["0/2/3", "-5/2/3"])
def test_empty_plan_after_an_earlier_one(planner, tavro, capsys, kind):
    planner.make_table(10000, 10, 0, 10.0, "50 Tier", code="LETMEKNOW")
    capsys.readouterr()
    assert planner.make_table(5000, 20.0, 0, 10.0, kind, code="LETMEKNOW") == ("", 20)
    assert capsys.readouterr().out == ""
    assert tavro.zel.t1_cum == 20 and tavro.zel.t1_avg == 20.0 and tavro.zel.t1_share == 200.0


@pytest.mark.parametrize("kind", ["0/2/3", "-5/2/3"])
def test_empty_plan_without_an_earlier_one(planner, tavro, kind):
    with pytest.raises(AttributeError, match="'CLASS_ZEL' object has no attribute 't1_qty'"):
        planner.make_table(5000, 20.0, 0, 10.0, kind)
    assert vars(tavro.zel) == {"t1_avg": 20.0}


@pytest.mark.parametrize("kind, error, message", [
    ("30/2", ValueError, "not enough values to unpack (expected 3, got 2)"),
    ("30/2/3/4", ValueError, "too many values to unpack (expected 3)"),
    ("30/2/", ValueError, "could not convert string to float: ''"),
    ("30/x/3", ValueError, "could not convert string to float: 'x'"),
    ("/2/3", ValueError, "invalid literal for int() with base 10: ''"),
    ("30.0/2/3", ValueError, "invalid literal for int() with base 10: '30.0'"),
    (None, AttributeError, "'NoneType' object has no attribute 'split'"),
    (70, AttributeError, "'int' object has no attribute 'split'"),
])
def test_kind_failures_change_nothing(planner, tavro, log_lines, kind, error, message):
    with pytest.raises(error) as raised:
        planner.make_table(10000, 10.0, 0, 10.0, kind)
    assert str(raised.value) == message
    assert len(log_lines) == 2 and vars(tavro.zel) == {}


def test_blanks_around_the_numbers_are_accepted(planner, tavro):
    planner.make_table(1000, 10.0, 0, 10.0, " 10 / 2 / 3 ", code="LETMEKNOW")
    assert tavro.zel.t2_avg == 9.8 and tavro.zel.t1_sell_target == 10.3


@pytest.mark.parametrize("kind, total_input, t1_avg, error, message, stored", [
    # a step above 100: tier 2 keeps the negative product
    ("10/101/3", 1000, 10.0, Exception, "Negative Number is not available", {"t2_avg": 10.0 * (100 - 101.0) / 100}),
    ("10/100/3", 1000, 10.0, ZeroDivisionError, "float division by zero", {"t2_qty": None}),
    ("10/2/3", 1000, 0, ZeroDivisionError, "float division by zero", {"t1_share": 100.0, "t1_qty": None}),
    ("10/2/3", -1000, 10.0, Exception, "Negative Number is not available", {"t1_qty": -10.0}),
    ("1/2/3", 1000, -10.0, Exception, "Negative Number is not available", {"t1_qty": -100.0}),
    ("1/2/3", -1000, -10.0, Exception, "Negative Number is not available", {"t1_sell_target": -10.3, "t1_qty": 100}),
    ("10/2/-101", 1000, 10.0, Exception, "Negative Number is not available", {"t1_sell_target": 10.0 * -1.0 / 100}),
    ("10/inf/3", 1000, 10.0, NameError, "name 'inf' is not defined", {"t1_avg": 10.0, "t2_avg": None}),
    ("10/-inf/3", 1000, 10.0, NameError, "name 'inf' is not defined", {"t2_avg": None}),
    ("10/nan/3", 1000, 10.0, NameError, "name 'nan' is not defined", {"t2_avg": None}),
    ("10/2/nan", 1000, 10.0, NameError, "name 'nan' is not defined", {"t10_qty": 12, "t1_sell_target": None}),
    ("1/nan/3", 1000, 10.0, None, None, {"t1_sell_target": 10.3}),
    ("10/2/3", math.inf, 10.0, OverflowError, "cannot convert float infinity to integer", {"t1_qty": math.inf}),
    ("10/2/3", 10**400, 10.0, OverflowError, "integer division result too large for a float",
     {"t10_avg": 8.34, "t1_share": None}),
    ("10/2/3", 1000, 10**400, OverflowError, "int too large to convert to float", {"t1_avg": 10**400, "t2_avg": None}),
    ("1/2/3", 1000, 10**400, OverflowError, "int too large to convert to float", {"t1_share": 1000.0, "t1_qty": None}),
    ("10/2/3", "1000", 10.0, TypeError, "unsupported operand type(s) for /: 'str' and 'int'", {"t1_share": None}),
    ("10/2/3", 1000, "10", TypeError, "can't multiply sequence by non-int of type 'float'", {"t2_avg": None}),
    ("1/2/3", 1000, "10", TypeError, "unsupported operand type(s) for /: 'float' and 'str'", {"t1_qty": None}),
])
def test_even_plan_failures_leave_what_was_stored(planner, tavro, log_lines, kind, total_input, t1_avg, error, message,
                                                  stored):
    if error is None:
        planner.make_table(total_input, t1_avg, 0, 10.0, kind, code="LETMEKNOW")
    else:
        with pytest.raises(error) as raised:
            planner.make_table(total_input, t1_avg, 0, 10.0, kind)
        assert str(raised.value) == message
        negative = ["Negative Number is not available"] if message.startswith("Negative") else []
        assert log_lines[2:] == negative
    held = vars(tavro.zel)
    for name, value in stored.items():
        if value is None:
            assert name not in held
        else:
            assert typed(held[name]) == typed(value)
    assert planner.events == []
