"""Times tavro_main.make_table for a "70 Tier" plan against the same steps in
plain Python, which compute the plan through evaluated texts.

Run from the repository root after `pip install .`:

    python bench/bench_make_table.py

The orders are no-ops, and standard output (the plan's printout) goes to a
null sink. Both sides log through the module's `info` alike; its records are
formatted as the log file's handler formats them, but kept off the disk, so
that the file system's pace on a busy machine does not decide the ratio.
"""

import contextlib
import logging
import sys
import tempfile
import timeit
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "sim"), str(ROOT / "tests" / "strategy")]
import bootstrap  # noqa: E402

bootstrap.put_standins_first()
# The module writes its log under the settings folder.
bootstrap.set_settings_folder(tempfile.mkdtemp(prefix="tavro-bench-"))
import tavro_main  # noqa: E402
import tier_table_reference as reference  # noqa: E402
from host_app import HostApp  # noqa: E402

# A holding inside the plan, below tier 1: a main buy and two extra buys.
ARGUMENTS = ("55120001", "QQQ", 10000, 10, 700, 7.3, "70 Tier")


def no_order(*arguments):
    return None


def stock_name(*arguments):
    return "인베스코 QQQ 트러스트"


class NullSink:
    """Standard output that keeps nothing."""

    def write(self, text):
        return len(text)

    def flush(self):
        pass


def prepare():
    null_log = logging.StreamHandler(NullSink())
    null_log.setFormatter(tavro_main.format)
    tavro_main.log.removeHandler(tavro_main.fh)
    tavro_main.log.addHandler(null_log)
    names = dict(data_find=stock_name, buy=no_order, sell=no_order, lock=True)
    for name, value in names.items():
        setattr(tavro_main, name, value)
    reference.install(zel=tavro_main.CLASS_ZEL(), zel_round=tavro_main.zel_round, info=tavro_main.info,
                      error=tavro_main.error, time_is=tavro_main.time_is, **names)


def best_seconds_per_call(make_table, repeat=15, number=40):
    parent = HostApp()
    with contextlib.redirect_stdout(NullSink()):
        best = min(timeit.repeat(lambda: make_table(parent, *ARGUMENTS), repeat=repeat, number=number))
    return best / number


def main():
    prepare()
    with contextlib.redirect_stdout(NullSink()):
        native_result = tavro_main.make_table(HostApp(), *ARGUMENTS)
        python_result = reference.make_table(HostApp(), *ARGUMENTS)
    assert repr(native_result) == repr(python_result), (native_result, python_result)
    native = best_seconds_per_call(tavro_main.make_table)
    python = best_seconds_per_call(reference.make_table)
    print(f"native make_table, 70 Tier: {native * 1e6:9.1f} us per call")
    print(f"python make_table, 70 Tier: {python * 1e6:9.1f} us per call")
    print(f"ratio python/native: {python / native:.1f}")


if __name__ == "__main__":
    main()
