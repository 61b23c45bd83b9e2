"""Times tavro_main.tavro against the same planner steps written in plain
Python, both reaching the same stand-in balance lookup, log and orders.

Run from the repository root after `pip install .`:

    python bench/bench_loc_plan.py
"""

import sys
import tempfile
import timeit
import types
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "sim"), str(ROOT / "tests" / "module"), str(ROOT / "tests" / "strategy")]
import bootstrap  # noqa: E402

bootstrap.put_standins_first()
# The module writes its log under the settings folder.
bootstrap.set_settings_folder(tempfile.mkdtemp(prefix="tavro-bench-"))
import tavro_main  # noqa: E402
from loc_plan_reference import reference_tavro  # noqa: E402
from rounding_reference import reference_zel_round  # noqa: E402

# (balance cells, profit, order type, version): the branches of a day's plan.
CASES = [
    ({"매입가": 10.0, "보유량": 30.0, "현재가": 11.0}, "10", "LOC", "V2.0"),
    ({"매입가": 10.0, "보유량": 55.0, "현재가": 9.0}, "10", "LOC", "V2.0"),
    ({"매입가": 52.3456, "보유량": 120.0, "현재가": 61.07}, "5/12/50", "AFTER지정", "V1.0"),
    ({"매입가": 31.2, "보유량": 1500.0, "현재가": 28.45}, "7", "LOC", "Split"),
    ({"매입가": 432.1234, "보유량": 15.0, "현재가": 448.52}, "3/8/30", "LOC", "V3"),
]


def stand_ins():
    """What both planners reach: a lookup in the current case's cells and
    log and order functions that do nothing; the plain steps round in plain
    Python, the module through its own zel_round."""
    host = types.SimpleNamespace(cells={}, info=lambda text: None, buy=lambda *order: None,
                                 sell=lambda *order: None, zel_round=reference_zel_round)
    host.data_find = lambda title, code, item: host.cells.get(item, "이름")
    return host


def run(plan):
    for cells, profit, loc, version in CASES:
        HOST.cells = cells
        plan("55120001", "TQQQ", 20000, 40, profit, loc, version)


def best_seconds_per_call(plan, repeat=7, number=2000):
    best = min(timeit.repeat(lambda: run(plan), repeat=repeat, number=number))
    return best / (number * len(CASES))


HOST = stand_ins()


def main():
    for name in ("info", "buy", "sell", "data_find"):
        setattr(tavro_main, name, getattr(HOST, name))
    for cells, profit, loc, version in CASES:
        HOST.cells = cells
        arguments = ("55120001", "TQQQ", 20000, 40, profit, loc, version)
        assert tavro_main.tavro(*arguments) == reference_tavro(HOST, *arguments), arguments
    native = best_seconds_per_call(tavro_main.tavro)
    python = best_seconds_per_call(lambda *arguments: reference_tavro(HOST, *arguments))
    print(f"native tavro: {native * 1e6:8.2f} us per call")
    print(f"python tavro: {python * 1e6:8.2f} us per call")
    print(f"ratio python/native: {python / native:.2f}")


if __name__ == "__main__":
    main()
