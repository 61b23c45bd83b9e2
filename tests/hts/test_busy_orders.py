"""`buy` and `sell` against an HTS on a busy machine: a confirmation dialog
that takes its answer late, and orders after an account walk that did not
settle."""

import pytest
import win32api

from simdesk.hts.screens import order_dialogs
from simdesk.hts.screens.order_dialogs import PRICE_WARNINGS, YES

ACCOUNT_MESSAGE = "계좌번호를 확인해주세요.\n계좌번호는 HTS에서 보여지는 숫자만 입력해주세요."
MAYBE_PLACED = "주문 확인 응답 지연: 주문 체결 여부를 확인해주세요."
WAIT_MESSAGE = "주문 확인창 보기가 해제된 상태입니다. 아래와 같이 조치해주세요.\n\n미니주문 > 설정 > 초기화"
QUESTION = "아래 내용으로 매수주문을 하시겠습니까?"
ORDER = dict(anum="55120001", code="QQQ", qty=3, price=440.0, loc="LOC", full_code="인베스코 QQQ 트러스트")


def result_line(test_mode):
    return "QQQ | 매수 주문 %sLOC 3 440.0" % ("테스트 " if test_mode else "")


def bookings(hts):
    return [(o.side, o.account, o.code, o.order_type, o.qty, o.price) for o in hts.book.orders]


BOOKING = ("buy", "55120001", "QQQ", "LOC", 3, 440.0)


@pytest.fixture
def session(tavro, desktop, hts, log_lines):
    """The session a host opens: the HTS prepared, the order account chosen,
    real orders unless the test asks for test mode. Its log lines and pauses
    are dropped."""

    def open_session(test_mode=False):
        tavro.initial()
        tavro.account("55120001")
        if not test_mode:
            tavro.unlock()
        del log_lines[:]
        del desktop.clock.sleeps[:]

    return open_session


def place(tavro, side="buy", **changes):
    """Places the order; returns the message it raised, None when it returned."""
    try:
        getattr(tavro, side)(**dict(ORDER, **changes))
    except Exception as raised:
        assert type(raised) is Exception
        return str(raised)
    return None


@pytest.fixture
def answers_late(desktop, monkeypatch):
    """Makes the HTS handle each answer `delay` seconds after it reached its
    dialog; with `only`, just the answers of that title, the others at once."""

    def lag(delay, only=None):
        on_click = order_dialogs.AnswerButton.on_click

        def click(button):
            if only is not None and button.title != only:
                return on_click(button)
            desktop.clock.later(delay, lambda: on_click(button))

        monkeypatch.setattr(order_dialogs.AnswerButton, "on_click", click)

    return lag


# A late answer ------------------------------------------------------------------------------

# up to 0.1 s the first answer takes before the call looks again; from 0.11 s
# on the dialog goes in the middle of the first retry
@pytest.mark.parametrize("post_lag", [0.005, 0.1, 0.11, 0.12, 0.15, 0.17])
@pytest.mark.parametrize("test_mode", [True, False], ids=["test mode", "real mode"])
def test_an_answer_handled_late_counts_once_for_its_request(
        tavro, desktop, hts, log_lines, session, test_mode, post_lag):
    # A host placing the same order twice gets two orders, each with its
    # result line, never a failure for an order that was placed.
    session(test_mode)
    desktop.post_lag = post_lag
    for call in (1, 2):
        assert place(tavro) is None
        desktop.clock.advance(5)  # whatever is still queued lands
        assert bookings(hts) == ([] if test_mode else [BOOKING] * call)
        assert log_lines.count(result_line(test_mode)) == call


