"""fin: the real-time unfilled-order screen 2152, set to the US market with
its two boxes ticked and left open for the user."""

import pytest

UNFILLED_TITLE = "[2152] 계좌정보(T) - 해외주식 실시간미체결"


def selector_keys(desktop, hts):
    """The keys typed into the market selector, in order."""
    market = hts.screen("2152").market
    return [key for handle, key in desktop.journal.of("key") if handle == market.handle]


def market_clicks(desktop, hts):
    """The clicks other than those that tick the two boxes."""
    boxes = {window.handle for window in hts.screen("2152").descendants() if window.title in ("전종목", "실시간")}
    return [click for click in desktop.journal.of("click") if click[0] not in boxes]


@pytest.mark.parametrize(
    "markets, initial, ups, ends_on",
    [
        (["전체", "미국", "홍콩", "중국", "일본", "베트남"], "전체", 4, "미국"),
        (["전체", "미국", "홍콩", "중국", "일본"], "일본", 3, "미국"),  # the third Up reaches it
        (["미국", "전체"], "전체", 1, "미국"),
        # not within nine Ups: the call goes on and leaves the selector there
        (["미국"] + ["시장%d" % n for n in range(10)], "시장0", 9, "시장0"),
        (["전체", "홍콩", "중국"], "전체", 9, "전체"),
    ],
)
def test_market_selector_is_walked_up_from_the_end(tavro, desktop, hts, unfilled_settings, markets, initial, ups, ends_on):
    unfilled_settings.markets = markets
    unfilled_settings.initial_market = initial
    assert tavro.fin() is None
    market = hts.screen("2152").market
    assert market_clicks(desktop, hts) == [(market.handle,)]
    assert selector_keys(desktop, hts) == ["END", "ENTER"] + ["UP"] * ups
    assert market.title == ends_on


def test_market_already_us_is_left_alone(tavro, desktop, hts, unfilled_settings):
    unfilled_settings.initial_market = "미국"
    assert tavro.fin() is None
    assert market_clicks(desktop, hts) == []
    assert selector_keys(desktop, hts) == []


@pytest.mark.parametrize(
    "all_stocks, realtime, ticked",
    [
        (0, 0, ["전종목", "실시간"]),
        (2, 1, ["전종목"]),  # the indeterminate state counts as not ticked
        (1, 2, ["실시간"]),
        (1, 1, []),
    ],
)
def test_boxes_end_ticked(tavro, desktop, hts, unfilled_settings, all_stocks, realtime, ticked):
    unfilled_settings.all_stocks_state = all_stocks
    unfilled_settings.realtime_state = realtime
    tavro.fin()
    screen = hts.screen("2152")
    titles = {window.handle: window.title for window in screen.descendants()}
    # Button8 ("실시간") is looked at before Button5 ("전종목")
    order = [title for title in ("실시간", "전종목") if title in ticked]
    assert [(titles[handle], state) for handle, state in desktop.journal.of("check")] == [(t, 1) for t in order]
    boxes = {window.title: window.check_state for window in screen.descendants() if window.title in ("전종목", "실시간")}
    assert boxes == {"전종목": 1, "실시간": 1}


@pytest.mark.parametrize("sees_set_check", [True, False])
def test_the_hts_itself_goes_by_the_ticked_boxes(tavro, hts, sees_set_check):
    # An HTS that goes only by the clicks it saw still ends with both boxes on.
    hts.sees_set_check = sees_set_check
    tavro.fin()
    boxes = {window.title: window.state for window in hts.screen("2152").descendants()
             if window.title in ("전종목", "실시간")}
    assert boxes == {"전종목": 1, "실시간": 1}


def test_a_box_that_stays_unticked_is_no_failure(tavro, desktop, hts, unfilled_settings):
    unfilled_settings.stuck_boxes = {"실시간"}
    assert tavro.fin() is None


def test_escapes_first_then_the_screen_stays_open_and_focused(tavro, desktop, hts, log_lines):
    other = desktop.open_window("Notepad", "메모장", process=desktop.process("notepad.exe"))
    desktop.focus = other
    assert tavro.fin() is None
    keys = desktop.journal.of("key")
    assert keys[:3] == [(other.handle, "ESCAPE")] * 3
    screen = hts.screen("2152")
    assert screen is not None and screen.title == UNFILLED_TITLE
    assert desktop.focus is screen or desktop.focus in list(screen.descendants())
    assert log_lines == ["----------"]
    assert desktop.clock.sleeps == []
    assert desktop.journal.of("outline") == []


def test_screen_that_never_opens(tavro, desktop, hts, log_lines):
    hts.never_open("2152")
    with pytest.raises(Exception) as raised:
        tavro.fin()
    assert type(raised.value) is Exception and str(raised.value) == "미니주문 실행 지연"
    assert hts.typings["2152"] == 4
    assert log_lines == ["----------", "미니주문 실행 지연"]


def test_without_a_running_hts_nothing_is_typed(tavro, desktop, log_lines):
    with pytest.raises(Exception) as raised:
        tavro.fin()
    assert type(raised.value) is not Exception
    assert desktop.journal.of("key") == [] and log_lines == []
