"""Screen 2152 of the simulated HTS: the market selector, the check boxes
and the open orders it lists."""

import pytest


@pytest.fixture
def unfilled(hts):
    return hts.open_screen("2152")


def test_controls_answer_to_their_class_positions(unfilled, nth_shown):
    assert nth_shown(unfilled, "Edit", 1) is unfilled.market
    assert unfilled.market.title == "전체"
    assert nth_shown(unfilled, "Edit", 2) is unfilled.account_box
    realtime, all_stocks = nth_shown(unfilled, "Button", 8), nth_shown(unfilled, "Button", 5)
    assert (realtime.title, realtime.check_state) == ("실시간", 0)
    assert (all_stocks.title, all_stocks.check_state) == ("전종목", 0)
    # the neighbours of both boxes are ticked, so a box taken one off stands out
    assert [nth_shown(unfilled, "Button", n).check_state for n in (6, 7)] == [1, 1]


def test_end_enter_then_up_walks_the_market_list(desktop, unfilled):
    market = unfilled.market
    desktop.set_focus(market)
    market.on_click()
    assert market.dropped
    desktop.press("END")
    desktop.press("ENTER")
    assert (market.title, market.dropped) == ("베트남", False)
    seen = []
    for _ in range(6):
        desktop.press("UP")
        seen.append(market.title)
    assert seen == ["일본", "중국", "홍콩", "미국", "전체", "전체"]


def test_market_list_and_start_are_switchable(desktop, hts, unfilled_settings):
    unfilled_settings.markets = ["전체", "미국"] + ["시장%d" % n for n in range(10)]
    unfilled_settings.initial_market = "시장3"
    market = hts.open_screen("2152").market
    assert market.title == "시장3"
    desktop.set_focus(market)
    desktop.press("END")
    for _ in range(9):
        desktop.press("UP")
    assert market.title == "시장0"  # nine steps from the end fall short of "미국"


def test_escape_closes_a_dropped_list_before_the_screen(desktop, hts, unfilled):
    desktop.set_focus(unfilled.market)
    unfilled.market.on_click()
    desktop.press("ESCAPE")
    assert unfilled.alive and not unfilled.market.dropped
    desktop.press("ESCAPE")
    assert not unfilled.alive and hts.screens == []


def test_typed_text_does_not_change_the_market(unfilled):
    unfilled.market.on_set_text("미국")
    assert unfilled.market.title == "전체"


@pytest.mark.parametrize("start, stuck, after_check", [(0, False, 1), (1, False, 1), (2, False, 1), (0, True, 0)])
def test_boxes_take_a_tick_unless_stuck(hts, unfilled_settings, nth_shown, start, stuck, after_check):
    unfilled_settings.all_stocks_state = unfilled_settings.realtime_state = start
    if stuck:
        unfilled_settings.stuck_boxes = {"실시간"}
    unfilled = hts.open_screen("2152")
    realtime, all_stocks = nth_shown(unfilled, "Button", 8), nth_shown(unfilled, "Button", 5)
    assert (realtime.check_state, all_stocks.check_state) == (start, start)
    realtime.on_check(1)
    all_stocks.on_check(1)
    assert (realtime.check_state, all_stocks.check_state) == (after_check, 1)


@pytest.mark.parametrize("market, listed", [("전체", True), ("미국", True), ("홍콩", False)])
def test_grid_lists_the_open_orders_of_the_book(hts, unfilled_settings, market, listed):
    kept = hts.book.book("buy", "55120001", "QQQ", "인베스코 QQQ 트러스트", "LOC", 3, 430.0)
    cancelled = hts.book.book("sell", "55120001", "SOXL", "디렉시온 반도체 3배", "AFTER지정", 5, 31.5)
    hts.book.cancel(cancelled.number)
    unfilled_settings.initial_market = market
    assert hts.open_screen("2152").grid.orders() == ([kept] if listed else [])
