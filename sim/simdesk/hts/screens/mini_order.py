"""Screen 2102, the mini-order window "[2102] 해외주식 미니주문": the tabs
"매수", "매도" and "정정/취소" below a header that holds the account box, one
for all tabs.

Every tab's controls sit in a panel of their own that shows only while its
tab is selected, so a name that the automation layer builds from a class
and the position among the window's shown controls names a different
control on each tab. Filler controls (unnamed buttons, blank custom-drawn
areas, read-only boxes) stand between the named ones:

  tab        Edit                                     Button                  AfxWnd110            AfxWnd11 (labels)
  매수       2 account, 3 market (only while the      17 "매수(F9)", the box  18 currency label    12 "가격", 19 "수량",
             currency label reads "(USD)"), 4 symbol, "자동(현재가)"                               20 "종류", 21 "종목"
             5 order type, 6 price, 7 quantity
  매도       2 account, 5 symbol, 6 order type,       17 "매도(F12)", the                          12 "가격", 23 "수량",
             7 price, 8 quantity                      boxes "자동(잔고 100%)"                     24 "종류", 25 "종목"
                                                      and "자동(현재가)"
  정정/취소  2 account                                "미", "취소(F8)"         9 "가격",            18 "수량", 19 "종류",
                                                                              25 order number      20 "종목"

(the field labels are of class "AfxWnd11": "AfxWnd1112" is the twelfth
shown one.) While the market box is hidden the buy tab's symbol field is
Edit3 and the fields after it move up by one.

Behaviour chosen where the HTS leaves it open:
- The symbol field takes its symbol on Enter: the HTS looks it up (the
  holdings first, then the symbols it lists) and the stock name follows;
  an unknown symbol leaves no stock taken. On the buy tab the currency
  label follows the stock taken.
- The order-type box is a drop-down list: a text written into it moves the
  list's highlight onto that entry when there is one; Up and Down move the
  highlight one entry (stopping at the ends) and show it; Enter commits the
  highlighted entry. A text that is not an entry therefore reverts on Enter.
- The quantity and price fields show what is written into them with
  thousands commas when it is a number, and as written otherwise.
- While an automatic box is ticked the HTS fills its field when a symbol is
  taken (the current price; on the sell tab the quantity held) and the
  field ignores writes.
- The order button sends what the form holds at that moment: the stock
  taken, the order type committed, the whole part of the quantity, the
  price and the account shown in the account box. A form without a stock,
  a positive quantity or a positive price brings the notice "안내" instead
  of the confirmation.
- The confirmation's "매수확인"/"매도확인" books the order in `hts.book`;
  "취소", Escape or a close book nothing. A booked order that the server
  rejects (the `rejection` switch) is marked "rejected" and the notice
  "주문거부" with the reason comes in front.

The switches are `hts.settings["2102"]` (MiniOrderSettings); the screen
object (`hts.screen("2102")`) keeps `forms["buy"]`/`forms["sell"]`,
`account_box`, `tab`, `desk` (the "정정/취소" tab) and every order
confirmation it opened in `confirmations`.
"""

import math
import re
from collections import namedtuple

from ...desktop import TabControl, Window
from ..core import AccountBox, Screen, screen
from .open_orders import CancelDesk, DeskButton, OrderNumberField
from .order_dialogs import (PRICE_WARNINGS, Ticket, open_notice, open_order_confirmation, open_popup_kind,
                            open_price_warning)
from .unfilled import CheckBox

TAB_TEXTS = ("매수", "매도", "정정/취소")
PANEL_CLASS = "AfxWnd110"
LABEL_CLASS = "AfxWnd11"
USD = "(USD)"

ORDER_TYPES = ("지정가", "LOC", "MOC", "LOO", "MOO", "AFTER지정", "VWAP", "TWAP")

# symbol -> (name, currency label, current price) of the symbols that the
# HTS knows besides the holdings of its accounts (which are all US stocks)
LISTED = {
    "QQQ": ("인베스코 QQQ 트러스트", USD, 448.52),
    "TQQQ": ("프로셰어즈 울트라프로 QQQ", USD, 61.07),
    "SOXL": ("디렉시온 반도체 3배", USD, 28.45),
    "SPY": ("SPDR S&P 500 ETF 트러스트", USD, 512.3),
    "AAPL": ("애플", USD, 189.84),
    "TSLA": ("테슬라", USD, 177.46),
    "NVDA": ("엔비디아", USD, 903.56),
    "00700": ("텐센트", "(HKD)", 301.2),
}

