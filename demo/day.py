"""A whole trading day of tavro_main on the simulated desktop.

    python demo/day.py [--fast] [--folder FOLDER]

The module drives a simulated 영웅문Global HTS as the host application would
through one day: it starts the HTS and logs in with a certificate, prepares
the HTS and opens the mini-order window on the account, reads the balance,
plans one holding under a tier plan (`make_table`) and one under the LOC plan
(`tavro`), and enters the orders of the order-list workbook (`excel_open`),
all in test mode, so that every order stops at its confirmation dialog. Then
it switches to real orders and places the same day's orders, which the
simulated HTS books, cancels what is still open, sends the day's status to a
KakaoTalk chat and opens the unfilled-order screen.

Each call is printed as the host makes it, with the module's lines as they
come; at the end a summary: the plans, the orders shown, booked and
cancelled, the status sent, and where the files are.

The day's folder (a new temporary folder unless --folder names one) holds
the host's settings folder with the module's Settings/log.txt and the
order-list workbook BrovaAuto.xlsx, written with openpyxl unless it is there
already, so a user can open it, edit it and run the day again on it. Both
stay when the day ends.

By default the module keeps its own pacing: its pauses are real seconds and
the simulated desktop's clock follows them, so the day takes a little while.
With --fast the pauses pass on the simulated clock alone.

Run it after `pip install ".[demo]"` from any folder: the simulated desktop
and the stand-in platform packages come from this repository.
"""

import argparse
import sys
import tempfile
import time
import types
import unicodedata
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

ACCOUNTS = ("55120001", "55120002", "55120003")
ACCOUNT = "55120002"  # the workbook's; not the one the HTS shows first, so `account` walks to it
CERTIFICATE, PASSWORD = 2, "hts-pw-1234"
CHAT = "주식방"
WORKBOOK = "BrovaAuto.xlsx"

# (code, name, average price, quantity, current price)
HOLDINGS = (
    ("TQQQ", "프로셰어즈 울트라프로 QQQ", 58.4, 35, 53.0),
    ("SOXL", "디렉시온 반도체 3배", 31.2, 1500, 28.45),
    ("QQQ", "인베스코 QQQ 트러스트", 432.1234, 15, 448.52),
)

# make_table: the holding, the money invested, the tier-1 buy price, the kind
TIER_PLAN = ("TQQQ", 6000, 60.0, "7 Tier")
# tavro: the holding, seed, split, profit target, order type of the sells, version
LOC_PLAN = ("SOXL", 50000, 40, "10", "AFTER지정", "V2.0")
# the order rows of the sample workbook: kind, symbol, quantity, price, order type, name
WORKBOOK_ORDERS = (
    ("매수", "QQQ", 1, 440.0, "LOC", "인베스코 QQQ 트러스트"),
    ("매도", "QQQ", 5, 470.0, "AFTER지정", "인베스코 QQQ 트러스트"),
)

SIDES = {"buy": "매수", "sell": "매도"}


# the simulated desktop ----------------------------------------------------------

def use_simulation():
    """Puts the simulated desktop and the stand-in platform packages first
    on sys.path, as the module's imports must find the stand-ins."""
    if str(ROOT / "sim") not in sys.path:
        sys.path.insert(0, str(ROOT / "sim"))
    import bootstrap

    bootstrap.put_standins_first()


def import_module(settings_folder):
    """Imports the module as the host does, with the host's Kivy settings
    file in `settings_folder`: the module's body runs at import and keeps
    its log there."""
    import bootstrap

    bootstrap.set_settings_folder(settings_folder)
    import tavro_main

    return tavro_main


def write_workbook(path):
    """The sample order list: the account in I2, the row count in J2, one
    order per row from row 2, and the balance sheet that excel_open refreshes."""
    import openpyxl

    book = openpyxl.Workbook()
    orders = book.active
    orders.title = "주문리스트"
    orders.append(["구분", "종목", "수량", "가격", "주문유형", "종목명", "상태", "", "계좌", "행수"])
    for row in WORKBOOK_ORDERS:
        orders.append(list(row))
    orders["I2"], orders["J2"] = int(ACCOUNT), len(WORKBOOK_ORDERS)
    book.create_sheet("실시간잔고")
    book.save(path)


