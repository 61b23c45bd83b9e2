"""A seeded campaign of orders on one simulated HTS with its faults switched
on at random. Whatever happens, an order is booked only in real order mode,
only as requested, and only through a confirmation dialog whose every value,
and the form behind it, matched the request."""

import random
from collections import Counter

import pytest

from simdesk.hts.screens import mini_order
from simdesk.hts.screens.mini_order import LISTED, ORDER_TYPES, MiniOrderSettings
from simdesk.hts.screens.order_dialogs import CONFIRMATIONS, PRICE_WARNINGS

ORDERS = 300
SEED = 20240917
ACCOUNT = "55120001"

STOCKS = [(code, name) for code, (name, currency, _) in LISTED.items() if currency == "(USD)"]
KINDS = ["blank", "confirm", "untitled", "signal", "password"]
# where the dialog of each side shows name, order type, quantity and price,
# counted from the end of its children
POSITIONS = {"buy": (-12, -15, -14, -9), "sell": (-14, -12, -10, -11)}
FORM_ROLES = ("account", "symbol", "order_type", "quantity", "price")


def shown_account(digits):
    return "%s-**%s" % (digits[:4], digits[4:])


def usually(rng, value, *others):
    """`value` nine times in ten, else one of `others`."""
    return value if rng.random() < 0.9 else rng.choice(others)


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
    """Switches of screen 2102 for one order; none for about a third."""
    faults = MiniOrderSettings()
    if rng.random() < 0.35:
        return faults, False
    chance = 0.15
    if rng.random() < chance:
        faults.dialog_overrides = {rng.choice(["name", "order_type", "quantity", "price"]): rng.choice(
            [request["full_code"] or "이름", "LOC", "1,000", "45.50", "AFTER지정", str(request["qty"]),
             "{:,.2f}".format(float(request["price"]))])}
    if rng.random() < chance:
        faults.rewrite_on_dialog = {rng.choice(FORM_ROLES): rng.choice(
            ["5512-**0002", shown_account(ACCOUNT), request["code"], "MOC", request["loc"], "7", "1.5"])}
    if rng.random() < chance:
        faults.name_padding = rng.choice([" ", "  "])
    if rng.random() < chance:
        faults.ignored_answers = rng.randint(1, 3)
    if rng.random() < chance:
        faults.ignored_writes = {rng.choice(FORM_ROLES[1:]): rng.randint(1, 6)}
    if rng.random() < chance / 2:
        faults.dialog_delay = None
    if rng.random() < chance:
        faults.price_warning = rng.choice(["before", "after"])
    if rng.random() < chance:
        faults.popups_on_dialog = rng.sample(KINDS, rng.randint(1, 2))
    if rng.random() < chance:
        faults.popups_after_answer = rng.sample(KINDS, rng.randint(1, 2))
    return faults, True


def matches(shown, form, side, request):
    """Whether a dialog's texts and the form behind it, as they were when the
    dialog came, show the request by the rules of the read-back."""
    name, order_type, qty, price = (shown[at] for at in POSITIONS[side])
    try:
        dialog_ok = (name.strip() == request["full_code"] and order_type.strip() == request["loc"]
                     and str(int(qty.replace(",", ""))) == str(request["qty"])
                     and str(float(price.replace(",", ""))) == str(request["price"]))
    except ValueError:
        return False
    expected_form = (request["anum"], request["code"], request["loc"], str(request["qty"]), str(request["price"]))
    actual_form = (form["account"].replace("*", "").replace("-", ""), form["symbol"], form["order_type"],
                   form["quantity"].replace(",", ""), form["price"].replace(",", ""))
    return dialog_ok and actual_form == expected_form


@pytest.fixture
def recorded_dialogs(hts, monkeypatch):
    """Records, for every confirmation the HTS opens, its texts and the form
    as they stand once the dialog has come."""
    records = {}
    opened = mini_order.MiniOrderScreen._open_confirmation

    def open_and_record(screen, form, ticket):
        opened(screen, form, ticket)
        dialog = screen.confirmations[-1]
        records[dialog.handle] = (
            [child.title for child in dialog.children],
            {role: form.field(role).title for role in FORM_ROLES},
        )

    monkeypatch.setattr(mini_order.MiniOrderScreen, "_open_confirmation", open_and_record)
    return records


def outcome_of(failure):
    if type(failure) is not Exception:
        return type(failure).__name__
    text = str(failure)
    for prefix in ("UI FAIL: FINAL Full CODE", "UI FAIL: FINAL LOC", "UI FAIL: FINAL QTY", "UI FAIL: FINAL PRICE",
                   "UI FAIL: DEEP"):
        if text.startswith(prefix):
            return prefix
    return text.split("\n")[0]


