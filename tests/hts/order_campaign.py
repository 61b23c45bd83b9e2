"""A seeded campaign of orders on one simulated HTS, run as a busy trading day
runs: faults of the mini-order window switched on at random, every lag of a
busy machine switched on at random for each call (keys, account boxes, grid
copies, screens, posted messages, dialogs, symbols, currencies, rejections,
the list that loads the row under the click), notices that the HTS raises
between calls, a host that retries a failed order once, and between orders
the host's other calls: `initial`, `account`, `balance`, `data_find`,
`make_table`, `tavro` and `reset_order`.

Every booking is traced to the call that pressed the order button for it,
in every mini-order window the HTS opens; the planners' orders are calls of
their own, made through `buy` and `sell`. Every call is held to these rules:
a test-mode call books nothing; a real-mode call that returns normally
booked exactly its request once, on the requested account; a call that
raised booked nothing, or its own request once with its result line (with
the booked values) in the log; nothing is booked between calls or by a later
call; a `balance` that returns normally leaves that account's table.

Counted apart, as known limits of the design rather than broken rules:
orders that `reset_order` leaves open when more were open than its passes
cancel or when the list loads the row under the click, and a `balance` whose
table comes from a grid copy that landed more than 5 s late. Orders that
`reset_order` leaves open otherwise are counted apart too, as findings, and
so are keys left astray in the menu toolbar's screen-number box.
"""

import logging
import random
from collections import Counter

import simdesk
from host_app import HostApp
from simdesk.desktop import POST_LAG
from simdesk.hts import HTS, Holding
from simdesk.hts.core import shown_account
from simdesk.hts.screens.balance import COLUMNS, holding_cells
from simdesk.hts.screens.mini_order import LISTED, ORDER_TYPES, MiniOrderSettings
from simdesk.hts.screens.order_dialogs import open_popup_kind

ACCOUNT = "55120001"
ACCOUNTS = ("55120001", "55120002", "55120003")
HOLDINGS = {
    "55120002": [Holding("AAPL", "애플", 150.0, 4, 189.84), Holding("NVDA", "엔비디아", 700.0, 2, 903.56)],
    "55120003": [Holding("TQQQ", "프로셰어즈 울트라프로 QQQ", 48.5, 310, 61.07)],
}
STOCKS = [(code, name) for code, (name, currency, _) in LISTED.items() if currency == "(USD)"]
KINDS = ["blank", "confirm", "untitled", "signal", "password"]
FORM_ROLES = ("account", "symbol", "order_type", "quantity", "price")
RESULTS = {"buy": " | 매수 주문 ", "sell": " | 매도 주문 "}
FAILURE_KINDS = ("UI FAIL: FINAL Full CODE", "UI FAIL: FINAL LOC", "UI FAIL: FINAL QTY", "UI FAIL: FINAL PRICE",
                 "UI FAIL: DEEP", "UI FAIL: OPEN 해외주식", "UI FAIL: OPEN 매", "UI FAIL: Reset Order", "[")
RESET_PASSES = 10  # the orders one `reset_order` can cancel at most
LATE_COPY = 5.0  # a grid copy later than this may land in the next `balance`
TIER_KINDS = ("7 Tier", "13 Tier", "50 Tier", "10/2/3")
LOC_VERSIONS = ("V1.0", "V2.0", "Split")


def usually(rng, value, *others):
    """`value` nine times in ten, else one of `others`."""
    return value if rng.random() < 0.9 else rng.choice(others)


def sometimes(rng, chance=0.15):
    return rng.random() < chance


def lag(rng, longest):
    """No lag most of the time, else up to `longest` virtual seconds."""
    return rng.uniform(0.0005, longest) if sometimes(rng, 0.3) else 0.0


def random_request(rng, account):
    code, name = rng.choice(STOCKS)
    price = round(rng.uniform(1, 2500), usually(rng, 2, 1, 3))
    return dict(
        anum=usually(rng, account, *[other for other in ACCOUNTS if other != account]),
        code=code,
        qty=usually(rng, rng.randint(1, 3000), float(rng.randint(1, 99)), 0, -rng.randint(1, 9)),
        price=usually(rng, price, float(int(price)), int(price), str(price)),
        loc=usually(rng, rng.choice(["LOC", "AFTER지정"]), *ORDER_TYPES),
        full_code=usually(rng, name, " %s" % name, name[:-1], None),
    )


