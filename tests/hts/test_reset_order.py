"""`reset_order` cancels the open orders one per pass through the "정정/취소"
tab of the mini-order window, loading each through the list "실시간미체결";
it ends after ten passes or once passes keep finding no order to cancel."""

from decimal import Decimal

import pytest

from simdesk.hts.screens.open_orders import CANCEL_TITLE
from simdesk.hts.screens.order_dialogs import open_hts_dialog, open_password_prompt

BEFORE_CANCEL = "오류대응: 주문을 취소하기 전에 다음의 팝업 감지됨 "
AFTER_CANCEL = "오류대응: 주문 취소 후 다음의 팝업 감지됨 "
NEVER_OPENED = "UI FAIL: Reset Order UI Fail: Reset Order"


@pytest.fixture
def mini(hts):
    """The mini-order window as `account` leaves it: open, on its buy tab."""
    return hts.open_screen("2102")


def book_open_orders(hts, count):
    """`count` open orders of the account that the mini-order window shows."""
    account = hts.accounts[hts.selected_account]
    return [hts.book.book("buy", account, "TQQQ", "프로셰어즈 울트라프로 QQQ", "LOC", 3, 55.5 + n)
            for n in range(count)]


def stale_cancel_confirmation(hts):
    """A cancel confirmation left from before; its "확인" cancels the first
    open order."""

    def cancel_first():
        hts.book.cancel(hts.book.open_orders()[0].number)

    return open_hts_dialog(hts, CANCEL_TITLE, ["아래 주문을 취소하시겠습니까?"], ["확인", "취소"], escape="취소",
                           actions={"확인": cancel_first})


@pytest.fixture
def during_first_load(desktop, mini_order_settings, mini):
    """Runs `opener` while the first pass waits for the list "실시간미체결",
    0.1 s after the first press of "미" (the call has focused the mini-order
    window by then, which brings the HTS main window in front of any pop-up
    opened earlier). Returns a list that then holds what `opener` returned."""

    def schedule(opener):
        mini_order_settings.list_delay = 0.2
        opened = []
        press_unfilled = mini.desk.press_unfilled

        def first_press():
            mini.desk.press_unfilled = press_unfilled
            desktop.clock.later(0.1, lambda: opened.append(opener()))
            press_unfilled()

        mini.desk.press_unfilled = first_press
        return opened

    return schedule


def control(window, title):
    return next(child for child in window.descendants() if child.title == title)


class Tally:
    """What one call did to the HTS, read from the journal and the book."""

    def __init__(self, desktop, hts, mini):
        clicks = [handle for (handle,) in desktop.journal.of("click")]
        self.loads = desktop.journal.of("key").count((mini.desk.field.handle, "0"))
        self.unfilled_presses = clicks.count(control(mini, "미").handle) if mini.settings.has_unfilled_button else 0
        self.cancel_presses = clicks.count(control(mini, "취소(F8)").handle)
        self.cancelled = sum(order.status == "cancelled" for order in hts.book.orders)
        self.left = len(hts.book.open_orders())


@pytest.fixture
def tally(desktop, hts):
    return lambda mini: Tally(desktop, hts, mini)


# Passes and their end ------------------------------------------------------------

@pytest.mark.parametrize(
    "open_orders, stop_sign, loads, cancelled",
    [
        (0, 0, 3, 0),  # the third pass without an order ends the call
        (0, 2, 1, 0),
        (0, 3, 1, 0),
        (0, -2, 5, 0),
        (0, -20, 10, 0),  # still ten passes at most
        (0, 1.5, 1, 0),  # 2.5 > 2
        (0, Decimal("0.5"), 2, 0),  # 2.5 > 2
        (0, True, 2, 0),  # True + 1 == 2
        (2, 0, 5, 2),
        (1, 3, 4, 1),  # the confirmed cancellation sets the count back to 0
        (12, 0, 10, 10),  # one order per pass, ten passes
    ],
)
def test_passes_load_cancel_and_stop(tavro, desktop, hts, mini, tally, log_lines, open_orders, stop_sign, loads,
                                     cancelled):
    book_open_orders(hts, open_orders)

    assert tavro.reset_order(stop_sign) is None

    done = tally(mini)
    assert (done.loads, done.cancelled, done.left) == (loads, cancelled, open_orders - cancelled)
    assert done.unfilled_presses == loads
    assert done.cancel_presses == cancelled
    assert [dialog.answers for dialog in mini.desk.confirmations] == [["확인"]] * cancelled
    assert log_lines == []
    assert desktop.clock.sleeps == []
    assert mini.tab.tabs[mini.tab.selected] == "정정/취소"