class Host:
    """The host application as the module sees it: `error_msg` for
    start_hts, and the tier-1 price field of its screen "CLASS_SCREEN_2"
    with `orv_save` for make_table's re-basing."""

    def __init__(self, show):
        self.show = show
        self.messages = []
        self.unit_price = types.SimpleNamespace(text="")
        screen = types.SimpleNamespace(ids=types.SimpleNamespace(orvane_unit_price=self.unit_price))
        screens = {"CLASS_SCREEN_2": screen}
        self.root = types.SimpleNamespace(ids=types.SimpleNamespace(sm=types.SimpleNamespace(
            get_screen=screens.__getitem__)))

    def error_msg(self, text):
        self.messages.append(text)
        self.show("    host error_msg: %s" % text)

    def orv_save(self):
        self.show("    host orv_save: 1티어 %s" % self.unit_price.text)


class Desk:
    """A fresh simulated desktop with the HTS executable, Excel and the
    messenger on it. The HTS runs once start_hts has logged in."""

    def __init__(self, exe_folder, workbook_folder):
        import simdesk
        from simdesk.excel import Excel
        from simdesk.hts import HTS
        from simdesk.hts.core import Holding
        from simdesk.hts.login import HTSLogin
        from simdesk.messenger import Messenger

        self.desktop = simdesk.new_desktop()
        self.exe_path = str(Path(exe_folder) / "영웅문Global" / "nfstarter.exe")
        Path(self.exe_path).parent.mkdir(parents=True, exist_ok=True)
        Path(self.exe_path).write_bytes(b"MZ")
        holdings = [Holding(*holding) for holding in HOLDINGS]
        self.login = HTSLogin(self.desktop, self.exe_path, password=PASSWORD, start_delay=2.0,
                              certificate_delay=1.0, session_delay=2.0,
                              session=lambda process: HTS(self.desktop, accounts=ACCOUNTS, holdings=holdings,
                                                          process=process))
        self.excel = Excel(self.desktop, folder=Path(workbook_folder))
        self.messenger = Messenger(self.desktop, chats=[CHAT])

    @property
    def hts(self):
        return self.login.hts

    def pacing(self, fast):
        """The module's sleep: the simulated clock alone, or real seconds
        that the simulated clock follows."""
        clock = self.desktop.clock
        if fast:
            return clock.sleep

        def sleep(seconds):
            time.sleep(seconds)
            clock.advance(seconds)

        return sleep


class Platform:
    """Points the module's sleep, shell and ctypes at the desktop and its
    host folder at the day's folder, and puts them back afterwards."""

    NAMES = ("sleep", "webbrowser", "ctypes", "app_path")

    def __init__(self, tavro_main, desk, folder, fast):
        self.tavro_main = tavro_main
        # The host program's folder is where excel_open finds the workbook;
        # here it is the day's folder, which keeps the repository clean.
        self.replaced = {"sleep": desk.pacing(fast), "app_path": str(folder)}
        self.kept = {}

    def __enter__(self):
        from simdesk import shell

        self.kept = {name: getattr(self.tavro_main, name) for name in self.NAMES}
        shell.install(self.tavro_main)
        for name, value in self.replaced.items():
            setattr(self.tavro_main, name, value)

    def __exit__(self, *failure):
        for name, value in self.kept.items():
            setattr(self.tavro_main, name, value)


# the day ------------------------------------------------------------------------

class Day:
    """What the day did: the results of the planners and the notifier, and
    which call showed each confirmation dialog."""

    def __init__(self, desk, host, workbook):
        self.desk = desk
        self.host = host
        self.workbook = workbook
        self.account = None  # as the workbook gives it
        self.results = {}
        self.shown_by = []  # (mode, call) per confirmation dialog, in order
        self.status = None
        self.sent = None
        self.mini_order = None


def call(show, function, *args, secret=None):
    """One call of a module function, shown as the host makes it; the
    argument at the index `secret` is shown masked."""
    shown = ["'****'" if index == secret else _argument(arg) for index, arg in enumerate(args)]
    show("\n>>> %s(%s)" % (function.__name__, ", ".join(shown)))
    result = function(*args)
    if result is not None:
        show("<<< %r" % (result,))
    return result