@pytest.mark.parametrize("key_lag", [0.0, 0.1, 0.3])
@pytest.mark.parametrize("post_lag", [0.1, 0.13, 0.16, 0.2, 0.3, 0.4])
@pytest.mark.parametrize("test_mode", [True, False], ids=["test mode", "real mode"])
def test_on_a_busy_machine_each_call_books_its_request_at_most_once_and_says_so(
        tavro, desktop, hts, log_lines, session, test_mode, post_lag, key_lag):
    # Each of two calls for the same order returns with its booking and its
    # result line, or raises before its dialog was answered and books
    # nothing, or raises saying that the order may be placed, with its
    # booking logged if there is one. Test mode books nothing.
    session(test_mode)
    desktop.post_lag = post_lag
    hts.lag.keys = key_lag
    for _ in (1, 2):
        before, lines = len(hts.book.orders), len(log_lines)
        raised = place(tavro)
        desktop.clock.advance(5)
        booked = bookings(hts)[before:]
        logged = log_lines[lines:].count(result_line(test_mode))
        assert booked in ([], [BOOKING]) and not (test_mode and booked)
        if raised is None:
            assert logged == 1 and len(booked) == (0 if test_mode else 1)
        elif raised.endswith(MAYBE_PLACED):
            assert not test_mode and logged == len(booked)
        else:
            assert raised in (WAIT_MESSAGE, "UI FAIL: OPEN 해외주식 매수 주문확인") and not booked and not logged


@pytest.mark.parametrize("post_lag", [0.2, 0.4])
def test_an_order_button_handled_later_than_the_looks_leaves_its_dialog_unanswered(
        tavro, desktop, hts, log_lines, session, post_lag):
    # The dialog comes after the nineteen looks: the call raises before any
    # answer, and the next order refuses the dialog left open.
    session()
    desktop.post_lag = post_lag
    assert place(tavro) == WAIT_MESSAGE
    desktop.clock.advance(5)
    assert place(tavro) == "UI FAIL: OPEN 해외주식 매수 주문확인"
    desktop.clock.advance(5)
    assert bookings(hts) == [] and hts.screen("2102").confirmations[0].answers == []


@pytest.mark.parametrize("test_mode", [True, False], ids=["test mode", "real mode"])
@pytest.mark.parametrize("answer_lag", [0.3, 1.0, 1.8])
def test_an_answer_that_takes_within_two_seconds_of_the_last_retry_counts(
        tavro, desktop, hts, log_lines, session, answers_late, test_mode, answer_lag):
    session(test_mode)
    answers_late(answer_lag)
    assert place(tavro) is None
    desktop.clock.advance(5)
    assert bookings(hts) == ([] if test_mode else [BOOKING])
    assert log_lines == ["오류대응: 매수주문 우회실행 1차", "오류대응: 매수주문 우회실행 2차", result_line(test_mode)]
    assert set(desktop.clock.sleeps) <= {0.1} and len(desktop.clock.sleeps) <= 20  # 2 s at most, 0.1 s at a time


@pytest.mark.parametrize("test_mode, message", [
    (True, QUESTION),  # only "취소" was pressed: nothing can be booked, the call may be repeated
    (False, QUESTION + "\n" + MAYBE_PLACED),
], ids=["test mode", "real mode"])
def test_an_answer_later_than_the_wait_says_whether_the_order_may_be_placed(
        tavro, desktop, hts, log_lines, session, answers_late, test_mode, message):
    session(test_mode)
    answers_late(5.0)
    assert place(tavro) == message
    assert desktop.clock.sleeps == [0.1] * 20
    assert bookings(hts) == []
    desktop.clock.advance(5)
    # the first confirm lands after the call; the two retries on the same
    # dialog book nothing more
    assert bookings(hts) == ([] if test_mode else [BOOKING])
    assert log_lines[-1] == message and result_line(test_mode) not in log_lines


@pytest.mark.parametrize("test_mode", [True, False], ids=["test mode", "real mode"])
@pytest.mark.parametrize("dialog_goes", [True, False], ids=["dialog gone", "dialog standing"])
def test_a_form_that_changes_after_the_first_answer(
        tavro, desktop, hts, mini_order_settings, log_lines, session, monkeypatch, test_mode, dialog_goes):
    # The first answer is handled late; the quantity field shows another
    # text from the first answer on. When the dialog goes, that answer has
    # taken and the form check of the retry is no failure; while it stands,
    # the form check refuses to answer again.
    session(test_mode)
    screen = hts.screen("2102")
    mini_order_settings.ignored_answers = 0 if dialog_goes else 3
    desktop.post_lag = 0.12
    answer = order_dialogs.HtsDialog.answer

    def answer_and_rewrite(window, button):
        answer(window, button)
        screen.forms["buy"].quantity.title = "33"

    monkeypatch.setattr(order_dialogs.HtsDialog, "answer", answer_and_rewrite)
    raised = place(tavro)
    desktop.clock.advance(5)

    if dialog_goes:
        assert raised is None
        assert bookings(hts) == ([] if test_mode else [BOOKING])
        assert log_lines == ["오류대응: 매수주문 우회실행 1차", result_line(test_mode)]
    else:
        deep = "UI FAIL: DEEP 33 not 3"
        assert raised == (deep if test_mode else deep + "\n" + MAYBE_PLACED)
        assert bookings(hts) == [] and screen.confirmations[0].alive
        assert result_line(test_mode) not in log_lines


