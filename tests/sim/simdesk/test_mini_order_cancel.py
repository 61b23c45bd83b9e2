"""The "정정/취소" tab: loading an open order from the list "실시간미체결",
the cancel confirmation, the notices, and the switches around them."""

import pytest

from mini_order_helpers import control, front, press, select, shown_texts, titled, top, type_into
from simdesk.hts.core import VK_DOWN, WM_KEYDOWN

LIST = "실시간미체결"
CANCEL = "해외주식 취소 주문확인"


def book(hts, account="55120001", code="QQQ"):
    return hts.book.book("buy", account, code, "인베스코 QQQ 트러스트", "LOC", 10, 45.5)


@pytest.fixture
def cancel_tab(mini):
    select(mini, "정정/취소")
    return mini


def field(mini):
    return control(mini, "AfxWnd11025")


def load(desktop, mini):
    """"미" focused and clicked, then a mouse click into the list."""
    press(desktop, mini, "미")
    order_list = top(mini.hts, LIST)
    desktop.set_focus(order_list)
    order_list.on_click_input()
    return order_list


def press_f8(mini):
    titled(mini, "취소(F8)").on_click()
    return top(mini.hts, CANCEL)


def listed(order_list):
    """The order numbers of the list's rows."""
    return [row.title.split()[0] for row in order_list.grid.children]


def open_numbers(hts):
    return [order.number for order in hts.book.open_orders()]


def test_each_load_and_confirm_cancels_the_accounts_first_open_order(desktop, hts, cancel_tab):
    mini = cancel_tab
    first, other_account, second = book(hts), book(hts, account="55120002"), book(hts)
    press(desktop, mini, "미")
    order_list = front(hts)
    assert order_list.title == LIST and order_list.process is hts.process and order_list.parent is None
    assert listed(order_list) == [first.number, second.number]

    for number in (first.number, second.number):
        load(desktop, mini)
        assert field(mini).title == number and top(hts, LIST) is None
        dialog = press_f8(mini)
        assert front(hts) is dialog and number in shown_texts(dialog)
        assert shown_texts(dialog)[0] == "아래 주문을 취소하시겠습니까?" and shown_texts(dialog)[-2:] == ["확인", "취소"]
        press(desktop, dialog, "확인")
        assert not dialog.alive and field(mini).title == "0"
    assert open_numbers(hts) == [other_account.number]

    load(desktop, mini)
    assert field(mini).title == "0"
    mini.account_box.on_message(WM_KEYDOWN, VK_DOWN, 0)
    load(desktop, mini)
    assert field(mini).title == other_account.number


def test_an_order_booked_through_the_order_path_can_be_cancelled(desktop, hts, mini):
    mini.fill("sell", "SOXL", "AFTER지정", 120, 28.45)
    select(mini, "매도")
    control(mini, "Button17").on_click()
    press(desktop, top(hts, "해외주식 매도 주문확인"), "매도확인")
    select(mini, "정정/취소")
    load(desktop, mini)
    press(desktop, press_f8(mini), "확인")
    assert [(o.side, o.code, o.qty, o.status) for o in hts.book.orders] == [("sell", "SOXL", 120, "cancelled")]


@pytest.mark.parametrize("answer", ["취소", "ESCAPE"])
def test_dismissing_the_cancel_confirmation_cancels_nothing(desktop, hts, cancel_tab, answer):
    order = book(hts)
    load(desktop, cancel_tab)
    dialog = press_f8(cancel_tab)
    if answer == "ESCAPE":
        type_into(desktop, dialog, "ESCAPE")
    else:
        press(desktop, dialog, answer)
    assert not dialog.alive and order.status == "open" and field(cancel_tab).title == order.number


def test_typing_zero_unloads_and_f8_without_an_order_brings_a_notice(desktop, hts, cancel_tab):
    book(hts)
    load(desktop, cancel_tab)
    type_into(desktop, field(cancel_tab), "0")
    assert field(cancel_tab).title == "0"
    assert press_f8(cancel_tab) is None
    notice = front(hts)
    assert notice.title == "안내" and shown_texts(notice) == ["취소할 주문을 선택하십시오.", "확인"]


def test_an_order_that_is_no_longer_open_is_not_cancelled_twice(desktop, hts, cancel_tab):
    order = book(hts)
    load(desktop, cancel_tab)
    dialog = press_f8(cancel_tab)
    hts.book.cancel(order.number)
    press(desktop, dialog, "확인")
    notice = front(hts)
    assert notice.title == "주문번호확인" and shown_texts(notice)[1:] == ["확인"]
    assert field(cancel_tab).title == "0" and [o.status for o in hts.book.orders] == ["cancelled"]