Stock = namedtuple("Stock", "code name currency price")


class MiniOrderSettings:
    """Switches of screen 2102 (`hts.settings["2102"]`). The first group is
    read when the screen opens; the others when the HTS acts on them.
    Field roles are "symbol", "order_type", "quantity" and "price" (and
    "account" for `rewrite_on_dialog`); box keys are "buy_auto_price",
    "sell_auto_all" and "sell_auto_price"; pop-up kinds are those of
    `order_dialogs.open_popup_kind`. A delay is in virtual seconds, 0 at
    once, None never."""

    def __init__(self):
        self.initial_tab = "매수"
        self.initial_currency = USD  # the buy tab's currency label until a symbol is taken
        self.labels = {"buy": ["가격", "수량", "종류", "종목"], "sell": ["가격", "수량", "종류", "종목"],
                       "cancel": ["가격", "수량", "종류", "종목"]}  # each tab's field labels, in the order of their names
        self.order_button_texts = {"buy": "매수(F9)", "sell": "매도(F12)"}
        self.auto_boxes_ticked = False
        self.stuck_boxes = {}  # box key -> the state (1, or 2 for indeterminate) that it keeps whatever it is told
        self.has_unfilled_button = True  # the "미" button of "정정/취소"
        self.order_types = list(ORDER_TYPES)  # the order-type list, in its order

        self.refused_tabs = set()  # texts of tabs that selecting leaves unselected
        self.fixed_currency = None  # a currency label that stays whatever symbol is taken
        self.currency_delay = 0.0  # before the currency label follows the stock taken
        self.symbol_delay = 0.0  # from Enter in the symbol field to the stock taken; the previous one stays till then
        self.ignored_writes = {}  # field role -> how many writes each such field drops before it takes one

        self.dialog_delay = 0.0  # from the order button (or the price warning's "예(&Y)") to the confirmation
        self.ignored_answers = 0  # answers that the confirmation ignores before one takes
        self.rewrite_on_dialog = {}  # field role -> the text the HTS puts there as the confirmation comes
        self.name_padding = ""  # blanks around the stock name in the confirmation
        self.dialog_overrides = {}  # value ("name", "order_type", "quantity", "price", ...) -> text shown instead
        self.books_as_shown = False  # a confirm books the name, type, quantity and price the dialog shows
        self.price_warning = None  # "before" the confirmation, or "after" its confirm (then "예(&Y)" books)
        self.popups_on_dialog = []  # pop-up kinds opened in front of the confirmation as it comes
        self.popups_after_answer = []  # pop-up kinds opened once the confirmation is answered
        self.rejection = None  # the reason the server gives for rejecting every order booked
        self.rejection_delay = 0.0  # from the booking to the rejection and its notice

        self.list_delay = 0.0  # from "미" to the list "실시간미체결"
        self.failing_list_clicks = 0  # clicks into the list that raise before one loads
        self.list_closes_on_load = True
        self.list_loads_row_under_click = False  # the row under the cursor, not the first, is loaded
        self.load_settle = 0.0  # the order-number field reads "" for this long after a load
        self.cancel_dialog_delay = 0.0  # from "취소(F8)" to the cancel confirmation
        self.ignored_cancel_answers = 0
        self.notices_after_load = []  # (title, text) of notices, one opened after each click into the list
        self.notices_after_cancel = []  # likewise, after each confirmed cancellation


# Laying out a tab --------------------------------------------------------------

Part = namedtuple("Part", "name title window_type options")


def part(name="", title="", window_type=None, **options):
    """A control of a tab's layout; a named one is kept on the form."""
    return Part(name, title, window_type, options)


FILLER = part()


