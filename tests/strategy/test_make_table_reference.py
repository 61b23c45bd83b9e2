"""make_table against the same steps in plain Python (tier_table_reference),
which computes the even plans through evaluated texts: the same result or
exception, the same values stored on `zel` in the same order, the same log
lines, printout and orders, also on arguments that make a step fail."""

import logging
import math

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import tier_table_reference as reference
from host_app import HostApp


def typed(value):
    if isinstance(value, (list, tuple)):
        return (type(value).__name__, [typed(v) for v in value])
    if isinstance(value, float) and math.isnan(value):
        return ("float", "nan")
    return (type(value).__name__, repr(value))


class Run:
    """One make_table call of one implementation on a fresh recording zel,
    after `earlier` calls on the same zel."""

    def __init__(self, tavro, implementation, arguments, earlier=(), lock=True):
        self.stores, self.events, self.logs = [], [], []
        stores = self.stores

        class RecordingZel(tavro.CLASS_ZEL):
            def __setattr__(self, name, value):
                stores.append((name, typed(value)))
                super().__setattr__(name, value)

        names = dict(zel=RecordingZel(), data_find=self._record("data_find", "인베스코"), buy=self._record("buy"),
                     sell=self._record("sell"), lock=lock)
        saved = {name: getattr(tavro, name) for name in names if hasattr(tavro, name)}
        reference.install(zel_round=tavro.zel_round, info=tavro.info, error=tavro.error, time_is=tavro.time_is,
                          **names)
        for name, value in names.items():
            setattr(tavro, name, value)
        handler = logging.Handler()
        handler.emit = lambda record: self.logs.append(record.getMessage())
        logging.getLogger("ZEL").addHandler(handler)
        try:
            for call in earlier:
                implementation(HostApp(), "1", "LETMEKNOW", *call)
            del stores[:], self.logs[:]
            parent = HostApp(self.events)
            try:
                self.outcome = ("returned", typed(implementation(parent, "55120001", *arguments)))
            except Exception as failure:  # noqa: BLE001 - the failure is what is compared
                self.outcome = ("raised", type(failure).__name__, str(failure))
            self.events.append(("field", parent.field.text))
        finally:
            logging.getLogger("ZEL").removeHandler(handler)
            for name in names:
                if name in saved:
                    setattr(tavro, name, saved[name])
                else:
                    delattr(tavro, name)

    def _record(self, name, answer=None):
        def record(*arguments):
            self.events.append((name, typed(arguments)))
            return answer

        return record

    def seen(self):
        return self.outcome, self.stores, self.events, self.logs


def compare(tavro, capsys, arguments, earlier=(), lock=True):
    capsys.readouterr()
    native = Run(tavro, tavro.make_table, arguments, earlier, lock)
    native_out = capsys.readouterr().out
    python = Run(tavro, reference.make_table, arguments, earlier, lock)
    python_out = capsys.readouterr().out
    assert native.seen() == python.seen()
    assert native_out == python_out
    return native


FIFTY = [(10000, 10, 0, 10.0, "50 Tier")]

