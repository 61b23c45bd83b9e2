"""The order button, the confirmation dialogs built from the form, booking,
and the switches around them."""

import pytest

from mini_order_helpers import enter_order, front, press, shown_texts, titled, top, type_into
from simdesk.hts.core import VK_DOWN, WM_KEYDOWN

ORDERS = {
    "buy": ("QQQ", "LOC", 1000, 45.5, "인베스코 QQQ 트러스트"),
    "sell": ("SOXL", "AFTER지정", 120, 28.45, "디렉시온 반도체 3배"),
}
TITLES = {"buy": "해외주식 매수 주문확인", "sell": "해외주식 매도 주문확인"}
CONFIRMS = {"buy": "매수확인", "sell": "매도확인"}
# value -> position counted from the end of the dialog's controls
POSITIONS = {
    "buy": {"name": -12, "order_type": -15, "quantity": -14, "price": -9},
    "sell": {"name": -14, "order_type": -12, "quantity": -10, "price": -11},
}
SHOWN = {
    "buy": {"name": "인베스코 QQQ 트러스트", "order_type": "LOC", "quantity": "1,000", "price": "45.50"},
    "sell": {"name": "디렉시온 반도체 3배", "order_type": "AFTER지정", "quantity": "120", "price": "28.45"},
}


def order(desktop, mini, side, **changes):
    """Fills in the side's form with its order (as changed) and presses the
    order button; returns the dialog in front, if the confirmation came."""
    code, order_type, qty, price, _ = ORDERS[side]
    values = dict(dict(code=code, order_type=order_type, qty=qty, price=price), **changes)
    fields = enter_order(desktop, mini, side, **values)
    fields["order_button"].on_click()
    return top(mini.hts, TITLES[side])


def read(dialog, side):
    texts = shown_texts(dialog)
    return {value: texts[position] for value, position in POSITIONS[side].items()}


def booked(hts):
    return [(o.side, o.account, o.code, o.name, o.order_type, o.qty, o.price, o.status) for o in hts.book.orders]


def as_booked(side, account="55120001"):
    code, order_type, qty, price, name = ORDERS[side]
    return [(side, account, code, name, order_type, qty, price, "open")]


@pytest.mark.parametrize("side", ["buy", "sell"])
def test_the_confirmation_shows_the_order_at_its_positions(desktop, hts, mini, side):
    dialog = order(desktop, mini, side)
    assert front(hts) is dialog and dialog.process is hts.process and dialog.cls == "#32770"
    assert dialog.parent is None and desktop.focus is dialog
    assert read(dialog, side) == SHOWN[side]
    texts = shown_texts(dialog)
    assert texts[-2:] == [CONFIRMS[side], "취소"]
    for value, position in POSITIONS[side].items():  # a neighbour read by mistake never passes for the value
        assert SHOWN[side][value] not in (texts[position - 1], texts[position + 1])
    assert dialog.ticket.side == side and booked(hts) == []


@pytest.mark.parametrize("side", ["buy", "sell"])
@pytest.mark.parametrize("answer, books", [
    ("click confirm", True), ("click 취소", False), ("enter confirm", True), ("enter 취소", False),
    ("escape", False), ("close", False),
])
def test_only_the_confirm_button_books_the_order(desktop, hts, mini, side, answer, books):
    dialog = order(desktop, mini, side)
    how, _, button = answer.partition(" ")
    title = CONFIRMS[side] if button == "confirm" else button
    if how == "click":
        press(desktop, dialog, title)
    elif how == "enter":
        type_into(desktop, titled(dialog, title), "ENTER")
    elif how == "escape":
        type_into(desktop, dialog, "ESCAPE")
    else:
        dialog.on_close()
    assert not dialog.alive and top(hts, TITLES[side]) is None
    assert booked(hts) == (as_booked(side) if books else [])


def test_the_order_names_the_account_shown_in_the_box(desktop, hts, mini):
    mini.account_box.on_message(WM_KEYDOWN, VK_DOWN, 0)
    press(desktop, order(desktop, mini, "sell"), "매도확인")
    assert booked(hts) == as_booked("sell", account="55120002")


