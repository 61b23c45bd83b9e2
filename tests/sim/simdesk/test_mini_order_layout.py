"""The mini-order window's tabs and the controls that the automation layer's
names give on each of them."""

import pytest

from mini_order_helpers import TITLE, control, select, titled, type_into
from simdesk.hts.core import VK_DOWN, WM_KEYDOWN

# tab -> {name: what the name must give}
CONTROL_MAP = {
    "매수": {
        "edit2": lambda m: m.account_box,
        "edit4": lambda m: m.forms["buy"].symbol,
        "edit5": lambda m: m.forms["buy"].order_type,
        "edit6": lambda m: m.forms["buy"].price,
        "edit7": lambda m: m.forms["buy"].quantity,
        "Button17": lambda m: m.forms["buy"].order_button,
        "AfxWnd11018": lambda m: m.forms["buy"].currency,
    },
    "매도": {
        "edit2": lambda m: m.account_box,
        "edit5": lambda m: m.forms["sell"].symbol,
        "edit6": lambda m: m.forms["sell"].order_type,
        "edit7": lambda m: m.forms["sell"].price,
        "edit8": lambda m: m.forms["sell"].quantity,
        "Button17": lambda m: m.forms["sell"].order_button,
    },
    "정정/취소": {
        "AfxWnd11025": lambda m: m.desk.field,
    },
}
LABELS = {
    "매수": ("AfxWnd1112", "AfxWnd1119", "AfxWnd1120", "AfxWnd1121"),
    "매도": ("AfxWnd1112", "AfxWnd1123", "AfxWnd1124", "AfxWnd1125"),
    "정정/취소": ("AfxWnd1109", "AfxWnd1118", "AfxWnd1119", "AfxWnd1120"),
}
BOXES = {"매수": ("자동(현재가)",), "매도": ("자동(잔고 100%)", "자동(현재가)"), "정정/취소": ()}
BUTTONS = {"매수": ("매수(F9)",), "매도": ("매도(F12)",), "정정/취소": ("미", "취소(F8)")}


def test_opens_through_the_menu_toolbar_on_the_buy_tab(desktop, hts, mini):
    assert mini.title == TITLE and mini.parent is hts.main
    assert titled(hts.main, TITLE) is mini
    assert mini.tab.cls == "SysTabControl32" and control(mini, "SysTabControl321") is mini.tab
    assert mini.tab.tabs == ["매수", "매도", "정정/취소"] and mini.tab.selected == 0
    assert control(mini, "AfxWnd11018").title == "(USD)"
    assert desktop.focus is mini.forms["buy"].symbol  # the HTS focuses the shown tab's first field


@pytest.mark.parametrize("tab", list(CONTROL_MAP))
def test_each_tab_gives_its_controls_to_the_names_of_the_map(mini, tab):
    select(mini, tab)
    assert mini.tab.tabs[mini.tab.selected] == tab
    for name, expected in CONTROL_MAP[tab].items():
        assert control(mini, name) is expected(mini), name
    assert "".join(control(mini, name).title for name in LABELS[tab]) == "가격수량종류종목"
    for title in BOXES[tab] + BUTTONS[tab]:
        assert titled(mini, title).cls == "Button"


def test_the_same_names_give_other_controls_on_other_tabs(mini):
    seen = {}
    for tab in CONTROL_MAP:
        select(mini, tab)
        names = LABELS[tab] + (("edit5", "edit7", "Button17") if tab != "정정/취소" else ())
        seen[tab] = {name: control(mini, name) for name in names}
    buy, sell, cancel = seen["매수"], seen["매도"], seen["정정/취소"]
    assert buy["edit5"] is mini.forms["buy"].order_type and sell["edit5"] is mini.forms["sell"].symbol
    assert buy["edit7"] is mini.forms["buy"].quantity and sell["edit7"] is mini.forms["sell"].price
    assert buy["Button17"] is not sell["Button17"]
    labels = {tab: {seen[tab][name] for name in LABELS[tab]} for tab in seen}
    assert not labels["매수"] & labels["매도"] and not labels["매수"] & labels["정정/취소"]
    assert not labels["매도"] & labels["정정/취소"]
    assert buy["AfxWnd1119"].title == "수량" and cancel["AfxWnd1119"].title == "종류"
    select(mini, "매도")
    with pytest.raises(StopIteration):
        titled(mini, "매수(F9)")


