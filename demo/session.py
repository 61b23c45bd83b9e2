"""A whole session of tavro_main on the simulated desktop.

    python demo/session.py [--fast]

The module drives a simulated 영웅문Global HTS as the host application would
through one trading session: it finds and prepares the HTS, opens the
mini-order window on the account and checks it, reads the account's balance
and looks its holdings up, enters two orders in test mode (each cancelled
at its confirmation dialog), switches to real orders and enters three,
which the HTS books, cancels them again, and shows the unfilled orders.

The module's log lines are printed as they come; at the end, what the HTS
saw (the confirmation dialogs it opened and how they were answered), what
it booked and what it cancelled.

By default the module keeps its own pacing: its pauses are real seconds, so
the session takes a few seconds. With --fast they pass on the simulated
clock instead.

Run it after `pip install .` from any folder: the simulated desktop and the
stand-in platform packages come from this repository, and the module's
settings folder (with its Settings/log.txt) is a temporary one.
"""

import argparse
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

ACCOUNTS = ("55120001", "55120002", "55120003")
ACCOUNT = "55120002"  # not the one the HTS shows first, so `account` walks to it

# (code, name, average price, quantity, current price)
HOLDINGS = (
    ("TQQQ", "프로셰어즈 울트라프로 QQQ", 52.3456, 120, 61.07),
    ("SOXL", "디렉시온 반도체 3배", 31.2, 1500, 28.45),
    ("QQQ", "인베스코 QQQ 트러스트", 432.1234, 15, 448.52),
)

SIDES = {"buy": "매수", "sell": "매도"}


def use_simulation():
    """Puts the simulated desktop and the stand-in platform packages first
    on sys.path, as the module's imports must find the stand-ins."""
    for path in reversed((ROOT / "sim", ROOT / "sim" / "platform")):
        if str(path) not in sys.path:
            sys.path.insert(0, str(path))


def import_module(settings_folder):
    """Imports the module as the host does, with the host's Kivy settings
    file in `settings_folder`: the module's body runs at import and keeps
    its log there."""
    from kivy.config import Config

    Config.filename = str(Path(settings_folder) / "config.ini")
    import tavro_main

    return tavro_main


def start_hts():
    """A fresh simulated desktop with one running HTS whose accounts hold
    HOLDINGS."""
    import simdesk
    from simdesk.hts import HTS
    from simdesk.hts.core import Holding

    desktop = simdesk.new_desktop()
    hts = HTS(desktop, accounts=ACCOUNTS, holdings=[Holding(*holding) for holding in HOLDINGS])
    return desktop, hts


def call(show, function, *args):
    """One call of a module function, shown as the host makes it."""
    show("\n>>> %s(%s)" % (function.__name__, ", ".join(repr(arg) for arg in args)))
    result = function(*args)
    if result is not None:
        show("<<< %r" % (result,))
    return result


def look_up_holdings(tavro_main, show):
    """Every holding of the balance table, through `data_find` as the
    planners read it: code -> (name, average price, quantity, current price)."""
    table = tavro_main.data_set
    column = table[0].index("코드")
    codes = [row[column] for row in table[1:] if len(row) > column and row[column]]
    holdings = {}
    show("\n>>> data_find('코드', code, item) for every holding")
    for code in codes:
        holdings[code] = tuple(tavro_main.data_find("코드", code, item) for item in ("종목명", "매입가", "보유량", "현재가"))
        name, average, quantity, price = holdings[code]
        show("    %-5s %-24s 매입가 %10s  보유량 %6s  현재가 %10s" % (code, name, average, quantity, price))
    return holdings


def orders(tavro_main, holdings, real):
    """The orders a planner would place from the holdings: an LOC buy below
    the current price, and an after-hours sell above the average price; in
    real mode one more LOC buy."""
    tqqq, soxl, qqq = holdings["TQQQ"], holdings["SOXL"], holdings["QQQ"]
    placed = [
        (tavro_main.buy, ACCOUNT, "TQQQ", 4, tavro_main.zel_round(tqqq[3] * 0.97, 2), "LOC", tqqq[0]),
        (tavro_main.sell, ACCOUNT, "SOXL", 300, tavro_main.zel_round(soxl[1] * 1.1, 2), "AFTER지정", soxl[0]),
    ]
    if real:
        placed.append((tavro_main.buy, ACCOUNT, "QQQ", 1, tavro_main.zel_round(qqq[3] * 0.98, 2), "LOC", qqq[0]))
    return placed


def run(tavro_main, fast=False, show=print):
    """Runs the session against a fresh simulated HTS and returns that HTS
    (its order book tells what was booked and cancelled). `fast` replaces the
    module's pauses by the simulated clock for the run."""
    desktop, hts = start_hts()
    pacing = tavro_main.sleep

    def paced(seconds):
        # the simulated desktop's time goes on with the real pause
        pacing(seconds)
        desktop.clock.sleep(seconds)

    tavro_main.sleep = desktop.clock.sleep if fast else paced
    try:
        call(show, tavro_main.initial)
        call(show, tavro_main.ready)
        call(show, tavro_main.account, ACCOUNT)
        call(show, tavro_main.check_deep)
        call(show, tavro_main.balance, ACCOUNT)
        holdings = look_up_holdings(tavro_main, show)

        show("\n--- test mode: every order stops at its confirmation dialog")
        for order in orders(tavro_main, holdings, real=False):
            call(show, *order)

        call(show, tavro_main.unlock)
        show("\n--- real order mode")
        for order in orders(tavro_main, holdings, real=True):
            call(show, *order)

        call(show, tavro_main.reset_order)
        mini_order = hts.screen("2102")  # `fin` may close it
        call(show, tavro_main.fin)
    finally:
        tavro_main.sleep = pacing
    report(hts, mini_order, show)
    return hts


def answers(dialog):
    return " / ".join(dialog.answers) or "(not answered)"


def report(hts, mini_order, show):
    show("\n=== What the simulated HTS saw")
    show("Order confirmations opened:")
    for dialog in mini_order.confirmations:
        ticket = dialog.ticket
        show("  %s %s %s %s x %s @ %s -> %s" % (SIDES[ticket.side], ticket.code, ticket.name, ticket.order_type,
                                               ticket.qty, ticket.price, answers(dialog)))
    show("Cancel confirmations opened:")
    for dialog in mini_order.desk.confirmations:
        show("  order %s -> %s" % (dialog.number, answers(dialog)))
    show("Orders booked:")
    for order in hts.book.orders:
        show("  %s %s %s %s %s %s x %s @ %s  [%s]" % (
            order.number, SIDES[order.side], order.account, order.code, order.name, order.order_type, order.qty,
            order.price, order.status))
    cancelled = [order.number for order in hts.book.orders if order.status == "cancelled"]
    show("Orders cancelled: %s" % (", ".join(cancelled) or "none"))
    show("Orders still open: %s" % (", ".join(order.number for order in hts.book.open_orders()) or "none"))


def main(argv=None):
    parser = argparse.ArgumentParser(description="A whole session of tavro_main on the simulated desktop.")
    parser.add_argument("--fast", action="store_true",
                        help="let the module's pauses pass on the simulated clock instead of in real time")
    options = parser.parse_args(argv)
    use_simulation()
    with tempfile.TemporaryDirectory(prefix="tavro-demo-") as settings_folder:
        tavro_main = import_module(settings_folder)
        try:
            run(tavro_main, fast=options.fast)
        finally:
            # the log file must be closed before its folder goes
            tavro_main.fh.close()
            tavro_main.log.removeHandler(tavro_main.fh)


if __name__ == "__main__":
    main()
