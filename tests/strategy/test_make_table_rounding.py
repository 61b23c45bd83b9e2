"""make_table rounds through the module's `zel_round` and reports through its
`error` as they stand at each use, so that a host or a test that replaces
either one sees every call the plan makes."""

import pytest


def typed(calls):
    """(v, type of v, dis) of each recorded zel_round call."""
    return [(v, type(v).__name__, dis) for _, v, dis in calls]


def test_one_tier_plan_rounds_through_the_module_attribute(planner, record_calls):
    rounding_calls = record_calls("zel_round")
    planner.make_table(1000, 10, 100, 10.0, "1/2/3")
    assert typed(rounding_calls) == [
        (10.0, "float", 2),   # the current price
        (100.0, "float", 0),  # tier 1's quantity: 1000.0 / 10
        (10.3, "float", 2),   # tier 1's sell price: 10 * 103.0 / 100
        (5.15, "float", 2),   # the half of the last row's sell price
    ]


def test_even_plan_rounds_every_price_quantity_and_sell_price(planner, record_calls):
    rounding_calls = record_calls("zel_round")
    planner.make_table(1000, 10.0, 10, 10.1, "2/2/3")
    assert typed(rounding_calls) == [
        (10.1, "float", 2), (9.8, "float", 2),
        (50.0, "float", 0), (1000 / 2 / 9.8, "float", 0),
        (10.3, "float", 2), (9.8 * 103.0 / 100, "float", 2),
        ((10.3 - 9.8) / 2, "float", 2),
    ]


def test_re_basing_rounds_the_new_tier_one_quantity(planner, record_calls):
    rounding_calls = record_calls("zel_round")
    planner.make_table(10000, 10.0, 100, 10.4, "10/2/3")
    assert typed(rounding_calls)[-1] == (1000.0 / 10.3, "float", 0)


def test_a_replacement_decides_the_plan(planner, tavro, monkeypatch):
    # whatever the module's zel_round gives is what the plan holds
    monkeypatch.setattr(tavro, "zel_round", lambda v, dis: float(int(v)))
    text, first = planner.make_table(1000, 10.0, 0, 10.0, "3/2/3", code="LETMEKNOW")
    assert [tavro.zel.t2_avg, tavro.zel.t3_avg] == [9.0, 8.0]
    assert [tavro.zel.t1_sell_target, tavro.zel.t3_qty] == [10.0, 41]
    planner.make_table(10000, 10.0, 0, 10.0, "7 Tier", code="LETMEKNOW")
    assert tavro.zel.t1 == [166, "1티어", 10.0, 166, 9.0, 185]


@pytest.mark.parametrize("kind", ["7 Tier", "13 Tier", "10/2/3"])
def test_a_failing_replacement_ends_the_call(planner, tavro, monkeypatch, kind):
    def failing(v, dis):
        raise KeyError("rounding")

    monkeypatch.setattr(tavro, "zel_round", failing)
    with pytest.raises(KeyError):
        planner.make_table(1000, 10.0, 0, 10.0, kind)
    assert planner.events == []


def test_without_zel_round_the_plan_names_it(planner, tavro, monkeypatch, log_lines):
    # the guarded rounding of the current price drops the NameError, the plan does not
    monkeypatch.delattr(tavro, "zel_round")
    with pytest.raises(NameError, match="^name 'zel_round' is not defined$"):
        planner.make_table(1000, 10.0, 0, 10.0, "7 Tier")
    assert len(log_lines) == 2


@pytest.mark.parametrize("kind, total_input, t1_avg", [
    ("7 Tier", 10000, -10.0),   # the tier-2 price
    ("13 Tier", -10000, 10.0),  # the tier-1 quantity
    ("10/101/3", 1000, 10.0),   # the price ladder
    ("10/2/-101", 1000, 10.0),  # the sell-target ladder
    ("10/-4/3", 1000, 10.0),    # the threshold: the next price above the sell price
])
def test_negative_numbers_are_reported_through_the_module_error(planner, record_calls, log_lines, kind, total_input,
                                                                 t1_avg):
    errors = record_calls("error")
    with pytest.raises(Exception, match="^Negative Number is not available$"):
        planner.make_table(total_input, t1_avg, 0, 10.0, kind)
    assert errors == [("error", "Negative Number is not available")]
    assert log_lines[-1] == "Negative Number is not available"
    assert planner.events == []


def test_fixed_plan_rounds_each_row_as_it_is_built(planner, record_calls):
    rounding_calls = record_calls("zel_round")
    planner.make_table(5000, 100, 0, 100.0, "7 Tier", code="LETMEKNOW")
    prices = [(100 * 95 / 100, "float", 2), (95.0 * 95 / 100, "float", 2), (90.25 * 93 / 100, "float", 2),
              (83.93 * 93 / 100, "float", 2), (78.05 * 85 / 100, "float", 2), (66.34 * 80 / 100, "float", 2)]
    assert typed(rounding_calls)[1:7] == prices
    # each row's sell price, then its sell quantity; tier 2 sells at t1_avg as passed
    assert typed(rounding_calls)[14:] == [
        (106.0, "float", 2), (8, "int", 0),
        (100, "int", 2), (9, "int", 0),
        (9, "int", 0), (10, "int", 0), (11, "int", 0), (17, "int", 0), (25, "int", 0),
    ]