@pytest.mark.parametrize("post_lag", [0.1, 0.102, 0.104, 0.106])
def test_a_booking_that_takes_as_a_later_check_fails_is_logged_before_the_failure(
        tavro, desktop, hts, mini_order_settings, log_lines, session, post_lag):
    # The late confirm books and brings the password prompt, which a sweep
    # or the last check meets: the order is placed, and the log says so.
    session()
    mini_order_settings.popups_after_answer = ["password"]
    desktop.post_lag = post_lag
    raised = place(tavro)
    assert raised.endswith("\n" + MAYBE_PLACED)
    desktop.clock.advance(5)
    assert bookings(hts) == [BOOKING]
    assert log_lines.index(result_line(False)) < log_lines.index(raised)


@pytest.mark.parametrize("delay, placed", [
    (0.15, True),
    (1.9, True),
    (5.0, False),  # later than the wait: the call says that the order may be placed
])
def test_a_price_warning_that_the_confirm_brought_is_waited_for(
        tavro, desktop, hts, mini_order_settings, log_lines, session, answers_late, delay, placed):
    # The sweep after the confirm answers the warning "예(&Y)"; the order is
    # booked only when the HTS handles that answer, and never after the call.
    session()
    mini_order_settings.price_warning = "after"
    answers_late(delay, only=YES)
    raised = place(tavro)
    booked_in_call = bookings(hts)
    desktop.clock.advance(5)

    assert bookings(hts) == [BOOKING]
    if placed:
        assert raised is None and booked_in_call == [BOOKING]
        assert log_lines == [result_line(False)]
    else:
        assert raised == PRICE_WARNINGS["buy"] + "\n" + MAYBE_PLACED and booked_in_call == []
        assert result_line(False) not in log_lines
    assert set(desktop.clock.sleeps) <= {0.1} and len(desktop.clock.sleeps) <= 20


@pytest.mark.parametrize("post_lag", [0.11, 0.12, 0.15, 0.17])
def test_a_price_warning_brought_by_a_confirm_that_took_in_the_middle_of_a_retry_is_answered(
        tavro, desktop, hts, mini_order_settings, log_lines, session, post_lag):
    # The dialog goes in the middle of the first retry, its confirm having
    # taken: the warning it brought is swept like any other, and the order
    # is booked within the call, not by the next call's sweep.
    session()
    mini_order_settings.price_warning = "after"
    desktop.post_lag = post_lag
    assert place(tavro) is None
    assert bookings(hts) == [BOOKING]
    assert log_lines[-1] == result_line(False)
    desktop.clock.advance(5)
    assert bookings(hts) == [BOOKING] and hts.process.windows() == [hts.main]


@pytest.mark.parametrize("popups_after_answer, message, left", [
    (["password"], "HTS - 설정 - 보안설정 - 비밀번호 저장 후 실행해주세요.", "확인"),
    # the sweep answers the warning in front; the dialog it brings is not the one read
    ([], QUESTION, "해외주식 매수 주문확인"),
])
def test_a_price_warning_that_stood_before_the_confirm_does_not_hide_its_booking(
        tavro, desktop, hts, mini_order_settings, log_lines, session, monkeypatch, popups_after_answer, message,
        left):
    # An earlier call's press, handled late with this call's own, brings a
    # second price warning. The sweep answers one; the dialog it leads to is
    # confirmed and books. The other warning came before the confirm and
    # cannot hold its order: the booking is logged before the call raises,
    # and nothing more is booked.
    session()
    mini_order_settings.price_warning = "before"
    mini_order_settings.popups_after_answer = popups_after_answer
    screen = hts.screen("2102")
    press = screen.press_order_button
    monkeypatch.setattr(screen, "press_order_button", lambda form: (press(form), press(form)))

    raised = place(tavro)
    assert raised == message + "\n" + MAYBE_PLACED
    assert bookings(hts) == [BOOKING]
    assert log_lines.index(result_line(False)) < log_lines.index(raised)
    desktop.clock.advance(5)
    # what is left standing that could book is unanswered
    could_book = [window for window in hts.process.windows() if window.title in ("확인", "해외주식 매수 주문확인")]
    assert [(window.title, window.answers) for window in could_book] == [(left, [])]
    assert bookings(hts) == [BOOKING]