@screen("2102", "[2102] 해외주식 미니주문")
class MiniOrderScreen(Screen):
    settings_type = MiniOrderSettings

    def __init__(self, hts):
        self.confirmations = []
        super().__init__(hts, rect=(1180, 110, 1640, 730))

    def build(self):
        left, top, right, bottom = self.rect
        self.tab = self.add("SysTabControl32", window_type=MiniOrderTabs, tabs=TAB_TEXTS, screen=self,
                            rect=(left, top + 40, right, top + 64))
        self.header = self.add(PANEL_CLASS, rect=(left, top, right, top + 38))
        self.header.add("Static", "계좌", rect=(left + 4, top + 8, left + 40, top + 30))
        self.header.add("Edit", "****", window_type=ReadOnlyEdit, rect=(left + 44, top + 8, left + 100, top + 30))
        self.account_box = self.header.add("Edit", window_type=AccountBox, hts=self.hts,
                                           rect=(left + 104, top + 8, left + 260, top + 30))
        self.header.add("Button", "잔고", rect=(left + 300, top + 8, left + 350, top + 30))
        self.header.add("Button", "설정", rect=(left + 354, top + 8, left + 404, top + 30))
        self.forms = {"buy": OrderForm(self, "buy"), "sell": OrderForm(self, "sell")}
        self.desk = CancelDesk(self)
        self.panels = [self._buy_panel(), self._sell_panel(), self._cancel_panel()]
        self.forms["buy"].show_currency(self.settings.initial_currency)
        self.select_tab(TAB_TEXTS.index(self.settings.initial_tab))

    def select_tab(self, index):
        self.tab.selected = index
        for shown, panel in enumerate(self.panels):
            panel.visible = shown == index

    def _panel(self):
        left, top, right, bottom = self.rect
        return self.add(PANEL_CLASS, rect=(left, top + 66, right, bottom), visible=False)

    def _fill(self, panel, layout):
        """Adds to the panel, class by class, the parts of `layout` ({class:
        {position: part}}) at the positions that the automation layer counts
        over the whole window while the panel shows, with fillers at the
        positions between. Returns the named controls."""
        named = {}
        before = [self.header, *self.header.descendants(), panel]
        for cls, parts in layout.items():
            first = 1 + sum(window.cls == cls for window in before)
            for position in range(first, max(parts) + 1):
                name, title, window_type, options = parts.get(position, FILLER)
                control = panel.add(cls, title, window_type=window_type, rect=self._cell(panel), **options)
                if name:
                    named[name] = control
        return named

    def _cell(self, panel):
        """The next free cell of a panel's grid of controls."""
        left, top, _, _ = panel.rect
        count = len(panel.children)
        x, y = left + 4 + count % 4 * 112, top + 4 + count // 4 * 24
        return (x, y, x + 108, y + 22)

    def _box(self, key, title):
        settings = self.settings
        state = settings.stuck_boxes.get(key, 1 if settings.auto_boxes_ticked else 0)
        return part(key, title, CheckBox, check_state=state, stuck=key in settings.stuck_boxes)

    @staticmethod
    def _labels(texts, positions):
        return dict(zip(positions, (part(title=text) for text in texts)))

    def _order_parts(self, form, symbol):
        """The symbol, order-type, price and quantity fields from the
        symbol field's position on, in that order."""
        return {symbol: part("symbol", window_type=SymbolField, form=form, role="symbol"),
                symbol + 1: part("order_type", window_type=OrderTypeBox, form=form, role="order_type"),
                symbol + 2: part("price", window_type=NumberField, form=form, role="price"),
                symbol + 3: part("quantity", window_type=NumberField, form=form, role="quantity")}

    def _buy_panel(self):
        panel = self._panel()
        form = self.forms["buy"]
        texts = self.settings.order_button_texts
        form.bind(self._fill(panel, {
            "Edit": {3: part("market", "미국", ReadOnlyEdit), **self._order_parts(form, 4)},
            "Button": {8: self._box("buy_auto_price", "자동(현재가)"),
                       17: part("order_button", texts["buy"], OrderButton, form=form)},
            PANEL_CLASS: {18: part("currency")},
            LABEL_CLASS: self._labels(self.settings.labels["buy"], (12, 19, 20, 21)),
        }))
        return panel

    def _sell_panel(self):
        panel = self._panel()
        form = self.forms["sell"]
        texts = self.settings.order_button_texts
        form.bind(self._fill(panel, {
            "Edit": {3: part(title="미국", window_type=ReadOnlyEdit), 4: part(title="0", window_type=ReadOnlyEdit),
                     **self._order_parts(form, 5)},
            "Button": {9: self._box("sell_auto_all", "자동(잔고 100%)"), 10: self._box("sell_auto_price", "자동(현재가)"),
                       17: part("order_button", texts["sell"], OrderButton, form=form)},
            LABEL_CLASS: self._labels(self.settings.labels["sell"], (12, 23, 24, 25)),
        }))
        return panel

    def _cancel_panel(self):
        panel = self._panel()
        labels = self.settings.labels["cancel"]
        named = self._fill(panel, {
            PANEL_CLASS: {9: part(title=labels[0]),
                          25: part("order_number", "0", OrderNumberField, desk=self.desk)},
            LABEL_CLASS: self._labels(labels[1:], (18, 19, 20)),
        })
        self.desk.field = named["order_number"]
        panel.add("Button", "정정(F7)", rect=self._cell(panel))
        if self.settings.has_unfilled_button:
            panel.add("Button", "미", window_type=DeskButton, press=self.desk.press_unfilled, rect=self._cell(panel))
        panel.add("Button", "취소(F8)", window_type=DeskButton, press=self.desk.press_cancel, rect=self._cell(panel))
        return panel

    # reactions ----------------------------------------------------------------
    def later(self, delay, action):
        """Runs a reaction of the HTS after `delay` virtual seconds (0: at
        once, None: never), if the screen is still open then."""
        if delay is None:
            return

        def react():
            if self.alive and self.hts.running:
                action()

        if delay:
            self.desktop.clock.later(delay, react)
        else:
            react()

    def account(self):
        """The digits of the account shown in the account box."""
        return self.hts.accounts[self.account_box.index]

    def press_order_button(self, form):
        ticket, problem = form.ticket()
        if problem is not None:
            open_notice(self.hts, "안내", problem)
        elif self.settings.price_warning == "before":
            open_price_warning(self.hts, PRICE_WARNINGS[form.side], on_yes=lambda: self._confirm_later(form, ticket))
        else:
            self._confirm_later(form, ticket)

    def _confirm_later(self, form, ticket):
        self.later(self.settings.dialog_delay, lambda: self._open_confirmation(form, ticket))

    def _open_confirmation(self, form, ticket):
        settings = self.settings
        dialog = open_order_confirmation(self.hts, ticket, settings, on_confirm=lambda: self._confirmed(dialog.ticket),
                                         on_dismiss=self._answered)
        self.confirmations.append(dialog)
        for role, text in settings.rewrite_on_dialog.items():
            form.field(role).title = text
        for kind in settings.popups_on_dialog:
            open_popup_kind(self.hts, kind)

    def _confirmed(self, ticket):
        if self.settings.price_warning == "after":
            open_price_warning(self.hts, PRICE_WARNINGS[ticket.side], on_yes=lambda: self._book(ticket))
        else:
            self._book(ticket)
        self._answered()

    def _answered(self):
        for kind in self.settings.popups_after_answer:
            open_popup_kind(self.hts, kind)

    def _book(self, ticket):
        order = self.hts.book.book(ticket.side, ticket.account, ticket.code, ticket.name, ticket.order_type,
                                   ticket.qty, ticket.price)
        reason = self.settings.rejection
        if reason is not None:
            self.later(self.settings.rejection_delay, lambda: self._reject(order, reason))

    def _reject(self, order, reason):
        order.status = "rejected"
        open_notice(self.hts, "주문거부", "[%s] %s" % (order.number, reason))

    # for tests ----------------------------------------------------------------
    def fill(self, side, code, order_type, qty, price):
        """Fills a form as a user does: the symbol and Enter, the order type
        chosen from its list, the quantity and the price."""
        form = self.forms[side]
        form.symbol.on_set_text(code)
        form.symbol.on_key("ENTER")
        form.order_type.on_set_text(order_type)
        form.order_type.on_key("ENTER")
        form.quantity.on_set_text(str(qty))
        form.price.on_set_text(str(price))