@pytest.mark.parametrize("call, loads", [(lambda reset: reset(), 3), (lambda reset: reset(stop_sign=2), 1)])
def test_stop_sign_defaults_to_zero_and_goes_by_name(tavro, hts, mini, tally, call, loads):
    call(tavro.reset_order)

    assert tally(mini).loads == loads


@pytest.mark.parametrize("mode", [True, False, None])
def test_cancellations_are_real_in_every_order_mode(tavro, hts, mini, monkeypatch, mode):
    if mode is None:
        monkeypatch.delattr(tavro, "lock", raising=False)
    else:
        monkeypatch.setattr(tavro, "lock", mode, raising=False)
    book_open_orders(hts, 2)

    tavro.reset_order()

    assert hts.book.open_orders() == []


@pytest.mark.parametrize("stop_sign", ["0", None, [0]])
def test_a_stop_sign_that_cannot_count_fails_as_python_does(tavro, hts, mini, tally, stop_sign):
    with pytest.raises(TypeError):
        tavro.reset_order(stop_sign)

    assert tally(mini).loads == 1


def test_a_confirmed_cancellation_replaces_a_stop_sign_that_cannot_count(tavro, hts, mini, tally):
    book_open_orders(hts, 1)

    tavro.reset_order("x")

    done = tally(mini)
    assert (done.loads, done.cancelled) == (4, 1)


# The cancellation step ---------------------------------------------------------------

def test_a_cancel_confirmation_in_front_at_the_start_of_a_pass_is_dismissed(tavro, hts, mini, tally, log_lines,
                                                                          during_first_load):
    stale = during_first_load(lambda: stale_cancel_confirmation(hts))

    tavro.reset_order()

    assert stale[0].answers == ["취소"]
    assert log_lines == ["오류대응: 취소주문창 감지되어 취소 시도"]
    # the count went on: three passes without an order
    assert tally(mini).loads == 3


def test_a_cancel_confirmation_open_before_the_cancel_button_is_confirmed(tavro, hts, mini, tally, log_lines,
                                                                         during_first_load):
    book_open_orders(hts, 1)
    stale = during_first_load(lambda: stale_cancel_confirmation(hts))

    tavro.reset_order(2)

    assert stale[0].answers == ["확인"]
    done = tally(mini)
    assert done.cancel_presses == 0
    assert done.left == 0
    # set back to 0 in the first pass, so three more passes follow
    assert done.loads == 4
    assert log_lines == []


def test_a_late_confirmation_found_before_the_cancel_button_is_confirmed(tavro, hts, mini, mini_order_settings, tally,
                                                                         log_lines):
    # The dialog comes after the first pass's wait and before the second
    # pass tests for it.
    mini_order_settings.cancel_dialog_delay = 0.3
    book_open_orders(hts, 1)

    tavro.reset_order(2)

    done = tally(mini)
    assert done.cancel_presses == 1
    assert [dialog.answers for dialog in mini.desk.confirmations] == [["확인"]]
    assert done.left == 0
    # 2 after the first pass, then back to 0: three more passes without an order
    assert done.loads == 5
    assert log_lines == []


def late_cancel_confirmation(hts, order, shown_number):
    """A cancel confirmation that the HTS opens late for `order`, showing its
    number as `shown_number`; its "확인" cancels that order."""
    texts = ["아래 주문을 취소하시겠습니까?", "주문번호", shown_number, "종목", order.code]
    return open_hts_dialog(hts, CANCEL_TITLE, texts, ["확인", "취소"], escape="취소",
                           actions={"확인": lambda: hts.book.cancel(order.number)})


