"""Times tavro_main.zel_round against the same steps written in plain Python.

Run from the repository root after `pip install .`:

    python bench/bench_zel_round.py
"""

import sys
import tempfile
import timeit
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "sim"), str(ROOT / "tests" / "module")]
import bootstrap  # noqa: E402

bootstrap.put_standins_first()
# The module writes its log under the settings folder.
bootstrap.set_settings_folder(tempfile.mkdtemp(prefix="tavro-bench-"))
import tavro_main  # noqa: E402
from rounding_reference import reference_zel_round as python_zel_round  # noqa: E402


# What the planners round: prices to 2 places, percentages to 1, shares to 0.
CASES = (
    [(price, 2) for price in (12.345, 2.675, 1.005, 9.995, 148.2163, 0.5371, 31.0, 1234.5678)]
    + [(percent, 1) for percent in (2.85, 10.0, 0.15, 33.333333333333336, 7.45)]
    + [(shares, 0) for shares in (12.49, 3.5, 8.333333333333333e-05, 107.0, 41)]
)


def run(zel_round):
    for v, dis in CASES:
        zel_round(v, dis)


def best_seconds_per_call(zel_round, repeat=7, number=2000):
    best = min(timeit.repeat(lambda: run(zel_round), repeat=repeat, number=number))
    return best / (number * len(CASES))


def main():
    for v, dis in CASES:
        assert repr(tavro_main.zel_round(v, dis)) == repr(python_zel_round(v, dis)), (v, dis)
    native = best_seconds_per_call(tavro_main.zel_round)
    python = best_seconds_per_call(python_zel_round)
    print(f"native zel_round: {native * 1e9:8.1f} ns per call")
    print(f"python zel_round: {python * 1e9:8.1f} ns per call")
    print(f"ratio python/native: {python / native:.2f}")


if __name__ == "__main__":
    main()
