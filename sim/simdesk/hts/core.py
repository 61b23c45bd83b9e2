"""What every part of the simulated HTS shares: the account list, the holdings
and the order book of the simulated brokerage, the screen base class and its
registry, the account box, and dialogs."""

from ..desktop import Window

# The window class of HTS screens, dialogs and their controls.
SCREEN_CLASS = "AfxFrameOrView110"
DIALOG_CLASS = "#32770"

# Posted key messages and virtual keys that the account box understands.
WM_KEYDOWN, WM_KEYUP = 0x0100, 0x0101
VK_UP, VK_DOWN = 0x26, 0x28


class Lag:
    """How late a busy machine makes the HTS, in virtual seconds (0: at
    once). `keys`: how busy the HTS's thread is: keys typed and mouse clicks
    made into its windows and the messages posted to them are handled that
    long after they arrive, in one queue and in turn (the desktop's
    ThreadQueue: a key goes to the control focused when it is handled, a
    message or click whose window has gone by then is lost). `account_box`:
    an account box shows the entry it moved to that long after the move (the
    HTS itself, its grid included, has moved at once). `copy`: the balance
    grid's copy lands on the clipboard that long after Z chose it, as the
    grid was when Z was handled, whether or not the screen is still open.
    `screen_open`: a screen opens that long after its number was typed."""

    def __init__(self):
        self.keys = 0.0
        self.account_box = 0.0
        self.copy = 0.0
        self.screen_open = 0.0


def shown_account(number):
    """An account as the HTS shows it: its digits with a dash and a masked
    block between them. Removing every "*" and "-" gives the digits back."""
    return "%s-**%s" % (number[:4], number[4:])


class Holding:
    def __init__(self, code, name, avg_price, qty, price):
        self.code = code  # stock symbol, "QQQ"
        self.name = name  # stock name as the confirmation dialog shows it
        self.avg_price = avg_price
        self.qty = qty
        self.price = price


class Order:
    """One order that a confirm booked in the simulated brokerage."""

    def __init__(self, number, side, account, code, name, order_type, qty, price):
        self.number = number  # the HTS's order number, a text of digits
        self.side = side  # "buy" or "sell"
        self.account = account
        self.code = code
        self.name = name
        self.order_type = order_type
        self.qty = qty  # whole number
        self.price = price  # float
        self.status = "open"  # "open" or "cancelled"

    def __repr__(self):
        return "<Order %s %s %s %s %s x %s @ %s %s>" % (
            self.number, self.side, self.account, self.code, self.order_type, self.qty, self.price, self.status)


class OrderBook:
    """Every order booked by a confirm, in booking order."""

    def __init__(self):
        self.orders = []
        self._next_number = 1001

    def book(self, side, account, code, name, order_type, qty, price):
        order = Order(str(self._next_number), side, account, code, name, order_type, qty, price)
        self._next_number += 1
        self.orders.append(order)
        return order

    def open_orders(self):
        return [order for order in self.orders if order.status == "open"]

    def cancel(self, number):
        for order in self.orders:
            if order.number == number and order.status == "open":
                order.status = "cancelled"
                return order
        return None


# Screens --------------------------------------------------------------------

SCREEN_TYPES = {}  # screen number -> Screen subclass


def screen(number, title):
    """Registers a Screen subclass as the screen that typing `number` into the
    menu toolbar opens."""

    def register(screen_type):
        screen_type.number = number
        screen_type.screen_title = title
        SCREEN_TYPES[number] = screen_type
        return screen_type

    return register


class Screen(Window):
    """An HTS screen: a window inside the main window, listed in the screen
    toolbar while it is open. Escape typed into it closes it."""

    number = ""
    screen_title = ""

    def __init__(self, hts, rect=(100, 120, 900, 700)):
        super().__init__(hts.desktop, SCREEN_CLASS, self.screen_title, parent=hts.main, rect=rect)
        self.hts = hts
        self.build()

    @property
    def settings(self):
        """The screen's switches, `hts.settings[number]`."""
        return self.hts.settings[self.number]

    def build(self):
        """Creates the screen's controls."""

    def focus_target(self):
        """The control that takes the keyboard focus when the screen opens
        or comes forward."""
        return self

    def on_key(self, key):
        if key == "ESCAPE":
            self.on_close()

    def on_close(self):
        self.hts.close_screen(self)