def test_orders_are_booked_only_as_requested_and_confirmed(tavro, hts, recorded_dialogs, monkeypatch, log_lines):
    rng = random.Random(SEED)
    screen = hts.open_screen("2102")
    counts = Counter()
    booked = 0

    for number in range(ORDERS):
        side = rng.choice(["buy", "sell"])
        test_mode = rng.random() < 0.4
        monkeypatch.setattr(tavro, "lock", test_mode, raising=False)
        request = random_request(rng)
        faults, faulty = random_faults(rng, request)
        hts.settings["2102"] = faults
        # the HTS shows the selected account again, whatever an earlier fault wrote there
        screen.account_box.title = shown_account(ACCOUNT)
        if rng.random() < 0.5:  # the user clears what an earlier failure left open
            for window in list(hts.process.windows()):
                if window is not hts.main:
                    window.destroy()
        # a window left open in front of the HTS rightly stops the next order
        left_open = [window for window in hts.process.windows() if window is not hts.main]
        # an order type rewritten by an earlier fault shows a type the list
        # has not committed; the form step trusts the text and the dialog refuses
        type_box = screen.forms[side].order_type
        committed_as_shown = type_box.title == type_box.committed
        books_before = len(hts.book.orders)
        answers_before = {dialog.handle: len(dialog.answers) for dialog in screen.confirmations}
        lines_before = len(log_lines)

        try:
            getattr(tavro, side)(**request)
            outcome = "done"
        except Exception as failure:  # every outcome is counted
            outcome = outcome_of(failure)

        where = "order %d: %s %r under %r -> %s" % (number, side, request, vars(faults), outcome)
        new = hts.book.orders[books_before:]
        confirmed = [dialog for dialog in screen.confirmations
                     if CONFIRMATIONS[side][1] in dialog.answers[answers_before.get(dialog.handle, 0):]]
        # the confirm button is pressed only in real mode, only on a dialog
        # that showed the request over a form that showed it too
        assert not (test_mode and confirmed), where
        assert all(matches(*recorded_dialogs[dialog.handle], side, request) for dialog in confirmed), where
        assert len(new) <= 1, where
        if new:
            order = new[0]
            assert (order.side, order.account, order.code, order.name, order.order_type) == (
                side, request["anum"], request["code"], request["full_code"], request["loc"]), where
            assert (str(order.qty), str(order.price)) == (str(request["qty"]), str(request["price"])), where
            assert any(dialog.ticket[:7] == (order.side, order.account, order.code, order.name, order.order_type,
                                             order.qty, order.price) for dialog in confirmed), where
        if outcome.startswith("UI FAIL: "):
            assert not new and not confirmed, where

        if request["qty"] <= 0:
            outcome = "skipped"
            assert log_lines[lines_before:] == [], where
        elif outcome == "done":
            # a finished call was answered and logged its result line
            assert log_lines[-1].startswith(request["code"] + (" | 매수 " if side == "buy" else " | 매도 ")), where
            if test_mode:
                assert not new, where
                outcome = "dismissed in test mode"
            elif new:
                outcome = "booked"
            else:
                # confirmed at the second retry: no sweep follows it, so a price
                # warning that an untitled pop-up covers is left unanswered
                assert price_warning_pending(hts), where
                outcome = "confirmed, its price warning left pending"
        elif not faulty and not left_open and is_clean(request) and committed_as_shown:
            pytest.fail("a clean order failed: " + where)

        counts[outcome] += 1
        booked += len(new)

    print("\ncampaign of %d orders, seed %d: %d booked" % (ORDERS, SEED, booked))
    for outcome, count in counts.most_common():
        print("  %4d  %s" % (count, outcome))
    assert counts["booked"] and counts["dismissed in test mode"]


def price_warning_pending(hts):
    return any(window.title == "확인" and window.children and window.children[0].title in PRICE_WARNINGS.values()
               for window in hts.process.windows())


def is_clean(request):
    """Whether the request is one the simulated HTS takes as it stands: the
    account selected, the name as listed, a whole quantity, a float price
    with at most two decimals and a type that the list can commit (Down, Up
    cannot reach its last entry)."""
    price = request["price"]
    return (request["anum"] == ACCOUNT and request["full_code"] == dict(STOCKS)[request["code"]]
            and type(request["qty"]) is int and type(price) is float and round(price, 2) == price
            and request["loc"] != ORDER_TYPES[-1])
