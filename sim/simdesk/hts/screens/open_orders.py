"""The cancel side of the mini-order window: the order-number field of the
"정정/취소" tab, the list "실시간미체결" of the open orders, and the cancel
confirmation "해외주식 취소 주문확인".

Behaviour chosen where the HTS leaves it open:
- The field reads "0" while no order is loaded; the digit 0 typed into it
  unloads the order. It takes no text (it is not an edit box).
- "미" opens the list (or brings an open one forward). The list holds the
  open orders of the account shown in the account box, in booking order,
  one row each below a header band. A real mouse click into it loads the
  first of them (the field reads "0" when there is none) and closes the
  list; with the switch `list_loads_row_under_click` it loads the row under
  the cursor instead, and nothing below the last row. A click by message
  does nothing, as a grid needs the mouse.
- "취소(F8)" with an order loaded opens the confirmation of that order; with
  none, the notice "안내". "확인" in the confirmation cancels the order in the
  order book and unloads it; an order that is no longer open brings the
  notice "주문번호확인" instead. "취소" closes the confirmation.
"""

from ...desktop import Window
from ..core import DIALOG_CLASS, Popup, open_popup
from .order_dialogs import open_hts_dialog, open_notice

LIST_TITLE = "실시간미체결"
CANCEL_TITLE = "해외주식 취소 주문확인"
SIDE_TEXTS = {"buy": "매수", "sell": "매도"}


class CancelDesk:
    """What the HTS keeps for the "정정/취소" tab of one mini-order window:
    `loaded` (the number of the order loaded, None while the field reads
    "0"), `order_list` (the list window once opened) and every cancel
    confirmation it opened, in `confirmations`."""

    def __init__(self, screen):
        self.screen = screen
        self.hts = screen.hts
        self.field = None  # the order-number field, set as the tab is built
        self.loaded = None
        self.order_list = None
        self.confirmations = []
        self.failed_clicks = 0
        self._updates = 0  # counts the field's updates, so that a late one overtaken by a newer one is dropped

    @property
    def settings(self):
        return self.screen.settings

    def open_orders(self):
        account = self.hts.accounts[self.screen.account_box.index]
        return [order for order in self.hts.book.open_orders() if order.account == account]

    def _show(self, text):
        self._updates += 1
        self.field.title = text

    def unload(self):
        self.loaded = None
        self._show("0")

    def load(self, order):
        """The field reads "" for `load_settle` virtual seconds before it
        shows the number of the order loaded."""
        if order is None:
            self.unload()
            return
        self.loaded = order.number
        settle = self.settings.load_settle
        if not settle:
            self._show(order.number)
            return
        self._show("")
        update = self._updates

        def settled():
            if self._updates == update:
                self._show(order.number)

        self.screen.later(settle, settled)

    # the list ----------------------------------------------------------------
    def press_unfilled(self):
        self.screen.later(self.settings.list_delay, self._show_list)

    def _show_list(self):
        if self.order_list is not None and self.order_list.alive:
            self.hts.desktop.bring_to_front(self.order_list)
            return
        self.order_list = open_popup(self.hts, DIALOG_CLASS, LIST_TITLE, window_type=OpenOrderList, desk=self,
                                     rect=(700, 260, 1180, 560))

    def refuse_click(self):
        """The switch `failing_list_clicks`: that many clicks into the list
        fail where they are made."""
        if self.failed_clicks < self.settings.failing_list_clicks:
            self.failed_clicks += 1
            raise RuntimeError("The click did not reach the list")

    def click_list(self):
        orders = self.open_orders()
        if self.settings.list_loads_row_under_click:
            self.load(self.order_list.order_at(self.hts.desktop.cursor[1]))
        else:
            self.load(orders[0] if orders else None)
        if self.settings.list_closes_on_load:
            self.order_list.destroy()
        else:
            self.order_list.show_rows()
        if self.settings.notices_after_load:
            open_notice(self.hts, *self.settings.notices_after_load.pop(0))

    # cancelling --------------------------------------------------------------
    def press_cancel(self):
        if self.loaded is None:
            open_notice(self.hts, "안내", "취소할 주문을 선택하십시오.")
            return
        number = self.loaded
        self.screen.later(self.settings.cancel_dialog_delay, lambda: self._confirm(number))

    def _confirm(self, number):
        order = next(order for order in self.hts.book.orders if order.number == number)
        texts = ["아래 주문을 취소하시겠습니까?", "주문번호", order.number, "종목", order.code, order.name,
                 "구분", SIDE_TEXTS[order.side], "수량", "{:,}".format(order.qty)]
        dialog = open_hts_dialog(self.hts, CANCEL_TITLE, texts, ["확인", "취소"], escape="취소",
                                 actions={"확인": lambda: self._cancel(number)},
                                 ignored_answers=self.settings.ignored_cancel_answers)
        dialog.number = number
        self.confirmations.append(dialog)

    def _cancel(self, number):
        cancelled = self.hts.book.cancel(number)
        self.unload()
        if cancelled is None:
            open_notice(self.hts, "주문번호확인", "취소할 수 없는 주문번호입니다.")
        if self.settings.notices_after_cancel:
            open_notice(self.hts, *self.settings.notices_after_cancel.pop(0))


class OrderNumberField(Window):
    def __init__(self, desktop, cls, title="", desk=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.desk = desk

    def on_key(self, key):
        if key == "0":
            self.desk.unload()
        else:
            super().on_key(key)

    def on_set_text(self, text):
        pass


class DeskButton(Window):
    """A button of the tab that hands its click to the desk."""

    def __init__(self, desktop, cls, title="", press=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.press = press

    def on_click(self):
        self.press()


ROW_HEIGHT = 20
HEADER_HEIGHT = 24


class OpenOrderList(Popup):
    """One row per open order of the account, as the list last showed them,
    from the top of its grid down; the rest of the grid is blank."""

    def __init__(self, desktop, cls, title="", hts=None, desk=None, **options):
        super().__init__(desktop, cls, title, hts=hts, **options)
        self.desk = desk
        left, top, right, bottom = self.rect
        self.add("Static", "주문번호  종목  구분  주문수량  주문단가", rect=(left, top, right, top + HEADER_HEIGHT))
        self.grid = self.add("AfxWnd110", window_type=ListPart, rect=(left, top + HEADER_HEIGHT, right, bottom))
        self.orders = []
        self.show_rows()

    def show_rows(self):
        for row in list(self.grid.children):
            row.destroy()
        self.orders = self.desk.open_orders()
        left, top, right, _ = self.grid.rect
        for index, order in enumerate(self.orders):
            y = top + index * ROW_HEIGHT
            self.grid.add("Static", "%s  %s  %s  %s  %s" % (
                order.number, order.code, SIDE_TEXTS[order.side], "{:,}".format(order.qty),
                "{:,.2f}".format(order.price)), window_type=ListPart, rect=(left, y, right, y + ROW_HEIGHT))

    def order_at(self, y):
        """The order of the row at screen height `y`, None off the rows."""
        index = (y - self.grid.rect[1]) // ROW_HEIGHT
        return self.orders[index] if 0 <= index < len(self.orders) else None

    def refuse_click_input(self):
        self.desk.refuse_click()

    def on_click_input(self):
        self.desk.click_list()


class ListPart(Window):
    """The grid of the list and its rows: a real click on them is a click
    into the list."""

    def refuse_click_input(self):
        self.top_level().refuse_click_input()

    def on_click_input(self):
        self.top_level().on_click_input()
