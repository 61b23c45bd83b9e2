"""Runs the order campaign of the test suite at length, across seeds, and
prints what happened to the orders, the known limits met and how many calls
broke the booking rules (it exits with status 1 when any did). Seeds run in
parallel, each in a fresh process.

Run from the repository root after `pip install .`:

    python bench/bench_order_campaign.py [orders per seed] [seeds]
"""

import contextlib
import io
import sys
import tempfile
import time
from collections import Counter
from multiprocessing import Pool
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "sim"), str(ROOT / "tests" / "hts"), str(ROOT / "tests" / "strategy")]
import bootstrap  # noqa: E402

bootstrap.put_standins_first()


def run_seed(seed, orders):
    """One campaign in this process; the module writes its log under a
    temporary settings folder."""
    bootstrap.set_settings_folder(tempfile.mkdtemp(prefix="tavro-bench-"))
    import tavro_main
    from order_campaign import Campaign

    with contextlib.redirect_stdout(io.StringIO()):  # the module's info() prints every log line
        campaign = Campaign(tavro_main, seed, lambda sleep: setattr(tavro_main, "sleep", sleep)).run(orders)
    return seed, campaign.orders, campaign.booked, campaign.counts, campaign.limits, campaign.violations


def _kind(violation):
    """A violation's rule, with the outcome of an order's call or the name
    of another call."""
    text = violation.split(": ", 1)[1]
    if " -> " in text:
        return text.split(": ", 1)[0] + " -> " + text.split(" -> ", 1)[1].split(" [", 1)[0]
    if " before order " in text:
        rule = text.split(" before order ", 1)[1].split(" ", 1)[1]
        return text.split("(", 1)[0] + ": " + ("booked" if rule.startswith("booked") else rule.split(":")[0])
    return text.split(":", 1)[0]


def main():
    orders = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    seeds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    started = time.monotonic()
    totals, limits, calls, booked, violations = Counter(), Counter(), 0, 0, []
    # a fresh process per seed: the module keeps state between calls, and a
    # seed's run is to be the same whatever ran before it
    with Pool(maxtasksperchild=1) as pool:
        runs = pool.starmap(run_seed, [(seed, orders) for seed in range(1, seeds + 1)], chunksize=1)
        for seed, seed_calls, seed_booked, counts, seed_limits, seed_violations in runs:
            print("seed %d: %d calls, %d booked, %d violations" % (
                seed, seed_calls, seed_booked, len(seed_violations)))
            totals.update(counts)
            limits.update(seed_limits)
            calls += seed_calls
            booked += seed_booked
            violations += ["seed %d: %s" % (seed, violation) for violation in seed_violations]
    print("\n%d seeds x %d orders: %d calls, %d booked, %d invariant violations, %.0f s" % (
        seeds, orders, calls, booked, len(violations), time.monotonic() - started))
    for outcome, count in totals.most_common():
        print("  %6d  %s" % (count, outcome))
    print("known limits and findings:")
    for limit, count in limits.most_common():
        print("  %6d  %s" % (count, limit))
    print("violations by kind:")
    for kind, count in Counter(_kind(violation) for violation in violations).most_common():
        print("  %6d  %s" % (count, kind))
    for violation in violations:
        print("VIOLATION", violation)
    return 1 if violations else 0


if __name__ == "__main__":
    sys.exit(main())