@pytest.mark.parametrize("whose, shown, answers, cancel_presses, lines", [
    # for an order of another account (the one the user was cancelling
    # there): dismissed, and the loaded order cancelled through "취소(F8)"
    ("theirs", lambda number: number, ["취소"], 1, ["오류대응: 취소주문창 감지되어 취소 시도"]),
    # for the loaded order, its number written another way: confirmed
    ("mine", lambda number: "000" + number, ["확인"], 0, []),
])
def test_a_late_confirmation_open_before_the_cancel_button_is_confirmed_only_for_the_loaded_order(
        tavro, hts, mini, tally, log_lines, during_first_load, whose, shown, answers, cancel_presses, lines):
    mine = book_open_orders(hts, 1)[0]
    theirs = hts.book.book("sell", hts.accounts[1], "QQQ", "인베스코 QQQ 트러스트", "LOC", 5, 440.0)
    order = {"mine": mine, "theirs": theirs}[whose]
    late = during_first_load(lambda: late_cancel_confirmation(hts, order, shown(order.number)))

    tavro.reset_order(2)

    assert (mine.status, theirs.status) == ("cancelled", "open")
    assert late[0].answers == answers
    assert [dialog.answers for dialog in mini.desk.confirmations] == [["확인"]] * cancel_presses
    assert tally(mini).cancel_presses == cancel_presses
    assert log_lines == lines


def test_a_confirmation_of_another_order_in_front_during_the_wait_is_dismissed(tavro, desktop, hts, mini, mini_order_settings,
                                                                             tally, log_lines):
    # The loaded order's own confirmation comes late; meanwhile one for an
    # order that the field does not show comes to the front.
    mini_order_settings.cancel_dialog_delay = 0.005
    mine = book_open_orders(hts, 1)[0]
    theirs = hts.book.book("sell", hts.accounts[1], "QQQ", "인베스코 QQQ 트러스트", "LOC", 5, 440.0)
    cancel_button = control(mini, "취소(F8)")

    def press_cancel_and_open_another():
        mini.desk.press_cancel()
        mini.desk._confirm(theirs.number)

    cancel_button.press = press_cancel_and_open_another

    tavro.reset_order(2)

    assert (mine.status, theirs.status) == ("cancelled", "open")
    assert [(dialog.number, dialog.answers) for dialog in mini.desk.confirmations][:2] == [
        (theirs.number, ["취소"]), (mine.number, ["확인"])]


def test_a_confirmation_that_never_comes_is_no_failure(tavro, hts, mini, mini_order_settings, tally, log_lines):
    mini_order_settings.cancel_dialog_delay = None
    book_open_orders(hts, 1)

    tavro.reset_order()

    done = tally(mini)
    # Each pass loads the same order and presses the button again; the count
    # never rises, as the field never reads "0".
    assert (done.loads, done.cancel_presses, done.left) == (10, 10, 1)
    assert log_lines == []


@pytest.mark.parametrize(
    "ignored, lines",
    [
        (1, ["오류대응: 쥐소주문 우회실행 1차"]),
        (2, ["오류대응: 쥐소주문 우회실행 1차", "오류대응: 쥐소주문 우회실행 2차"]),
    ],
)
def test_a_confirmation_that_stays_is_confirmed_again(tavro, hts, mini, mini_order_settings, tally, log_lines, ignored, lines):
    mini_order_settings.ignored_cancel_answers = ignored
    book_open_orders(hts, 1)

    tavro.reset_order()

    assert [dialog.answers for dialog in mini.desk.confirmations] == [["확인"] * (ignored + 1)]
    assert tally(mini).left == 0
    assert log_lines == lines


def test_a_confirmation_that_takes_no_answer_is_dismissed_in_the_next_pass(tavro, hts, mini, mini_order_settings, tally,
                                                                          log_lines):
    mini_order_settings.ignored_cancel_answers = 3
    book_open_orders(hts, 1)

    tavro.reset_order()

    done = tally(mini)
    assert (done.loads, done.cancel_presses, done.left) == (10, 10, 1)
    assert mini.desk.confirmations[0].answers == ["확인", "확인", "확인", "취소"]
    assert log_lines[:4] == ["오류대응: 쥐소주문 우회실행 1차", "오류대응: 쥐소주문 우회실행 2차",
                             "오류대응: 취소주문창 감지되어 취소 시도", "오류대응: 쥐소주문 우회실행 1차"]