CASES = [
    # fixed plans around every tier, both kinds of number
    ("QQQ", 10000, 10.0, 0, 10.0, "7 Tier"),
    ("QQQ", 10000, 10.0, 1221, 9.0, "7 Tier"),
    ("QQQ", 10000, 10.0, 900, 12.0, "7 Tier"),
    ("QQQ", 10000.0, 10, 600, 7.5, "13 Tier"),
    ("QQQ", 5000, 100, 30, 105.5, "7 Tier"),
    ("QQQ", 10000, 25.375, 67, 26.9, "13 Tier"),
    ("QQQ", 10000, 10.0, 100, 10.7, "13 Tier"),
    ("QQQ", 0, 10.0, 0, 10.0, "7 Tier"),
    ("QQQ", 10000, 10.0, 0, -1, "7 Tier"),
    ("QQQ", 10000, 10.0, 0, "12.3", "13 Tier"),
    ("QQQ", 10000, -10.0, 0, 10.0, "7 Tier"),
    ("QQQ", 10000, 0, 0, 10.0, "13 Tier"),
    ("QQQ", "10000", 10.0, 0, 10.0, "7 Tier"),
    ("QQQ", 10000, 10**400, 0, 10.0, "7 Tier"),
    ("QQQ", math.inf, 10.0, 0, 10.0, "13 Tier"),
    ("QQQ", 10000, math.nan, 0, 10.0, "7 Tier"),
    ("QQQ", 10000, math.inf, 0, 10.0, "7 Tier"),
    # even plans and the closing steps
    ("QQQ", 1000, 10.0, 31, 9.5, "10/2/3"),
    ("QQQ", 1000, 10.0, 31, 8.0, "10/2/3"),
    ("QQQ", 1000, 10.0, 51, 11.0, "10/2/3"),
    ("QQQ", 1000, 10.0, 95, 4.0, "10/2/3"),
    ("QQQ", 1000, 10.0, 100, 4.0, "10/2/3"),
    ("QQQ", 1000, 10.0, 10.5, 9.9, "10/2/3"),
    ("QQQ", 10000, 10.0, 98, 10.4, "10/2/3"),
    ("QQQ", 10000, 10, 98, 10.4, "10/2/3"),
    ("QQQ", 1000, 10.0, 111, 10.0, "10/2/3"),
    ("QQQ", 1000, 10.0, 0, 10.0, "10/-5/3"),
    ("QQQ", 10000, 10, 700, 7.3, "70 Tier"),
    ("QQQ", 10000, 10, 20, 10.3, "50 Tier"),
    ("QQQ", 5000, 25.37, 100, 20.0, " 30 / 2 / 3 "),
    ("QQQ", 1000, 10, 0, 10.0, "1/2/3"),
    ("QQQ", 1000, 10, 60, 9.0, "2/2/3"),
    ("LETMEKNOW", 1000, 10.0, 0, 10.0, "10/2/3"),
    ("LETMEKNOW", 10000, 10.0, 0, 10.0, "13 Tier"),
    # kinds that do not parse, and steps that fail part way
    ("QQQ", 1000, 10.0, 0, 10.0, "30/2"),
    ("QQQ", 1000, 10.0, 0, 10.0, "30/2/3/4"),
    ("QQQ", 1000, 10.0, 0, 10.0, "30.0/2/3"),
    ("QQQ", 1000, 10.0, 0, 10.0, "30/2/"),
    ("QQQ", 1000, 10.0, 0, 10.0, None),
    ("QQQ", 1000, 10.0, 0, 10.0, "10/101/3"),
    ("QQQ", 1000, 10.0, 0, 10.0, "10/100/3"),
    ("QQQ", 1000, 10.0, 0, 10.0, "10/inf/3"),
    ("QQQ", 1000, 10.0, 0, 10.0, "10/2/-nan"),
    ("QQQ", 1000, 10.0, 0, 10.0, "10/2/-150"),
    ("QQQ", -1000, -10.0, 0, 10.0, "1/2/3"),
    ("QQQ", 10**400, 10.0, 0, 10.0, "10/2/3"),
    ("QQQ", 1000, 10**400, 0, 10.0, "1/2/3"),
    ("QQQ", math.nan, 10.0, 0, 10.0, "10/2/3"),
    ("QQQ", 1000, "10", 0, 10.0, "10/2/3"),
    ("QQQ", 1000, 10.0, "31", 10.0, "10/2/3"),
    ("QQQ", True, 0.01, 0, 0.0, "7 Tier"),
]


@pytest.mark.parametrize("lock", [True, False])
@pytest.mark.parametrize("arguments", CASES, ids=repr)
def test_same_as_the_plain_steps(tavro, capsys, arguments, lock):
    compare(tavro, capsys, arguments, lock=lock)


@pytest.mark.parametrize("arguments", CASES, ids=repr)
def test_same_roundings_as_the_plain_steps(tavro, capsys, record_calls, arguments):
    # a zel_round that the host put in the module's place sees the same numbers
    calls = record_calls("zel_round")
    seen = []
    for implementation in (tavro.make_table, reference.make_table):
        del calls[:]
        seen.append((Run(tavro, implementation, arguments).seen(), [(typed(v), dis) for _, v, dis in calls]))
    assert seen[0] == seen[1]


@pytest.mark.parametrize("kind", ["0/2/3", "-5/2/3", "7 Tier", "40/1/2"])
@pytest.mark.parametrize("code", ["QQQ", "LETMEKNOW"])
def test_same_after_an_earlier_plan(tavro, capsys, kind, code):
    compare(tavro, capsys, (code, 5000, 20.0, 0, 10.0, kind), earlier=FIFTY)


numbers = st.one_of(
    st.integers(min_value=1, max_value=10**7),
    st.floats(min_value=0.01, max_value=1e7, allow_nan=False).map(lambda x: round(x, 3)),
)
prices = st.one_of(st.integers(min_value=1, max_value=3000), st.floats(min_value=0.05, max_value=3000).map(
    lambda x: round(x, 2)))
kinds = st.one_of(
    st.sampled_from(["7 Tier", "13 Tier", "50 Tier", "70 Tier"]),
    st.builds("{}/{}/{}".format, st.integers(min_value=-1, max_value=40),
              st.floats(min_value=-3, max_value=30).map(lambda x: round(x, 1)),
              st.floats(min_value=-5, max_value=30).map(lambda x: round(x, 2))),
)


@settings(max_examples=120, deadline=None, suppress_health_check=[HealthCheck.function_scoped_fixture])
@given(total_input=numbers, t1_avg=prices, kind=kinds, held=st.floats(min_value=0, max_value=1.05),
       move=st.floats(min_value=0.3, max_value=1.4), whole_qty=st.booleans(), lock=st.booleans())
def test_random_plans(tavro, capsys, total_input, t1_avg, kind, held, move, whole_qty, lock):
    # a holding somewhere in the plan, at a price somewhere around tier 1
    quantity = held * total_input / t1_avg
    now_qty = int(quantity) if whole_qty else quantity
    compare(tavro, capsys, ("QQQ", total_input, t1_avg, now_qty, round(t1_avg * move, 2), kind), lock=lock)
