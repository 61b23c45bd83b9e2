"""A seeded campaign of orders on one simulated HTS, run as a busy trading day
runs: faults of the mini-order window switched on at random, lags, notices
that the HTS raises between calls, a host that retries a failed call once,
and `initial` or `reset_order` between orders.

Every booking is traced to the call that pressed the order button for it, and
every call is held to these rules: a test-mode call books nothing; a
real-mode call that returns normally booked exactly its request once; a call
that raised booked nothing, or its own request once with its result line in
the log; nothing is ever booked by a later call (nor between calls).
"""

import logging
import random
from collections import Counter

import simdesk
from simdesk.hts import HTS
from simdesk.hts.screens.mini_order import LISTED, ORDER_TYPES, MiniOrderSettings
from simdesk.hts.screens.order_dialogs import open_popup_kind

ACCOUNT = "55120001"
STOCKS = [(code, name) for code, (name, currency, _) in LISTED.items() if currency == "(USD)"]
KINDS = ["blank", "confirm", "untitled", "signal", "password"]
FORM_ROLES = ("account", "symbol", "order_type", "quantity", "price")
RESULTS = {"buy": " | 매수 주문 ", "sell": " | 매도 주문 "}
FAILURE_KINDS = ("UI FAIL: FINAL Full CODE", "UI FAIL: FINAL LOC", "UI FAIL: FINAL QTY", "UI FAIL: FINAL PRICE",
                 "UI FAIL: DEEP", "UI FAIL: OPEN 해외주식", "UI FAIL: OPEN 매", "[")


def shown_account(digits):
    return "%s-**%s" % (digits[:4], digits[4:])


def usually(rng, value, *others):
    """`value` nine times in ten, else one of `others`."""
    return value if rng.random() < 0.9 else rng.choice(others)


def sometimes(rng, chance=0.15):
    return rng.random() < chance


def lag(rng, longest):
    """No lag most of the time, else up to `longest` virtual seconds."""
    return rng.uniform(0.0005, longest) if sometimes(rng, 0.3) else 0.0


def random_request(rng):
    code, name = rng.choice(STOCKS)
    price = round(rng.uniform(1, 2500), usually(rng, 2, 1, 3))
    return dict(
        anum=usually(rng, ACCOUNT, "55120002"),
        code=code,
        qty=usually(rng, rng.randint(1, 3000), float(rng.randint(1, 99)), 0, -rng.randint(1, 9)),
        price=usually(rng, price, float(int(price)), int(price), str(price)),
        loc=usually(rng, rng.choice(["LOC", "AFTER지정"]), *ORDER_TYPES),
        full_code=usually(rng, name, " %s" % name, name[:-1], None),
    )


def random_faults(rng, request):
    """Switches of screen 2102 for one order. A dialog that shows other values
    than the form books what it shows, as a real confirmation does."""
    faults = MiniOrderSettings()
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
            ["5512-**0002", shown_account(ACCOUNT), request["code"], "MOC", request["loc"], "7", "1.5"])}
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