def test_the_list_opens_late_or_never_and_only_once(desktop, hts, mini_order_settings, cancel_tab):
    mini_order_settings.list_delay = 0.3
    press(desktop, cancel_tab, "미")
    assert top(hts, LIST) is None
    desktop.clock.advance(0.3)
    order_list = top(hts, LIST)
    assert front(hts) is order_list
    desktop.set_focus(cancel_tab)
    press(desktop, cancel_tab, "미")
    desktop.clock.advance(0.3)
    assert front(hts) is order_list and [w.title for w in hts.process.windows()].count(LIST) == 1

    order_list.destroy()
    mini_order_settings.list_delay = None
    press(desktop, cancel_tab, "미")
    desktop.clock.advance(100)
    assert top(hts, LIST) is None


def test_clicks_into_the_list_that_fail(desktop, hts, mini_order_settings, cancel_tab):
    mini_order_settings.failing_list_clicks = 2
    order = book(hts)
    press(desktop, cancel_tab, "미")
    order_list = top(hts, LIST)
    left, grid_top = order_list.grid.rect[:2]
    for _ in range(2):
        with pytest.raises(RuntimeError):
            desktop.click_at(left + 50, grid_top + 5)
        assert field(cancel_tab).title == "0" and order_list.alive
    desktop.click_at(left + 50, grid_top + 5)
    assert field(cancel_tab).title == order.number


def test_a_list_that_stays_open_shows_the_orders_still_open(desktop, hts, mini_order_settings, cancel_tab):
    mini_order_settings.list_closes_on_load = False
    first, second = book(hts), book(hts)
    order_list = load(desktop, cancel_tab)
    press(desktop, press_f8(cancel_tab), "확인")
    order_list.on_click_input()
    assert order_list.alive and field(cancel_tab).title == second.number
    assert listed(order_list) == [second.number]


def test_the_number_field_reads_empty_while_the_load_settles(desktop, hts, mini_order_settings, cancel_tab):
    mini_order_settings.load_settle = 0.5
    order = book(hts)
    load(desktop, cancel_tab)
    assert field(cancel_tab).title == ""
    desktop.clock.advance(0.5)
    assert field(cancel_tab).title == order.number

    load(desktop, cancel_tab)
    type_into(desktop, field(cancel_tab), "0")
    desktop.clock.advance(1)
    assert field(cancel_tab).title == "0"


@pytest.mark.parametrize("ignored", [1, 2])
def test_a_cancel_confirmation_that_ignores_clicks(desktop, hts, mini_order_settings, cancel_tab, ignored):
    mini_order_settings.ignored_cancel_answers = ignored
    order = book(hts)
    load(desktop, cancel_tab)
    dialog = press_f8(cancel_tab)
    for _ in range(ignored):
        press(desktop, dialog, "확인")
        assert dialog.alive and order.status == "open"
    press(desktop, dialog, "확인")
    assert not dialog.alive and order.status == "cancelled"


def test_the_cancel_confirmation_comes_late_or_never(desktop, hts, mini_order_settings, cancel_tab):
    mini_order_settings.cancel_dialog_delay = 0.3
    first, second = book(hts), book(hts)
    load(desktop, cancel_tab)
    assert press_f8(cancel_tab) is None
    type_into(desktop, field(cancel_tab), "0")  # the next pass unloads; the pending confirmation still comes
    desktop.clock.advance(0.3)
    dialog = front(hts)
    assert dialog.title == CANCEL and first.number in shown_texts(dialog)
    press(desktop, dialog, "확인")
    assert open_numbers(hts) == [second.number]

    mini_order_settings.cancel_dialog_delay = None
    load(desktop, cancel_tab)
    press_f8(cancel_tab)
    desktop.clock.advance(100)
    assert top(hts, CANCEL) is None


@pytest.mark.parametrize("title", ["안내", "주문번호확인"])
def test_notices_after_a_load_and_after_a_cancellation(desktop, hts, mini_order_settings, cancel_tab, title):
    mini_order_settings.notices_after_load = [(title, "미체결 주문을 조회했습니다.")]
    mini_order_settings.notices_after_cancel = [(title, "취소주문이 접수되었습니다.")]
    book(hts), book(hts)

    def answer_notice(text):
        notice = front(hts)
        assert notice.title == title and shown_texts(notice) == [text, "확인"]
        press(desktop, notice, "확인")
        assert not notice.alive

    load(desktop, cancel_tab)
    answer_notice("미체결 주문을 조회했습니다.")
    load(desktop, cancel_tab)  # one notice per entry of the switch
    assert front(hts) is hts.main
    press(desktop, press_f8(cancel_tab), "확인")
    answer_notice("취소주문이 접수되었습니다.")