def test_a_currency_other_than_dollars_moves_the_buy_symbol_field_to_edit3(desktop, mini_order_settings, open_mini):
    mini_order_settings.initial_currency = "(HKD)"
    mini = open_mini()
    symbol = mini.forms["buy"].symbol
    assert control(mini, "AfxWnd11018").title == "(HKD)"
    assert control(mini, "edit3") is symbol and control(mini, "edit4") is mini.forms["buy"].order_type
    symbol.on_set_text("QQQ")
    type_into(desktop, control(mini, "edit3"), "ENTER")
    assert control(mini, "AfxWnd11018").title == "(USD)"
    assert control(mini, "edit4") is symbol and control(mini, "edit7") is mini.forms["buy"].quantity
    select(mini, "매도")
    assert control(mini, "edit5") is mini.forms["sell"].symbol


def test_taking_a_symbol_of_another_market_changes_the_buy_currency(desktop, mini):
    symbol = mini.forms["buy"].symbol
    symbol.on_set_text("00700")
    type_into(desktop, symbol, "ENTER")
    assert control(mini, "AfxWnd11018").title == "(HKD)" and control(mini, "edit3") is symbol


def test_one_account_box_serves_every_tab(hts, mini):
    assert mini.account_box.title == "5512-**0001"
    mini.account_box.on_message(WM_KEYDOWN, VK_DOWN, 0)
    for tab in CONTROL_MAP:
        select(mini, tab)
        assert control(mini, "edit2") is mini.account_box and mini.account_box.title == "5512-**0002"
    assert hts.selected_account == 1


def test_a_refused_tab_leaves_the_selection_as_it_was(mini_order_settings, mini):
    mini_order_settings.refused_tabs = {"매도"}
    select(mini, "매도")
    assert mini.tab.selected == 0 and control(mini, "Button17").title == "매수(F9)"
    select(mini, "정정/취소")
    assert mini.tab.selected == 2


@pytest.mark.parametrize("tab, title, key", [
    ("매수", "자동(현재가)", "buy_auto_price"),
    ("매도", "자동(잔고 100%)", "sell_auto_all"),
    ("매도", "자동(현재가)", "sell_auto_price"),
])
def test_automatic_boxes_start_ticked_by_a_switch_and_untick(mini_order_settings, open_mini, tab, title, key):
    mini_order_settings.auto_boxes_ticked = True
    mini = open_mini()
    select(mini, tab)
    box = titled(mini, title)
    assert box is getattr(mini.forms["buy" if tab == "매수" else "sell"], key)
    assert box.check_state == 1
    box.on_check(0)
    assert box.check_state == 0


@pytest.mark.parametrize("state", [1, 2])
def test_a_stuck_box_keeps_its_state(mini_order_settings, open_mini, state):
    mini_order_settings.stuck_boxes = {"sell_auto_all": state}
    mini = open_mini()
    select(mini, "매도")
    box = titled(mini, "자동(잔고 100%)")
    box.on_check(0)
    assert box.check_state == state
    assert titled(mini, "자동(현재가)").check_state == 0


def test_switches_change_labels_button_texts_and_the_unfilled_button(mini_order_settings, open_mini):
    mini_order_settings.labels["buy"] = ["가격", "종류", "수량", "종목"]
    mini_order_settings.labels["cancel"] = ["가격", "수량 ", "종류", "종목"]
    mini_order_settings.order_button_texts["sell"] = "매수(F9)"
    mini_order_settings.has_unfilled_button = False
    mini = open_mini()
    assert "".join(control(mini, name).title for name in LABELS["매수"]) == "가격종류수량종목"
    select(mini, "매도")
    assert control(mini, "Button17").title == "매수(F9)"
    assert "".join(control(mini, name).title for name in LABELS["매도"]) == "가격수량종류종목"
    select(mini, "정정/취소")
    assert "".join(control(mini, name).title for name in LABELS["정정/취소"]) == "가격수량 종류종목"
    with pytest.raises(StopIteration):
        titled(mini, "미")
    assert titled(mini, "취소(F8)")


def test_the_window_can_open_on_another_tab(mini_order_settings, open_mini):
    mini_order_settings.initial_tab = "정정/취소"
    mini = open_mini()
    assert mini.tab.selected == 2 and control(mini, "AfxWnd11025").title == "0"