class AccountBox(Window):
    """An HTS account box: shows one account of the HTS's list, and moves one
    entry up or down on a posted arrow-key message, stopping at the ends
    (or wrapping around when the HTS's `accounts_wrap` switch is on)."""

    def __init__(self, desktop, cls, title="", hts=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.hts = hts
        self.index = hts.selected_account
        self.title = shown_account(hts.accounts[self.index])
        self._shown_at = 0.0  # when the box shows its last move

    def on_message(self, msg, wparam, lparam):
        if msg != WM_KEYDOWN or wparam not in (VK_UP, VK_DOWN):
            return
        step = -1 if wparam == VK_UP else 1
        count = len(self.hts.accounts)
        index = self.index + step
        if self.hts.accounts_wrap:
            index %= count
        self.index = min(max(index, 0), count - 1)
        self.hts.selected_account = self.index
        shown = shown_account(self.hts.accounts[self.index])
        # The box shows its moves in the order made, however its lag changes
        # meanwhile: a late one never overwrites a newer one.
        clock = self.desktop.clock
        self._shown_at = max(clock.now + self.hts.lag.account_box, self._shown_at)
        self.hts.later(self._shown_at - clock.now, lambda: setattr(self, "title", shown))

    def on_set_text(self, text):
        pass  # the HTS selects accounts from its list only


class CheckBox(Window):
    """An HTS check box. `check_state` is what the box shows (what
    BM_GETCHECK reads), `state` what the HTS works with. A click toggles
    both; a state set without a click (BM_SETCHECK) reaches the HTS only
    while its `sees_set_check` switch is on, as an HTS that reads its boxes
    when it needs them does; off, the HTS goes by the clicks it saw. A
    `stuck` box keeps its state whatever it is told."""

    def __init__(self, desktop, cls, title="", stuck=False, **options):
        super().__init__(desktop, cls, title, **options)
        self.stuck = stuck
        self.state = self.check_state

    def _hts(self):
        window = self.parent
        while not hasattr(window, "hts"):
            window = window.parent
        return window.hts

    def on_check(self, state):
        if self.stuck:
            return
        self.check_state = state
        if self._hts().sees_set_check:
            self.state = state

    def on_click(self):
        if not self.stuck:
            self.check_state = self.state = 0 if self.check_state else 1


class PushButton(Window):
    """A button of an HTS window: Enter typed into it clicks it, as on a
    focused Windows button."""

    def on_key(self, key):
        if key == "ENTER":
            self.on_click()
        else:
            super().on_key(key)


class Popup(Window):
    """A top-level window of the HTS process that stands in front of the
    others (a notice, a context menu): it takes the keyboard focus when it
    opens, Escape typed into it or into one of its controls closes it, and
    when it goes the focus returns to the control that had it before (or to
    the main window when that control is gone), as Windows hands the
    activation back to the owner."""

    def __init__(self, desktop, cls, title="", hts=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.hts = hts
        self.focus_before = desktop.focus

    def on_key(self, key):
        if key == "ESCAPE":
            self.on_close()

    def on_destroyed(self):
        if self.desktop.focus is not None:
            return
        for window in (self.focus_before, self.hts.main):
            if window is not None and window.alive:
                self.desktop.focus = window
                return


def open_popup(hts, cls, title="", window_type=Popup, rect=(700, 400, 1100, 560), **options):
    """A Popup of the HTS process, opened in front of every window with the
    keyboard focus."""
    options.setdefault("owner", hts.main)
    popup = hts.desktop.open_window(cls, title, process=hts.process, window_type=window_type, hts=hts,
                                    rect=rect, **options)
    hts.desktop.focus = popup
    return popup