def test_the_dialog_shows_what_the_hts_took_not_what_was_written(desktop, hts, mini):
    fields = enter_order(desktop, mini, "buy", "QQQ", "LOC", 10, 45.5)
    fields["symbol"].on_set_text("SPY")  # no Enter
    fields["order_type"].on_set_text("MOC")  # not chosen from the list
    fields["order_button"].on_click()
    dialog = top(hts, TITLES["buy"])
    assert read(dialog, "buy") == {"name": "인베스코 QQQ 트러스트", "order_type": "LOC", "quantity": "10",
                                   "price": "45.50"}
    press(desktop, dialog, "매수확인")
    assert [(o.code, o.order_type) for o in hts.book.orders] == [("QQQ", "LOC")]


@pytest.mark.parametrize("qty, price, quantity_shown, price_shown", [
    ("10.0", "12", "10", "12.00"), ("1,000.0", "1234.5", "1,000", "1,234.50"), ("7", "0.5", "7", "0.50"),
])
def test_the_dialog_shows_the_whole_quantity_and_the_price_to_two_decimals(desktop, mini, qty, price,
                                                                           quantity_shown, price_shown):
    values = read(order(desktop, mini, "buy", qty=qty, price=price), "buy")
    assert (values["quantity"], values["price"]) == (quantity_shown, price_shown)


@pytest.mark.parametrize("changes, notice", [
    (dict(code="NOPE"), "종목코드를 확인하십시오."),
    (dict(qty=0), "주문수량을 확인하십시오."),
    (dict(qty="abc"), "주문수량을 확인하십시오."),
    (dict(qty="0.5"), "주문수량을 확인하십시오."),
    (dict(qty="nan"), "주문수량을 확인하십시오."),
    (dict(price="inf"), "주문가격을 확인하십시오."),
    (dict(price=""), "주문가격을 확인하십시오."),
    (dict(price=0), "주문가격을 확인하십시오."),
])
def test_a_form_that_cannot_be_sent_brings_a_notice(desktop, hts, mini, changes, notice):
    assert order(desktop, mini, "buy", **changes) is None
    window = front(hts)
    assert window.title == "안내" and shown_texts(window) == [notice, "확인"]
    press(desktop, window, "확인")
    assert front(hts) is hts.main and booked(hts) == []


def test_the_confirmation_comes_late_or_never(desktop, hts, mini_order_settings, mini):
    mini_order_settings.dialog_delay = 2.0
    assert order(desktop, mini, "buy") is None
    desktop.clock.advance(1.9)
    assert top(hts, TITLES["buy"]) is None
    desktop.clock.advance(0.1)
    assert front(hts).title == TITLES["buy"]

    mini_order_settings.dialog_delay = None
    assert order(desktop, mini, "sell") is None
    desktop.clock.advance(100)
    assert top(hts, TITLES["sell"]) is None


@pytest.mark.parametrize("ignored", [1, 2, 3])
def test_answers_that_do_not_take_leave_the_dialog_open(desktop, hts, mini_order_settings, mini, ignored):
    mini_order_settings.ignored_answers = ignored
    dialog = order(desktop, mini, "buy")
    for _ in range(ignored):
        press(desktop, dialog, "매수확인")
        assert dialog.alive and front(hts) is dialog and booked(hts) == []
    press(desktop, dialog, "매수확인")
    assert not dialog.alive and booked(hts) == as_booked("buy")
    assert dialog.answers == ["매수확인"] * (ignored + 1)


@pytest.mark.parametrize("role, text", [
    ("quantity", "999"), ("price", "45.6"), ("symbol", "QQQQ"), ("order_type", "MOC"), ("account", "5512-**0002"),
])
def test_a_field_rewritten_as_the_dialog_comes(desktop, hts, mini_order_settings, mini, role, text):
    mini_order_settings.rewrite_on_dialog = {role: text}
    dialog = order(desktop, mini, "buy")
    assert mini.forms["buy"].field(role).title == text
    assert read(dialog, "buy") == SHOWN["buy"]
    press(desktop, dialog, "매수확인")
    assert booked(hts) == as_booked("buy")