class MiniOrderTabs(TabControl):
    def __init__(self, desktop, cls, title="", tabs=(), screen=None, **options):
        super().__init__(desktop, cls, title, tabs=tabs, **options)
        self.screen = screen

    def on_select(self, index):
        if self.tabs[index] not in self.screen.settings.refused_tabs:
            self.screen.select_tab(index)


class OrderForm:
    """The fields of one order tab (`symbol`, `order_type`, `price`,
    `quantity`, `order_button`, the automatic boxes, and on the buy tab
    `market` and `currency`) and the stock that the HTS took from the
    symbol field (`stock`, None until one is taken)."""

    def __init__(self, screen, side):
        self.screen = screen
        self.side = side
        self.stock = None
        self.market = self.currency = None
        self.buy_auto_price = self.sell_auto_price = self.sell_auto_all = None

    def bind(self, controls):
        for name, control in controls.items():
            setattr(self, name, control)
        self.auto_price = self.buy_auto_price or self.sell_auto_price
        self.price.auto_box = self.auto_price
        self.quantity.auto_box = self.sell_auto_all

    def field(self, role):
        return self.screen.account_box if role == "account" else getattr(self, role)

    def take_symbol(self, code):
        hts = self.screen.hts
        self.stock = find_stock(hts, code)
        if self.stock is None:
            return
        if self.currency is not None:
            currency = self.stock.currency
            self.screen.later(self.screen.settings.currency_delay, lambda: self.show_currency(currency))
        if self.auto_price is not None and self.auto_price.check_state:
            self.price.title = "{:,.2f}".format(self.stock.price)
        if self.sell_auto_all is not None and self.sell_auto_all.check_state:
            held = [holding.qty for holding in hts.holdings_of(self.screen.account()) if holding.code == code]
            self.quantity.title = "{:,}".format(sum(held))

    def show_currency(self, currency):
        currency = self.screen.settings.fixed_currency or currency
        self.currency.title = currency
        self.market.visible = currency == USD

    def ticket(self):
        """(the ticket that the order button sends, None) or (None, the
        notice text when the form cannot be sent)."""
        quantity, price = number(self.quantity.title), number(self.price.title)
        if self.stock is None:
            return None, "종목코드를 확인하십시오."
        if quantity is None or int(quantity) <= 0:
            return None, "주문수량을 확인하십시오."
        if price is None or price <= 0:
            return None, "주문가격을 확인하십시오."
        stock = self.stock
        return Ticket(self.side, self.screen.account(), stock.code, stock.name, self.order_type.committed,
                      int(quantity), price, stock.currency), None


