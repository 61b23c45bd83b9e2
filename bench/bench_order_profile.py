"""Profiles orders on the simulated HTS: the module's own CPU per order as a
share of the time its platform calls take (the stand-in automation layer and
the simulated HTS behind it).

Run from the repository root after `pip install .`:

    python bench/bench_order_profile.py

cProfile sees the module's functions as built-ins: their own time is what
the module spends between the platform calls it makes (its C++ and the host
machinery it triggers). The platform's time is the same orders' wall time
without the profiler, less that own time, so the profiler's cost on the
Python side does not make the share look smaller.
"""

import contextlib
import cProfile
import io
import pstats
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "sim")]
import bootstrap  # noqa: E402

bootstrap.put_standins_first()
# The module writes its log under the settings folder.
bootstrap.set_settings_folder(tempfile.mkdtemp(prefix="tavro-bench-"))
import logging  # noqa: E402

import simdesk  # noqa: E402
import tavro_main  # noqa: E402
from simdesk.hts import HTS  # noqa: E402

ORDERS = 200
ACCOUNT = "55120001"
REQUESTS = {
    "buy": (ACCOUNT, "QQQ", 10, 45.5, "LOC", "인베스코 QQQ 트러스트"),
    "sell": (ACCOUNT, "SOXL", 1500, 31.25, "AFTER지정", "디렉시온 반도체 3배"),
}


def one_session():
    """A fresh HTS with its mini-order window open, in test mode."""
    desktop = simdesk.new_desktop()
    tavro_main.sleep = desktop.clock.sleep
    HTS(desktop).open_screen("2102")
    tavro_main.lock = True


def place_orders(run=lambda function, *args: function(*args)):
    for n in range(ORDERS):
        side = "buy" if n % 2 == 0 else "sell"
        run(getattr(tavro_main, side), *REQUESTS[side])


def main():
    tavro_main.log.setLevel(logging.WARNING)  # the file handler is not what is measured
    with contextlib.redirect_stdout(io.StringIO()):  # nor are the printed result lines
        one_session()
        place_orders()  # warm up
        one_session()
        started = time.perf_counter()
        place_orders()
        wall = time.perf_counter() - started
        one_session()
        profiler = cProfile.Profile()
        place_orders(profiler.runcall)
    own = sum(tottime for (_, _, name), (_, _, tottime, _, _) in pstats.Stats(profiler).stats.items()
              if name in ("<built-in method tavro_main.buy>", "<built-in method tavro_main.sell>"))
    platform = wall - own
    print(f"orders: {ORDERS}, {wall / ORDERS * 1e3:.2f} ms each")
    print(f"module's own CPU per order: {own / ORDERS * 1e6:8.1f} us")
    print(f"platform calls per order:   {platform / ORDERS * 1e6:8.1f} us")
    print(f"module's share of the platform's time: {own / platform:.1%}")


if __name__ == "__main__":
    main()