@pytest.mark.parametrize("side", ["buy", "sell"])
@pytest.mark.parametrize("switch, value, shown", [
    ("name_padding", "  ", {"name": "  {}  "}),
    ("dialog_overrides", {"quantity": "1,001"}, {"quantity": "1,001"}),
    ("dialog_overrides", {"price": "45.60"}, {"price": "45.60"}),
    ("dialog_overrides", {"order_type": "MOC"}, {"order_type": "MOC"}),
    ("dialog_overrides", {"name": "다른 종목"}, {"name": "다른 종목"}),
])
def test_a_dialog_that_shows_other_values_than_the_form(desktop, hts, mini_order_settings, mini, side, switch, value, shown):
    setattr(mini_order_settings, switch, value)
    dialog = order(desktop, mini, side)
    expected = dict(SHOWN[side], **{key: text.format(SHOWN[side][key]) for key, text in shown.items()})
    assert read(dialog, side) == expected
    press(desktop, dialog, CONFIRMS[side])
    assert booked(hts) == as_booked(side)  # the HTS sends the form, whatever it showed


@pytest.mark.parametrize("side, first_word", [("buy", "매수가격이"), ("sell", "매도가격이")])
def test_a_price_warning_before_the_dialog(desktop, hts, mini_order_settings, mini, side, first_word):
    mini_order_settings.price_warning = "before"
    assert order(desktop, mini, side) is None
    warning = front(hts)
    texts = shown_texts(warning)
    assert warning.title == "확인" and texts[0].split(" ")[0] == first_word and texts[1:] == ["예(&Y)", "아니오(&N)"]
    press(desktop, warning, "예(&Y)")
    assert front(hts).title == TITLES[side]

    type_into(desktop, front(hts), "ESCAPE")
    order(desktop, mini, side)
    press(desktop, front(hts), "아니오(&N)")
    assert front(hts) is hts.main and booked(hts) == []


@pytest.mark.parametrize("answer, books", [("예(&Y)", True), ("아니오(&N)", False)])
def test_a_price_warning_after_the_confirm(desktop, hts, mini_order_settings, mini, answer, books):
    mini_order_settings.price_warning = "after"
    press(desktop, order(desktop, mini, "sell"), "매도확인")
    warning = front(hts)
    assert warning.title == "확인" and shown_texts(warning)[0].startswith("매도가격이 ")
    assert booked(hts) == []
    press(desktop, warning, answer)
    assert booked(hts) == (as_booked("sell") if books else [])

    press(desktop, order(desktop, mini, "sell"), "취소")
    assert front(hts) is hts.main


@pytest.mark.parametrize("kind, title, first_text", [
    ("blank", "", None),
    ("confirm", "", "확인"),
    ("untitled", "", "서버로부터 공지사항이 도착했습니다."),
    ("signal", "신호관리자", ""),
    ("password", "비밀번호확인", "계좌 비밀번호가 저장되어 있지 않습니다. 비밀번호를 입력하십시오."),
])
def test_pop_ups_in_front_of_the_dialog_and_after_the_answer(desktop, hts, mini_order_settings, mini, kind, title, first_text):
    mini_order_settings.popups_on_dialog = [kind]
    dialog = order(desktop, mini, "buy")
    popup, behind = [w for w in hts.process.windows() if w.is_shown()][:2]
    assert behind is dialog and popup.title == title
    assert (shown_texts(popup) or [None])[0] == first_text
    popup.destroy()

    mini_order_settings.popups_after_answer = [kind]
    press(desktop, dialog, "취소")
    assert not dialog.alive and front(hts).title == title
    front(hts).destroy()
    press(desktop, order(desktop, mini, "buy"), "매수확인")
    assert front(hts).title == title and len(hts.book.orders) == 1