def find_stock(hts, code):
    for holdings in [hts.holdings, *hts.account_holdings.values()]:
        for holding in holdings:
            if holding.code == code:
                return Stock(code, holding.name, USD, holding.price)
    if code in LISTED:
        return Stock(code, *LISTED[code])
    return None


def number(text):
    """The finite value of a field's text with its commas removed, or None."""
    try:
        value = float(text.replace(",", ""))
    except ValueError:
        return None
    return value if math.isfinite(value) else None


def with_commas(text):
    """A number's text with thousands commas, its decimals as written; any
    other text unchanged."""
    match = re.fullmatch(r"(-?)(\d+)(\.\d*)?", text.replace(",", ""))
    if match is None:
        return text
    sign, whole, decimals = match.groups()
    return sign + "{:,}".format(int(whole)) + (decimals or "")


# Controls ------------------------------------------------------------------------

class ReadOnlyEdit(Window):
    def on_set_text(self, text):
        pass


class FormField(Window):
    """A field of an order form; the HTS drops the first writes into it
    that the `ignored_writes` switch names for its role."""

    def __init__(self, desktop, cls, title="", form=None, role="", **options):
        super().__init__(desktop, cls, title, **options)
        self.form = form
        self.role = role
        self.dropped_writes = 0

    def drops_write(self):
        if self.dropped_writes < self.form.screen.settings.ignored_writes.get(self.role, 0):
            self.dropped_writes += 1
            return True
        return False


class SymbolField(FormField):
    def on_set_text(self, text):
        if not self.drops_write():
            self.title = text

    def on_key(self, key):
        if key == "ENTER":
            code = self.title
            self.form.screen.later(self.form.screen.settings.symbol_delay, lambda: self.form.take_symbol(code))
        else:
            super().on_key(key)


class OrderTypeBox(FormField):
    def __init__(self, desktop, cls, title="", **options):
        super().__init__(desktop, cls, title, **options)
        self.types = list(self.form.screen.settings.order_types)
        self.committed = self.title = self.types[0]
        self.highlight = 0
        self.dropped = False

    def on_set_text(self, text):
        if self.drops_write():
            return
        self.title = text
        self.highlight = self.types.index(text if text in self.types else self.committed)

    def on_click(self):
        self.dropped = not self.dropped

    def on_key(self, key):
        if key in ("UP", "DOWN"):
            step = -1 if key == "UP" else 1
            self.highlight = min(max(self.highlight + step, 0), len(self.types) - 1)
            self.title = self.types[self.highlight]
        elif key == "ENTER":
            self.committed = self.title = self.types[self.highlight]
            self.dropped = False
        else:
            super().on_key(key)


class NumberField(FormField):
    auto_box = None  # the automatic box that, ticked, makes the HTS fill the field

    def on_set_text(self, text):
        if self.auto_box is not None and self.auto_box.check_state:
            return
        if not self.drops_write():
            self.title = with_commas(text)


class OrderButton(Window):
    def __init__(self, desktop, cls, title="", form=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.form = form

    def on_click(self):
        self.form.screen.press_order_button(self.form)