def _argument(arg):
    return "host" if isinstance(arg, Host) else repr(arg)


def wait_for_hts(tavro_main, show, polls=30):
    """The host waits for the HTS main window after the login, once a second."""
    import win32gui

    show("\n... waiting for the HTS main window")
    for _ in range(polls):
        if win32gui.FindWindow("_NFHeroMainClass", "영웅문Global"):
            return
        tavro_main.sleep(1)
    raise SystemExit("the HTS main window did not come up after the login")


def orders(tavro_main, day, mode, show):
    """The day's orders: the tier plan and the LOC plan on their holdings,
    then the workbook's order list."""
    code, total_input, t1_avg, kind = TIER_PLAN
    quantity, price = (tavro_main.data_find("코드", code, item) for item in ("보유량", "현재가"))
    placed = [
        ("make_table " + code, tavro_main.make_table, day.host, day.account, code, total_input, t1_avg, quantity,
         price, kind),
        ("tavro " + LOC_PLAN[0], tavro_main.tavro, day.account) + LOC_PLAN,
        ("excel_open", tavro_main.excel_open),
    ]
    for name, function, *args in placed:
        before = len(day.mini_order.confirmations)
        day.results[mode, name] = call(show, function, *args)
        day.shown_by += [(mode, name)] * (len(day.mini_order.confirmations) - before)


def status_text(day):
    """The day's status for the chat, from what the planners returned and
    the count of orders that the workbook entered in real order mode (each
    one showed its confirmation dialog)."""
    tier_row = day.results["real", "make_table " + TIER_PLAN[0]][0]
    profit, progress = day.results["real", "tavro " + LOC_PLAN[0]]
    entered = day.shown_by.count(("real", "excel_open"))
    return "[tavro] %s %s, %s 수익율 %s%% 진행률 %s%%, 엑셀 주문 %d건" % (
        TIER_PLAN[0], tier_row[1], LOC_PLAN[0], profit, progress, entered)


def run(tavro_main, folder, fast=False, show=print):
    """Runs the day on a fresh simulated desktop with its workbook in
    `folder` and returns what it did. `fast` lets the module's pauses pass
    on the simulated clock."""
    folder = Path(folder)
    workbook = folder / WORKBOOK
    if not workbook.exists():
        write_workbook(workbook)
    with tempfile.TemporaryDirectory(prefix="tavro-hts-") as exe_folder:
        desk = Desk(exe_folder, folder)
        day = Day(desk, Host(show), workbook)
        with Platform(tavro_main, desk, folder, fast):
            _trade(tavro_main, day, show)
    report(tavro_main, day, show)
    return day


def _trade(tavro_main, day, show):
    call(show, tavro_main.start_hts, day.host, day.desk.exe_path, CERTIFICATE, PASSWORD, secret=3)
    wait_for_hts(tavro_main, show)
    call(show, tavro_main.initial)
    call(show, tavro_main.ready)
    day.account = call(show, tavro_main.excel_open, "get_account")
    call(show, tavro_main.account, day.account)
    call(show, tavro_main.check_deep)
    call(show, tavro_main.balance, day.account)
    day.mini_order = day.desk.hts.screen("2102")  # `fin` may close it
    day.results["plan", "make_table LETMEKNOW"] = call(
        show, tavro_main.make_table, day.host, day.account, "LETMEKNOW", *TIER_PLAN[1:3], 0, 0, TIER_PLAN[3])

    show("\n--- test mode: every order stops at its confirmation dialog")
    orders(tavro_main, day, "test", show)

    call(show, tavro_main.unlock)
    show("\n--- real order mode")
    orders(tavro_main, day, "real", show)

    call(show, tavro_main.reset_order)
    day.status = status_text(day)
    day.sent = call(show, tavro_main.kakao, CHAT, day.status)
    call(show, tavro_main.fin)


# the summary --------------------------------------------------------------------

def width(text):
    """Columns the text takes in a terminal: East Asian wide and full-width
    characters take two."""
    return sum(2 if unicodedata.east_asian_width(char) in "WF" else 1 for char in text)