# No order after an account walk that did not settle --------------------------------------------

def unsettle(tavro, hts, call):
    """A walk that ends while the box still shows its moves late: the HTS
    is on another account than the box shows."""
    hts.lag.account_box = 1.0
    with pytest.raises(Exception) as raised:
        getattr(tavro, call)("55120002")
    assert str(raised.value) == ACCOUNT_MESSAGE
    hts.lag.account_box = 0.0


def refused_untouched(tavro, desktop, log_lines, side="buy", **changes):
    """Places an order that must be refused with the account message before
    the form is touched."""
    journal = len(desktop.journal)
    assert place(tavro, side, **changes) == ACCOUNT_MESSAGE
    assert log_lines[-1] == ACCOUNT_MESSAGE
    assert [entry for entry in desktop.journal[journal:] if entry[0] in ("set_text", "click", "key")] == []


@pytest.mark.parametrize("failed, settling", [
    ("account", "account"),
    ("account", "balance"),
    ("balance", "balance"),
    ("balance", "account"),
])
def test_orders_are_refused_after_a_walk_that_did_not_settle(
        tavro, desktop, hts, log_lines, session, failed, settling):
    session()
    unsettle(tavro, hts, failed)
    desktop.clock.advance(5)
    for side, code in (("buy", "QQQ"), ("sell", "SOXL")):
        refused_untouched(tavro, desktop, log_lines, side, code=code)
    refused_untouched(tavro, desktop, log_lines, anum="55120002")
    tavro.initial()  # does not lift it
    tavro.unlock()
    refused_untouched(tavro, desktop, log_lines)
    assert bookings(hts) == []

    # A settled walk of either call lifts the refusal; the form check still
    # holds the mini-order window's box to the order.
    getattr(tavro, settling)("55120001")
    try:
        tavro.buy(**ORDER)
    except Exception as failure:  # the window that balance closed, say
        assert str(failure) != ACCOUNT_MESSAGE
    tavro.account("55120001")
    assert place(tavro) is None
    assert BOOKING in bookings(hts)
    assert place(tavro, qty=0) is None  # no order to refuse


@pytest.fixture
def failing_post(desktop, monkeypatch):
    """Makes the second arrow key posted fail, as for a box gone in the
    walk; returns a switch that ends the fault."""
    post = win32api.PostMessage
    fault = {"on": True}

    def post_then_fail(*message):
        if fault["on"] and len(desktop.journal.of("post")) == 1:
            raise win32api.error(1400, "PostMessage", "Invalid window handle.")
        return post(*message)

    monkeypatch.setattr(win32api, "PostMessage", post_then_fail)
    return lambda: fault.update(on=False)


@pytest.mark.parametrize("call, fault, refused", [
    # the box may have moved before the walk failed
    ("account", "post fails", True),
    ("balance", "post fails", True),
    # the box was not touched, or it settled on the account
    ("balance", "screen late", False),
    ("balance", "no copy", False),
])
def test_other_failures_of_the_account_calls(
        tavro, desktop, hts, log_lines, session, failing_post, call, fault, refused):
    session()
    if fault != "post fails":
        failing_post()
    hts.lag.screen_open = 4.0 if fault == "screen late" else 0.0
    hts.lag.copy = 30.0 if fault == "no copy" else 0.0
    with pytest.raises(Exception) as raised:
        getattr(tavro, call)("55120002")
    assert (str(raised.value) == "잔고에 보유한 주식이 없습니다.") is (fault == "no copy")
    failing_post()
    hts.lag.screen_open = 0.0
    if refused:
        refused_untouched(tavro, desktop, log_lines)
    else:
        assert place(tavro) is None and bookings(hts) == [BOOKING]
