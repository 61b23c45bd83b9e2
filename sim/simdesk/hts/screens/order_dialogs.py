"""The modal windows that the HTS raises around an order: the order
confirmations, the price warning, the password prompt and the notices.

Each is a top-level window of the HTS process, in front of every other and
with the keyboard focus, holding static texts and then its buttons. A click
on a button, Enter on a focused button, Escape or a close answer it: the
window closes and runs that button's action. A window may ignore its first
answers (it stays open and does nothing), as the HTS does when a click does
not take; every answer, ignored or not, is kept in `answers`.
"""

from collections import namedtuple

from ..core import DIALOG_CLASS, Popup, PushButton, open_popup, shown_account

# What the order button sends: the side ("buy" or "sell"), the account's
# digits, the stock, the order type committed in its list, the whole
# quantity, the price and the currency label of the stock ("(USD)").
Ticket = namedtuple("Ticket", "side account code name order_type qty price currency")

# side -> (dialog title, confirm button, children texts). A text in braces
# stands for a value of the ticket; the two buttons follow the texts, so
# counted from the end of the children the buy dialog shows the order type
# at -15, the quantity at -14, the name at -12 and the price at -9, the sell
# dialog the name at -14, the order type at -12, the price at -11 and the
# quantity at -10.
CONFIRMATIONS = {
    "buy": ("해외주식 매수 주문확인", "매수확인", (
        "아래 내용으로 매수주문을 하시겠습니까?", "주문구분", "주문수량", "종목명", "종목코드", "주문단가",
        "주문금액", "계좌번호", "매매구분",
        "{order_type}", "{quantity}", "주", "{name}", "{code}", "{currency}", "{price}", "{currency}",
        "{amount}", "{currency}", "{account}", "매수", "주문확인창은 미니주문 > 설정에서 끌 수 있습니다.")),
    "sell": ("해외주식 매도 주문확인", "매도확인", (
        "아래 내용으로 매도주문을 하시겠습니까?", "종목명", "종목코드", "주문구분", "주문단가", "주문수량",
        "주문금액", "계좌번호", "매매구분",
        "{name}", "{code}", "{order_type}", "{price}", "{quantity}", "주", "{currency}", "{amount}",
        "{currency}", "{account}", "매도", "주문확인창은 미니주문 > 설정에서 끌 수 있습니다.")),
}
DISMISS = "취소"

PRICE_WARNINGS = {
    "buy": "매수가격이 현재가 대비 10% 이상 높습니다. 주문하시겠습니까?",
    "sell": "매도가격이 현재가 대비 10% 이상 낮습니다. 주문하시겠습니까?",
}
YES, NO = "예(&Y)", "아니오(&N)"


class HtsDialog(Popup):
    """`actions` maps a button title to what answering with it does after
    the window has closed; `escape` is the button that Escape and a close
    stand for."""

    def __init__(self, desktop, cls, title="", hts=None, actions=None, escape=None, ignored_answers=0, **options):
        super().__init__(desktop, cls, title, hts=hts, **options)
        self.actions = dict(actions or {})
        self.escape = escape
        self.ignored_answers = ignored_answers
        self.answers = []

    def answer(self, button):
        if not self.alive:
            return
        self.answers.append(button)
        if len(self.answers) <= self.ignored_answers:
            return
        self.destroy()
        action = self.actions.get(button)
        if action is not None:
            action()

    def on_key(self, key):
        if key == "ESCAPE":
            self.on_close()

    def on_close(self):
        self.answer(self.escape)


class AnswerButton(PushButton):
    def on_click(self):
        dialog = self.top_level()
        if isinstance(dialog, HtsDialog):
            dialog.answer(self.title)


def open_hts_dialog(hts, title, texts, buttons, escape=None, actions=None, ignored_answers=0,
                    rect=(560, 300, 1000, 620)):
    """Escape stands for the last button unless `escape` names another."""
    dialog = open_popup(hts, DIALOG_CLASS, title, window_type=HtsDialog, rect=rect, actions=actions,
                        escape=escape or (buttons[-1] if buttons else None), ignored_answers=ignored_answers)
    for text in texts:
        dialog.add("Static", text)
    for button in buttons:
        dialog.add("Button", button, window_type=AnswerButton)
    return dialog


def open_notice(hts, title, text):
    """A notice such as "안내" or "주문번호확인": its message, then "확인"."""
    return open_hts_dialog(hts, title, [text], ["확인"])


def open_order_confirmation(hts, ticket, settings, on_confirm, on_dismiss):
    """The confirmation of the ticket, showing its values as the screen's
    switches (`name_padding`, `dialog_overrides`, `ignored_answers`) say.
    The ticket stays on the dialog as `ticket`; with `books_as_shown` it is
    the ticket of what the dialog shows."""
    title, confirm, layout = CONFIRMATIONS[ticket.side]
    values = {
        "name": settings.name_padding + ticket.name + settings.name_padding,
        "code": ticket.code,
        "order_type": ticket.order_type,
        "quantity": "{:,}".format(ticket.qty),
        "price": "{:,.2f}".format(ticket.price),
        "amount": "{:,.2f}".format(ticket.qty * ticket.price),
        "currency": ticket.currency.strip("()"),
        "account": shown_account(ticket.account),
    }
    values.update(settings.dialog_overrides)
    if settings.books_as_shown:
        ticket = shown_ticket(ticket, values)
    dialog = open_hts_dialog(hts, title, [text.format(**values) for text in layout], [confirm, DISMISS],
                             escape=DISMISS, actions={confirm: on_confirm, DISMISS: on_dismiss},
                             ignored_answers=settings.ignored_answers)
    dialog.ticket = ticket
    return dialog


def shown_ticket(ticket, values):
    """The ticket of the stock (code and name), order type, quantity and
    price as shown; a value that is no number keeps the ticket's own."""
    def number(text, convert, default):
        try:
            return convert(text.replace(",", ""))
        except ValueError:
            return default

    return ticket._replace(code=values["code"], name=values["name"].strip(), order_type=values["order_type"].strip(),
                           qty=number(values["quantity"], int, ticket.qty),
                           price=number(values["price"], float, ticket.price))


def open_price_warning(hts, text, on_yes=None):
    """The warning "확인" about an order price: "예(&Y)" goes on with the
    order, "아니오(&N)" (or Escape) drops it."""
    return open_hts_dialog(hts, "확인", [text], [YES, NO], actions={YES: on_yes})


def open_password_prompt(hts):
    return open_hts_dialog(hts, "비밀번호확인", ["계좌 비밀번호가 저장되어 있지 않습니다. 비밀번호를 입력하십시오."],
                           ["확인", "취소"])


def open_popup_kind(hts, kind):
    """A pop-up of one of the kinds that stand in front of an order:
    "blank" (untitled, no controls), "confirm" (untitled, its first control
    the button "확인"), "untitled" (untitled, its first control a text),
    "signal" ("신호관리자") or "password" ("비밀번호확인")."""
    openers = {
        "blank": hts.popup_blank,
        "confirm": hts.popup_confirm,
        "untitled": hts.popup_untitled,
        "signal": hts.popup_signal_manager,
        "password": lambda: open_password_prompt(hts),
    }
    return openers[kind]()