class Campaign:
    """One seeded campaign on a fresh desktop. `set_sleep` installs the
    desktop's clock as the module's sleep."""

    def __init__(self, tavro, seed, set_sleep):
        self.tavro = tavro
        self.rng = random.Random(seed)
        self.desktop = simdesk.new_desktop()
        set_sleep(self.desktop.clock.sleep)
        self.hts = HTS(self.desktop)
        self.screen = self.hts.open_screen("2102")
        self.counts = Counter()  # outcome -> calls
        self.orders = self.booked = 0
        self.violations = []
        self.lines = []
        self.running = None  # the call under way, None between calls
        self.pressed_by = {}  # id(ticket) -> (ticket, the call that pressed for it)
        self.bookings = []  # (the call that pressed, the call under way, the order)
        self._trace_bookings()

    def _trace_bookings(self):
        screen = self.screen
        for form in screen.forms.values():
            form.ticket = self._tagging(form.ticket)
        open_confirmation, book = screen._open_confirmation, screen._book

        def open_and_tag(form, ticket):
            open_confirmation(form, ticket)
            shown = screen.confirmations[-1].ticket
            self.pressed_by[id(shown)] = (shown, self.pressed_by[id(ticket)][1])

        def book_and_trace(ticket):
            book(ticket)
            self.bookings.append((self.pressed_by[id(ticket)][1], self.running, self.hts.book.orders[-1]))

        screen._open_confirmation, screen._book = open_and_tag, book_and_trace

    def _tagging(self, ticket_of_form):
        def ticket():
            made, problem = ticket_of_form()
            if made is not None:
                self.pressed_by[id(made)] = (made, self.running)
            return made, problem

        return ticket

    def run(self, orders):
        handler = _Collect(self.lines)
        logger = logging.getLogger("ZEL")
        logger.addHandler(handler)
        try:
            for number in range(orders):
                self._between_orders(number)
                self._order(number)
        finally:
            logger.removeHandler(handler)
        return self

    def _between_orders(self, number):
        rng, hts = self.rng, self.hts
        self.desktop.clock.advance(rng.uniform(0, 0.05))  # the host's own work; lagging reactions come meanwhile
        if sometimes(rng, 0.1):
            open_popup_kind(hts, rng.choice(KINDS[:4]))
        if sometimes(rng, 0.3):  # the user clears what is left open
            for window in list(hts.process.windows()):
                if window is not hts.main:
                    window.destroy()
        for name in ("initial", "reset_order"):
            if sometimes(rng, 0.05):
                self._host_call(name, number)

    def _host_call(self, name, number):
        self.running = (name, number)
        before = len(self.bookings)
        try:
            getattr(self.tavro, name)()
            self.counts[name + ": done"] += 1
        except Exception as failure:  # every outcome is counted
            self.counts[name + ": " + outcome_of(failure)] += 1
        self._check(not self.bookings[before:], "%s before order %d booked" % (name, number))
        self.running = None
        if self.hts.screen("2102") is None:  # the Escape of `initial` closed it; `account` opens it again
            self.screen = self.hts.open_screen("2102")
            self._trace_bookings()

    def _order(self, number):
        rng, hts = self.rng, self.hts
        side = rng.choice(["buy", "sell"])
        test_mode = rng.random() < 0.4
        request = random_request(rng)
        hts.settings["2102"] = random_faults(rng, request)
        # the HTS shows the selected account again, whatever an earlier fault wrote there
        self.screen.account_box.title = shown_account(ACCOUNT)
        outcome = self._call(side, request, test_mode, (number, 1))
        if outcome not in ("done", "skipped") and rng.random() < 0.5:
            self.counts["retried"] += 1
            outcome = self._call(side, request, test_mode, (number, 2))

    def _call(self, side, request, test_mode, call):
        self.tavro.lock = test_mode
        self.orders += 1
        self.running = call
        before, lines_before = len(self.bookings), len(self.lines)
        try:
            getattr(self.tavro, side)(**request)
            outcome = "done"
        except Exception as failure:  # every outcome is counted
            outcome = outcome_of(failure)
        self.running = None
        new = self.bookings[before:]
        lines = self.lines[lines_before:]
        where = "call %r: %s %r in %s mode -> %s" % (call, side, request, "test" if test_mode else "real", outcome)

        own = [order for _, _, order in new if books_request(order, side, request)]
        # A retry may meet the late dialog of its own first attempt: the
        # same request, answered once, which no one can tell from its own.
        self._check(all(pressed == running or (pressed[0] == running[0] and order in own)
                        for pressed, running, order in new), "booked by a later call: " + where)
        self.counts["retry answered its first attempt's late dialog"] += sum(
            pressed != running for pressed, running, _ in new)
        logged = any(line.startswith(request["code"] + RESULTS[side]) for line in lines)
        if request["qty"] <= 0:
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
        return outcome

    def _check(self, holds, violation):
        if not holds:
            self.violations.append(violation)

    def report(self):
        lines = ["%d orders (calls), %d booked, %d invariant violations" % (
            self.orders, self.booked, len(self.violations))]
        lines += ["  %5d  %s" % (count, outcome) for outcome, count in sorted(self.counts.items(),
                                                                           key=lambda item: -item[1])]
        return "\n".join(lines)


class _Collect(logging.Handler):
    def __init__(self, lines):
        super().__init__(logging.INFO)
        self.lines = lines

    def emit(self, record):
        self.lines.append(record.getMessage())