def random_faults(rng, request, account):
    """Switches of screen 2102 for one order. A dialog that shows other values
    than the form books what it shows, as a real confirmation does."""
    faults = MiniOrderSettings()
    faults.list_loads_row_under_click = sometimes(rng, 0.1)
    faults.dialog_delay = lag(rng, 0.2)
    faults.symbol_delay = lag(rng, 0.05)
    faults.currency_delay = lag(rng, 0.05)
    if rng.random() < 0.35:
        return faults
    if sometimes(rng):
        # a stock is shown by its code and name together
        faults.books_as_shown = True
        value = rng.choice(["stock", "order_type", "quantity", "price"])
        if value == "stock":
            code, name = rng.choice(STOCKS)
            faults.dialog_overrides = {"code": code, "name": name}
        else:
            faults.dialog_overrides = {value: rng.choice(
                ["LOC", "AFTER지정", "MOC", "1,000", "45.50", str(request["qty"]),
                 "{:,.2f}".format(float(request["price"]))])}
    if sometimes(rng):
        faults.rewrite_on_dialog = {rng.choice(FORM_ROLES): rng.choice(
            ["5512-**0002", shown_account(account), request["code"], "MOC", request["loc"], "7", "1.5"])}
    if sometimes(rng):
        faults.name_padding = rng.choice([" ", "  "])
    if sometimes(rng):
        faults.ignored_answers = rng.randint(1, 3)
    if sometimes(rng):
        faults.ignored_writes = {rng.choice(FORM_ROLES[1:]): rng.randint(1, 6)}
    if sometimes(rng, 0.07):
        faults.dialog_delay = None
    if sometimes(rng):
        faults.price_warning = rng.choice(["before", "after"])
    if sometimes(rng):
        faults.popups_on_dialog = rng.sample(KINDS, rng.randint(1, 2))
    if sometimes(rng):
        faults.popups_after_answer = rng.sample(KINDS, rng.randint(1, 2))
    if sometimes(rng, 0.05):
        faults.rejection, faults.rejection_delay = "주문가능금액이 부족합니다.", lag(rng, 0.1)
    return faults


def outcome_of(failure):
    if type(failure) is not Exception:
        return type(failure).__name__
    text = str(failure)
    for prefix in FAILURE_KINDS:
        if text.startswith(prefix):
            return prefix
    return text.split("\n")[0]


def books_request(order, side, request):
    return ((order.side, order.account, order.code, order.name, order.order_type) ==
            (side, request["anum"], request["code"], request["full_code"], request["loc"])
            and (str(order.qty), str(order.price)) == (str(request["qty"]), str(request["price"])))


def _is_retry(pressed, running):
    """Whether `running` is the host's second attempt at the order that
    `pressed` first tried."""
    return (pressed is not None and running is not None and isinstance(pressed[0], int)
            and pressed[0] == running[0])


def result_line(side, request, order):
    """The line that a placed order logs: its values as the dialog showed
    them, which are what was booked."""
    return "%s%s%s %s %s" % (request["code"], RESULTS[side], order.order_type, order.qty, order.price)


def balance_table(hts, account):
    """The table that `balance` makes of the account's grid, shown in dollars."""
    rate = hts.settings["2150"].exchange_rate
    rows = [list(COLUMNS)]
    rows += [[cell.replace(",", "") for cell in holding_cells(holding, True, rate)]
             for holding in hts.holdings_of(account)]
    return rows + [[""]]