@pytest.mark.parametrize("settle", [0.5, 2.0])  # fills in during the pause; still empty after it
def test_an_empty_order_number_gets_one_second_and_then_counts_as_loaded(tavro, desktop, hts, mini, mini_order_settings, tally,
                                                                          settle):
    mini_order_settings.load_settle = settle
    book_open_orders(hts, 1)

    tavro.reset_order()

    assert desktop.clock.sleeps == [1]
    done = tally(mini)
    assert (done.cancel_presses, done.cancelled) == (1, 1)


# Notices -------------------------------------------------------------------------------

@pytest.mark.parametrize("title", ["안내", "주문번호확인"])
def test_a_notice_after_loading_ends_the_pass_before_the_cancel_button(tavro, hts, mini, mini_order_settings, tally, log_lines,
                                                                      title):
    mini_order_settings.notices_after_load = [(title, "미체결 조회 중입니다.")]
    book_open_orders(hts, 1)

    # A stop test in the first pass would end the call at once.
    tavro.reset_order(5)

    assert log_lines == [BEFORE_CANCEL + "미체결 조회 중입니다."]
    assert not any(window.title == title for window in hts.process.windows())
    done = tally(mini)
    assert (done.loads, done.cancel_presses, done.cancelled) == (5, 1, 1)


@pytest.mark.parametrize("title", ["안내", "주문번호확인"])
def test_a_notice_after_the_cancellation_is_answered(tavro, hts, mini, mini_order_settings, tally, log_lines, title):
    mini_order_settings.notices_after_cancel = [(title, "취소 주문이 접수되었습니다.")]
    book_open_orders(hts, 2)

    tavro.reset_order()

    assert log_lines == [AFTER_CANCEL + "취소 주문이 접수되었습니다."]
    assert not any(window.title == title for window in hts.process.windows())
    done = tally(mini)
    assert (done.loads, done.cancelled) == (5, 2)


def test_pop_ups_are_swept_at_the_start_of_a_pass(tavro, hts, mini, tally, log_lines, during_first_load):
    during_first_load(hts.popup_blank)

    tavro.reset_order()

    assert log_lines == ["Pop-up 차단: Type 1"]
    assert tally(mini).loads == 3


def test_the_password_prompt_ends_the_call(tavro, hts, mini, tally, log_lines, during_first_load):
    book_open_orders(hts, 2)
    during_first_load(lambda: open_password_prompt(hts))

    with pytest.raises(Exception, match="^HTS - 설정 - 보안설정 - 비밀번호 저장 후 실행해주세요.$"):
        tavro.reset_order()

    # the sweep after the wait meets the prompt; the first order stays cancelled
    done = tally(mini)
    assert (done.loads, done.cancelled, done.left) == (1, 1, 1)
    assert log_lines == ["HTS - 설정 - 보안설정 - 비밀번호 저장 후 실행해주세요."]


# Preparation ------------------------------------------------------------------------------

def test_without_a_running_hts_the_automation_layer_fails(tavro, desktop, log_lines):
    with pytest.raises(Exception) as failure:
        tavro.reset_order()

    assert "UI FAIL" not in str(failure.value)
    assert log_lines == []


def test_without_the_mini_order_window_nothing_is_looked_up(tavro, hts, log_lines):
    book_open_orders(hts, 1)

    with pytest.raises(Exception) as failure:
        tavro.reset_order()

    assert type(failure.value).__name__ == "ElementNotFoundError"
    assert log_lines == []
    assert len(hts.book.open_orders()) == 1


def test_a_cancel_tab_that_cannot_be_selected(tavro, desktop, hts, mini, mini_order_settings, tally, log_lines):
    mini_order_settings.refused_tabs = {"정정/취소"}
    book_open_orders(hts, 1)

    with pytest.raises(Exception, match="^UI FAIL: Rev TAB$"):
        tavro.reset_order()

    assert log_lines == ["UI FAIL: Rev TAB"]
    assert desktop.journal.of("outline") == []
    assert tally(mini).loads == 0


