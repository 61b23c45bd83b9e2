"""Runs the order campaign of the test suite at length, across seeds, and
prints what happened to the orders and how many calls broke the booking rules
(it exits with status 1 when any did).

Run from the repository root after `pip install .`:

    python bench/bench_order_campaign.py [orders per seed] [seeds]
"""

import contextlib
import io
import sys
import tempfile
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "sim"), str(ROOT / "tests" / "hts")]
import bootstrap  # noqa: E402

bootstrap.put_standins_first()
# The module writes its log under the settings folder.
bootstrap.set_settings_folder(tempfile.mkdtemp(prefix="tavro-bench-"))
import tavro_main  # noqa: E402
from order_campaign import Campaign  # noqa: E402


def main():
    orders = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    seeds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    totals, calls, booked, violations = Counter(), 0, 0, []
    for seed in range(1, seeds + 1):
        with contextlib.redirect_stdout(io.StringIO()):  # the module's info() prints every log line
            campaign = Campaign(tavro_main, seed, lambda sleep: setattr(tavro_main, "sleep", sleep)).run(orders)
        print("seed %d: %d calls, %d booked, %d violations" % (
            seed, campaign.orders, campaign.booked, len(campaign.violations)))
        totals.update(campaign.counts)
        calls += campaign.orders
        booked += campaign.booked
        violations += campaign.violations
    print("\n%d seeds x %d orders: %d calls, %d booked, %d invariant violations" % (
        seeds, orders, calls, booked, len(violations)))
    for outcome, count in totals.most_common():
        print("  %6d  %s" % (count, outcome))
    for violation in violations[:20]:
        print("VIOLATION", violation)
    return 1 if violations else 0


if __name__ == "__main__":
    sys.exit(main())