class Campaign:
    """One seeded campaign on a fresh desktop. `set_sleep` installs the
    desktop's clock as the module's sleep. `violations` lists the calls
    that broke a rule, `limits` counts the known limits met and
    `counts` every outcome."""

    def __init__(self, tavro, seed, set_sleep):
        self.tavro = tavro
        self.rng = random.Random(seed)
        self.desktop = simdesk.new_desktop()
        set_sleep(self.desktop.clock.sleep)
        self.hts = HTS(self.desktop)
        self.hts.account_holdings.update(HOLDINGS)
        self.counts = Counter()  # outcome -> calls
        self.limits = Counter()  # known limit or finding -> times met
        self.orders = self.booked = 0
        self.violations = []
        self.lines = []
        self.running = None  # the call under way, None between calls
        self.pressed_by = {}  # id(ticket) -> (ticket, the call that pressed for it)
        self.bookings = []  # (the call that pressed, the call under way, the order)
        self.host_account = ACCOUNT  # the account the host last chose with `account`
        self.late_copies_until = 0.0  # a copy later than LATE_COPY may land until then
        self._trace_every_mini_order_window()
        self.hts.open_screen("2102")

    # tracing -----------------------------------------------------------------
    def _trace_every_mini_order_window(self):
        open_screen = self.hts.open_screen

        def open_and_trace(number):
            screen = open_screen(number)
            if number == "2102" and not getattr(screen, "traced", False):
                self._trace_bookings(screen)
            return screen

        self.hts.open_screen = open_and_trace

    def _trace_bookings(self, screen):
        screen.traced = True
        for form in screen.forms.values():
            form.ticket = self._tagging(form.ticket)
        open_confirmation, book = screen._open_confirmation, screen._book

        def open_and_tag(form, ticket):
            open_confirmation(form, ticket)
            shown = screen.confirmations[-1].ticket
            self.pressed_by[id(shown)] = (shown, self.pressed_by[id(ticket)][1])

        def book_and_trace(ticket):
            book(ticket)
            order, pressed = self.hts.book.orders[-1], self.pressed_by[id(ticket)][1]
            self._check(self.running is not None, "booked between calls: %r, pressed by call %r" % (order, pressed))
            self.bookings.append((pressed, self.running, order))

        screen._open_confirmation, screen._book = open_and_tag, book_and_trace

    def _tagging(self, ticket_of_form):
        def ticket():
            made, problem = ticket_of_form()
            if made is not None:
                self.pressed_by[id(made)] = (made, self.running)
            return made, problem

        return ticket

    # the day ---------------------------------------------------------------
    def run(self, orders):
        handler = _Collect(self.lines)
        logger = logging.getLogger("ZEL")
        logger.addHandler(handler)
        module_buy, module_sell = self.tavro.buy, self.tavro.sell
        self.tavro.buy = self._checked("buy", module_buy)
        self.tavro.sell = self._checked("sell", module_sell)
        try:
            for number in range(orders):
                self._between_orders(number)
                self._order(number)
        finally:
            self.tavro.buy, self.tavro.sell = module_buy, module_sell
            logger.removeHandler(handler)
        return self

    def _busy_machine(self):
        """Every lag of a busy machine, drawn anew for the next call."""
        rng, hts = self.rng, self.hts
        hts.lag.keys = lag(rng, 0.3)
        hts.lag.account_box = lag(rng, 0.3)
        hts.lag.screen_open = lag(rng, 1.0)
        hts.lag.copy = rng.uniform(LATE_COPY, 6.0) if sometimes(rng, 0.02) else lag(rng, 1.0)
        self.desktop.post_lag = rng.uniform(POST_LAG, 0.3) if sometimes(rng, 0.3) else POST_LAG

    def _between_orders(self, number):
        rng, hts = self.rng, self.hts
        self.desktop.clock.advance(rng.uniform(0, 0.05))  # the host's own work; lagging reactions come meanwhile
        if sometimes(rng, 0.1):
            open_popup_kind(hts, rng.choice(KINDS[:4]))
        if sometimes(rng, 0.5):  # the user clears what is left open
            for window in list(hts.process.windows()):
                if window is not hts.main:
                    window.destroy()
            # Keys that went astray on a busy HTS stay in the screen-number
            # box, and every later opening of a screen fails until someone
            # clears it.
            if hts.menu_edit is not None and hts.menu_edit.title:
                self.limits["stray keys in the menu toolbar's box, cleared by the user"] += 1
                hts.menu_edit.title = ""
        calls = [("initial", 0.03), ("account", 0.08), ("balance", 0.06), ("data_find", 0.05),
                 ("make_table", 0.03), ("tavro", 0.03), ("reset_order", 0.04)]
        for name, chance in calls:
            if sometimes(rng, chance):
                getattr(self, "_" + name)(number)
        if hts.screen("2102") is None:  # as the host's session does: `account` opens it again
            self._account(number)

    def _host_call(self, name, number, *arguments):
        """Runs one call that places no order of its own; returns whether it
        returned normally, and its result."""
        self._busy_machine()
        self.running = (name, number)
        before = len(self.bookings)
        try:
            result = getattr(self.tavro, name)(*arguments)
            self.counts[name + ": done"] += 1
            done = True
        except Exception as failure:  # every outcome is counted
            result = None
            self.counts[name + ": " + outcome_of(failure)] += 1
            done = False
        self.running = None
        # a planner's own orders are calls of their own, judged as they return
        booked = [order for _, running, order in self.bookings[before:] if running == (name, number)]
        self._check(not booked, "%s%r before order %d booked %r" % (name, arguments, number, booked))
        return done, result

    def _initial(self, number):
        self._host_call("initial", number)

    def _account(self, number):
        account = usually(self.rng, self.host_account, *ACCOUNTS)
        self.host_account = account
        self._host_call("account", number, account)

    def _balance(self, number):
        account = usually(self.rng, self.host_account, *ACCOUNTS)
        done, _ = self._host_call("balance", number, account)
        copy_lag = self.hts.lag.copy
        if copy_lag > LATE_COPY:
            self.late_copies_until = self.desktop.clock.now + copy_lag
        if not done:
            return
        if self.tavro.data_set == balance_table(self.hts, account):
            return
        if self.desktop.clock.now <= self.late_copies_until:
            self.limits["balance: a grid copy landed more than %g s late" % LATE_COPY] += 1
        else:
            self._check(False, "balance(%r) before order %d returned another table: %r" % (
                account, number, [row for row, want in zip(self.tavro.data_set, balance_table(self.hts, account)) if row != want][:1]))

    def _data_find(self, number):
        code = self.rng.choice(STOCKS)[0]
        self._host_call("data_find", number, "코드", code, self.rng.choice(["현재가", "보유량", "종목명"]))

    def _holding(self):
        holdings = self.hts.holdings_of(self.host_account)
        return self.rng.choice(holdings) if holdings else None

    def _make_table(self, number):
        holding, rng = self._holding(), self.rng
        if holding is None:
            return
        self._planner("make_table", number, HostApp(), self.host_account, holding.code, 10000,
                      round(holding.avg_price * rng.uniform(0.9, 1.2), 2), holding.qty, holding.price,
                      rng.choice(TIER_KINDS))

    def _tavro(self, number):
        holding, rng = self._holding(), self.rng
        if holding is None:
            return
        self._planner("tavro", number, self.host_account, holding.code, rng.choice([20000, 50000]),
                      rng.choice([20, 40]), rng.choice(["10", "5/12/50"]), rng.choice(["LOC", "AFTER지정"]),
                      rng.choice(LOC_VERSIONS))

    def _planner(self, name, number, *arguments):
        """A planner places its orders through `buy` and `sell`, each one a
        call checked on its own; between them it books nothing."""
        self.tavro.lock = self.rng.random() < 0.4
        self._host_call(name, number, *arguments)

    def _reset_order(self, number):
        open_before = self._open_orders()
        self._host_call("reset_order", number)
        left = self._open_orders()
        if not left:
            return
        if len(open_before) > RESET_PASSES:
            self.limits["reset_order: orders left beyond its %d passes" % RESET_PASSES] += 1
        elif self.hts.settings["2102"].list_loads_row_under_click:
            self.limits["reset_order: orders left as the list loads the row under the click"] += 1
        else:
            self.limits["reset_order: orders left open otherwise"] += 1

    def _open_orders(self):
        screen = self.hts.screen("2102")
        if screen is None:
            return []
        account = screen.account()
        return [order for order in self.hts.book.open_orders() if order.account == account]

    def _order(self, number):
        rng, hts = self.rng, self.hts
        side = rng.choice(["buy", "sell"])
        test_mode = rng.random() < 0.4
        request = random_request(rng, self.host_account)
        hts.settings["2102"] = random_faults(rng, request, self.host_account)
        self.tavro.lock = test_mode
        outcome = self._host_order(side, request, (number, 1))
        if outcome not in ("done", "skipped") and rng.random() < 0.5:
            self.counts["retried"] += 1
            self._host_order(side, request, (number, 2))
        self._end_account_glitch()

    def _end_account_glitch(self):
        """An account box that a fault made show another account as a
        confirmation came shows the HTS's own account again once the order
        is over: the glitch belongs to that order, and no check could see
        through it in a later one."""
        glitch = self.hts.settings["2102"].rewrite_on_dialog.get("account")
        screen = self.hts.screen("2102")
        if glitch is not None and screen is not None and screen.account_box.title == glitch:
            screen.account_box.title = shown_account(self.hts.accounts[screen.account_box.index])

    def _host_order(self, side, request, call):
        self.running = call
        try:
            getattr(self.tavro, side)(**request)
            return "done"
        except Exception as failure:  # every outcome is counted
            return outcome_of(failure)
        finally:
            self.running = None

    # the rules -------------------------------------------------------------
    def _checked(self, side, place):
        """`buy` or `sell` as the host and the planners reach them: every
        call is held to the rules as a call of its own."""

        def order(anum, code, qty, price, loc, full_code):
            request = dict(anum=anum, code=code, qty=qty, price=price, loc=loc, full_code=full_code)
            caller = self.running
            if caller is None or isinstance(caller[0], str):  # an order of a planner
                planner = caller or ("planner", None)
                self.counts[planner[0] + " orders"] += 1
                call = (planner[0], planner[1], self.counts[planner[0] + " orders"])
            else:
                call = caller
            self.running = call
            test_mode = self.tavro.lock is True
            self._busy_machine()
            self.orders += 1
            before, lines_before = len(self.bookings), len(self.lines)
            try:
                place(anum, code, qty, price, loc, full_code)
                failure = None
            except Exception as raised:  # judged, then raised on to the caller
                failure = raised
            self.running = caller
            self._judge(side, request, test_mode, call, failure, self.bookings[before:], self.lines[lines_before:])
            if failure is not None:
                raise failure

        return order

    def _judge(self, side, request, test_mode, call, failure, new, lines):
        outcome = "done" if failure is None else outcome_of(failure)
        where = "call %r: %s %r in %s mode -> %s" % (call, side, request, "test" if test_mode else "real", outcome)
        own = [order for _, _, order in new if books_request(order, side, request)]
        # A retry may meet the late dialog of its own first attempt: the
        # same request, answered once, which no one can tell from its own.
        self._check(all(pressed == running or (_is_retry(pressed, running) and order in own)
                        for pressed, running, order in new), "booked by a later call: " + where)
        self.counts["retry answered its first attempt's late dialog"] += sum(
            pressed != running for pressed, running, _ in new)
        logged = len(new) == 1 and result_line(side, request, new[0][2]) in lines
        if isinstance(request["qty"], (int, float)) and request["qty"] <= 0:
            self._check(not new and not lines, "a skipped order did something: " + where)
            outcome = "skipped"
        elif test_mode:
            self._check(not new, "booked in test mode: " + where)
            outcome = "dismissed in test mode" if outcome == "done" else "test mode: " + outcome
        elif outcome == "done":
            self._check(len(new) == 1 and own and logged, "returned without booking its request once: " + where)
            outcome = "booked"
        else:
            self._check(not new or (len(new) == 1 and own and logged),
                        "raised after booking otherwise than its request once, logged: " + where)
            outcome = ("booked, then refused: " if new else "refused: ") + outcome
        self.counts[outcome] += 1
        self.booked += len(new)

    def _check(self, holds, violation):
        if not holds:
            self.violations.append("%s [%s]" % (violation, self._lags()))

    def _lags(self):
        """The lags of the call, for a violation to be reproduced."""
        lag = self.hts.lag
        return "keys %.3f, account box %.3f, copy %.3f, screen open %.3f, post %.3f, row under click %s" % (
            lag.keys, lag.account_box, lag.copy, lag.screen_open, self.desktop.post_lag,
            self.hts.settings["2102"].list_loads_row_under_click)

    def report(self):
        lines = ["%d orders (calls), %d booked, %d invariant violations" % (
            self.orders, self.booked, len(self.violations))]
        lines += ["  %5d  %s" % (count, outcome) for outcome, count in self.counts.most_common()]
        lines += ["  %5d  known limit or finding: %s" % (count, limit) for limit, count in self.limits.most_common()]
        return "\n".join(lines)


class _Collect(logging.Handler):
    def __init__(self, lines):
        super().__init__(logging.INFO)
        self.lines = lines

    def emit(self, record):
        self.lines.append(record.getMessage())