@pytest.mark.parametrize("labels", [["가격", "수량", "종목", "종류"], ["가격", "수량", "종류", "종목명"]])
def test_cancel_tab_labels_that_differ(tavro, desktop, hts, mini_order_settings, tally, log_lines, labels):
    mini_order_settings.labels["cancel"] = labels
    mini = hts.open_screen("2102")
    book_open_orders(hts, 1)

    with pytest.raises(Exception, match="^UI FAIL: Rev$"):
        tavro.reset_order()

    assert log_lines == ["UI FAIL: Rev"]
    assert desktop.journal.of("outline") == [(mini.handle, 3, "blue")]
    assert tally(mini).loads == 0


# Loading the next order number -------------------------------------------------------------

def test_a_list_that_never_opens(tavro, hts, mini, mini_order_settings, tally, log_lines):
    mini_order_settings.list_delay = None
    book_open_orders(hts, 1)

    with pytest.raises(Exception) as failure:
        tavro.reset_order()

    assert str(failure.value) == NEVER_OPENED
    one_run = ["실시간미체결 재시도", "실시간미체결 활성화 재시도"] * 4 + ["UI Fail: Reset Order"]
    assert log_lines == one_run * 2 + [NEVER_OPENED]
    done = tally(mini)
    assert (done.loads, done.unfilled_presses, done.left) == (2, 10, 1)


def test_a_list_that_opens_between_the_two_tests(tavro, hts, mini, mini_order_settings, tally, log_lines):
    # The first test waits half a second in vain; the second one sees it.
    mini_order_settings.list_delay = 0.75
    book_open_orders(hts, 1)

    tavro.reset_order()

    assert log_lines == ["실시간미체결 재시도", "실시간미체결 확인, 재시도"] * 4
    done = tally(mini)
    assert (done.loads, done.unfilled_presses, done.cancelled) == (4, 4, 1)


def test_clicks_into_the_list_that_fail_once_run_out(tavro, hts, mini, mini_order_settings, tally, log_lines):
    mini_order_settings.failing_list_clicks = 4
    book_open_orders(hts, 1)

    tavro.reset_order()

    # The first run fails unlogged by the caller; the second one loads.
    assert log_lines == ["미체결 클릭 오류"] * 4 + ["UI Fail: Reset Order"]
    done = tally(mini)
    assert (done.loads, done.unfilled_presses, done.cancelled) == (5, 5, 1)


def test_clicks_into_the_list_that_keep_failing(tavro, hts, mini, mini_order_settings, tally, log_lines):
    mini_order_settings.failing_list_clicks = 100
    book_open_orders(hts, 1)

    with pytest.raises(Exception, match="^UI FAIL: Reset Order UI Fail: Reset Order$"):
        tavro.reset_order()

    assert log_lines == (["미체결 클릭 오류"] * 4 + ["UI Fail: Reset Order"]) * 2 + [NEVER_OPENED]
    assert tally(mini).unfilled_presses == 2


def test_a_missing_unfilled_button_with_the_list_open(tavro, hts, mini_order_settings, tally, log_lines):
    mini_order_settings.has_unfilled_button = False
    mini_order_settings.list_closes_on_load = False
    mini = hts.open_screen("2102")
    mini.desk.press_unfilled()
    book_open_orders(hts, 2)

    tavro.reset_order()

    assert log_lines == ["미 클릭 오류"] * 5
    done = tally(mini)
    assert (done.loads, done.cancelled) == (5, 2)


def test_a_missing_unfilled_button_without_the_list(tavro, hts, mini_order_settings, tally, log_lines):
    mini_order_settings.has_unfilled_button = False
    mini = hts.open_screen("2102")
    book_open_orders(hts, 1)

    with pytest.raises(Exception, match="^UI FAIL: Reset Order UI Fail: Reset Order$"):
        tavro.reset_order()

    one_run = (["미 클릭 오류"] + ["실시간미체결 재시도", "실시간미체결 활성화 재시도", "미체결 클릭 오류"] * 4
               + ["UI Fail: Reset Order"])
    assert log_lines == one_run * 2 + [NEVER_OPENED]
    assert tally(mini).left == 1