def table(rows, right=()):
    """Lines of the rows with their columns lined up; the columns whose
    indexes are in `right` are aligned to the right."""
    texts = [[str(cell) for cell in row] for row in rows]
    widths = [max(width(row[column]) for row in texts) for column in range(len(texts[0]))]
    lines = []
    for row in texts:
        cells = []
        for column, cell in enumerate(row):
            padding = " " * (widths[column] - width(cell))
            cells.append(padding + cell if column in right else cell + padding)
        lines.append("  " + "  ".join(cells).rstrip())
    return lines


def answers(dialog):
    return " / ".join(dialog.answers) or "(not answered)"


def report(tavro_main, day, show):
    hts, mini_order = day.desk.hts, day.mini_order
    show("\n=== The day at a glance")

    code, total_input, t1_avg, kind = TIER_PLAN
    cumulative, tier_1 = day.results["plan", "make_table LETMEKNOW"]
    row, _, short = day.results["real", "make_table " + code]
    show("Tier plan of %s (%s, 투자금 %s, 1티어 매입가 %s):" % (code, kind, total_input, t1_avg))
    show("  누적수량 %s(1티어 %s)" % (cumulative, tier_1))
    show_lines(show, table([("현재", "누적", "매도가", "매도량", "다음 매수가", "다음 매수량", "부족"),
                            (row[1], row[0], row[2], row[3], row[4], row[5], short)], right=range(1, 7)))
    profit, progress = day.results["real", "tavro " + LOC_PLAN[0]]
    show("LOC plan of %s (%s, 시드 %s, 분할 %s, 목표 %s%%): 수익율 %s%%, 진행률 %s%%" % (
        LOC_PLAN[0], LOC_PLAN[5], LOC_PLAN[1], LOC_PLAN[2], LOC_PLAN[3], profit, progress))

    show("Orders shown at their confirmation dialog:")
    rows = [("모드", "호출", "구분", "종목", "종목명", "유형", "수량", "가격", "응답")]
    for (mode, name), dialog in zip(day.shown_by, mini_order.confirmations):
        ticket = dialog.ticket
        rows.append((mode, name, SIDES[ticket.side], ticket.code, ticket.name, ticket.order_type, ticket.qty,
                     ticket.price, answers(dialog)))
    show_lines(show, table(rows, right=(6, 7)))

    show("Orders booked:")
    rows = [("번호", "구분", "계좌", "종목", "종목명", "유형", "수량", "가격", "상태")]
    for order in hts.book.orders:
        rows.append((order.number, SIDES[order.side], order.account, order.code, order.name, order.order_type,
                     order.qty, order.price, order.status))
    show_lines(show, table(rows, right=(6, 7)))
    cancelled = [order.number for order in hts.book.orders if order.status == "cancelled"]
    show("Orders cancelled: %s" % (", ".join(cancelled) or "none"))
    show("Orders still open: %s" % (", ".join(order.number for order in hts.book.open_orders()) or "none"))

    show("Status sent to %s: %s" % (CHAT, day.status))
    show("  messenger: %s" % (day.sent,))
    show("Log file: %s" % (tavro_main.fh.baseFilename,))
    show("Workbook: %s" % (day.workbook,))


def show_lines(show, lines):
    for line in lines:
        show(line)


def main(argv=None):
    parser = argparse.ArgumentParser(description="A whole trading day of tavro_main on the simulated desktop.")
    parser.add_argument("--fast", action="store_true",
                        help="let the module's pauses pass on the simulated clock instead of in real time")
    parser.add_argument("--folder", help="the day's folder for the settings, the log and the workbook "
                                         "(default: a new temporary folder, kept)")
    options = parser.parse_args(argv)
    folder = Path(options.folder) if options.folder else Path(tempfile.mkdtemp(prefix="tavro-day-"))
    folder.mkdir(parents=True, exist_ok=True)
    folder = folder.resolve()
    print("The day's folder: %s" % folder)
    use_simulation()
    tavro_main = import_module(folder)
    run(tavro_main, folder, fast=options.fast)
    print("\nThe day's folder is kept: %s" % folder)


if __name__ == "__main__":
    sys.exit(main())
