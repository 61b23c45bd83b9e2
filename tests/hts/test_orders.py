"""`buy` and `sell`: one order entered in the mini-order window, read back from
the HTS confirmation dialog, and answered by the order mode."""

import pytest

from simdesk.hts.screens import order_dialogs
from simdesk.hts.screens.order_dialogs import PRICE_WARNINGS, open_password_prompt, open_price_warning

ACCOUNT = "55120001"
PASSWORD_MESSAGE = "HTS - 설정 - 보안설정 - 비밀번호 저장 후 실행해주세요."
WAIT_MESSAGE = "주문 확인창 보기가 해제된 상태입니다. 아래와 같이 조치해주세요.\n\n미니주문 > 설정 > 초기화"
MAYBE_PLACED = "주문 확인 응답 지연: 주문 체결 여부를 확인해주세요."


def maybe_placed(message):
    """What a real order's call raises for a failure after its confirm was
    pressed: the failure's text, then the line saying the order may be placed."""
    return message + "\n" + MAYBE_PLACED

# What each side shows and logs; the requests differ between the sides, and
# quantity and price differ from each other, so that a field of one side
# read or written for the other shows.
SIDES = {
    "buy": dict(
        request=dict(anum=ACCOUNT, code="QQQ", qty=10, price=45.5, loc="LOC", full_code="인베스코 QQQ 트러스트"),
        tab="매수", button="매수(F9)", confirm="매수확인",
        results={True: " | 매수 주문 테스트 ", False: " | 매수 주문 "},
        retries=["오류대응: 매수주문 우회실행 1차", "오류대응: 매수주문 우회실행 2차"],
        question="아래 내용으로 매수주문을 하시겠습니까?",
    ),
    "sell": dict(
        request=dict(anum=ACCOUNT, code="SOXL", qty=1500, price=31.25, loc="AFTER지정", full_code="디렉시온 반도체 3배"),
        tab="매도", button="매도(F12)", confirm="매도확인",
        results={True: " | 매도 주문 테스트 ", False: " | 매도 주문 "},
        retries=["오류대응: 매도주문 우회실행 1차", "오류대응: 매도주문 우회실행 2차"],
        question="아래 내용으로 매도주문을 하시겠습니까?",
    ),
}
OTHER = {"buy": "sell", "sell": "buy"}


@pytest.fixture
def screen(hts):
    """The mini-order window, open with the first account selected."""
    return hts.open_screen("2102")


@pytest.fixture(params=["buy", "sell"])
def side(request):
    return request.param


@pytest.fixture
def order_mode(tavro, monkeypatch):
    def set_mode(test_mode):
        monkeypatch.setattr(tavro, "lock", test_mode, raising=False)

    return set_mode


@pytest.fixture
def real_mode(order_mode):
    order_mode(False)


@pytest.fixture
def in_test_mode(order_mode):
    order_mode(True)


def place(tavro, side, **changes):
    """Places the side's standard order, with some arguments changed."""
    return getattr(tavro, side)(**dict(SIDES[side]["request"], **changes))


def result_line(side, test_mode, order_type, qty, price):
    code = SIDES[side]["request"]["code"]
    return "%s%s%s %s %s" % (code, SIDES[side]["results"][test_mode], order_type, qty, price)


def clicked(desktop, window):
    return desktop.journal.count(("click", window.handle))


def writes(desktop, window):
    return [text for handle, text in desktop.journal.of("set_text") if handle == window.handle]


def keys(desktop, window):
    return [key for handle, key in desktop.journal.of("key") if handle == window.handle]


def dialog(screen):
    return screen.confirmations[-1]


def dialog_button(desktop, window, title):
    """A button of the dialog, also once the dialog has closed."""
    return next(control for control in desktop._by_handle.values()
                if control.parent is window and control.title == title)


def booked(hts):
    return [(o.side, o.account, o.code, o.name, o.order_type, o.qty, o.price) for o in hts.book.orders]


def expected_booking(side, **changes):
    r = dict(SIDES[side]["request"], **changes)
    return (side, r["anum"], r["code"], r["full_code"], r["loc"], int(r["qty"]), float(r["price"]))


def refused(tavro, side, **changes):
    """Places the order and returns the message it was refused with."""
    with pytest.raises(Exception) as raised:
        place(tavro, side, **changes)
    assert type(raised.value) is Exception
    return str(raised.value)


# The order placed ---------------------------------------------------------------

@pytest.mark.parametrize("test_mode", [True, False], ids=["test mode", "real mode"])
def test_order_lands_in_its_tab_and_is_answered_by_the_mode(
        tavro, hts, desktop, screen, log_lines, order_mode, side, test_mode):
    order_mode(test_mode)
    facts = SIDES[side]
    r = facts["request"]
    form, other = screen.forms[side], screen.forms[OTHER[side]]

    assert place(tavro, side) is None

    assert screen.tab.tabs[screen.tab.selected] == facts["tab"]
    assert (form.stock.code, form.order_type.committed) == (r["code"], r["loc"])
    assert writes(desktop, form.quantity) == [str(r["qty"])]
    assert writes(desktop, form.price) == [str(r["price"])]
    assert not any(writes(desktop, field) for field in (other.symbol, other.order_type, other.quantity, other.price))
    assert clicked(desktop, form.order_button) == 1 and clicked(desktop, other.order_button) == 0

    answered = dialog(screen)
    button = dialog_button(desktop, answered, "취소" if test_mode else facts["confirm"])
    assert len(screen.confirmations) == 1 and not answered.alive
    assert answered.answers == [button.title]
    assert desktop.journal.index(("focus", answered.handle)) < desktop.journal.index(("click", button.handle))
    assert desktop.journal.of("click_input") == [] and desktop.clock.sleeps == []
    assert booked(hts) == ([] if test_mode else [expected_booking(side)])
    # the dialog shows 45.50 / 1,500 / 31.25; the line shows the values read
    assert log_lines == [result_line(side, test_mode, r["loc"], r["qty"], r["price"])]


@pytest.mark.parametrize(
    "changes, hts_settings, line_values",
    [
        (dict(qty=1000, price=1045.5), {}, (1000, 1045.5)),
        (dict(price="45.5"), {}, (10, 45.5)),
        ({}, dict(name_padding="  "), (10, 45.5)),
    ],
    ids=["commas in form and dialog", "price given as text", "padded name in dialog"],
)
def test_shown_forms_of_the_same_values_are_accepted(
        tavro, hts, screen, mini_order_settings, log_lines, real_mode, changes, hts_settings, line_values):
    for name, value in hts_settings.items():
        setattr(mini_order_settings, name, value)

    place(tavro, "buy", **changes)

    assert booked(hts) == [expected_booking("buy", **changes)]
    assert log_lines == [result_line("buy", False, "LOC", *line_values)]


def test_sell_of_a_symbol_the_tab_already_shows_writes_only_quantity_and_price(
        tavro, hts, desktop, screen, log_lines, real_mode):
    r = SIDES["sell"]["request"]
    screen.fill("sell", r["code"], r["loc"], 1, 1)
    form = screen.forms["sell"]

    place(tavro, "sell")

    assert writes(desktop, form.symbol) == [] and keys(desktop, form.symbol) == []
    assert writes(desktop, form.order_type) == [] and keys(desktop, form.order_type) == []
    assert clicked(desktop, form.order_type) == 0
    assert writes(desktop, form.quantity) == ["1500"] and writes(desktop, form.price) == ["31.25"]
    assert booked(hts) == [expected_booking("sell")]


def test_symbol_and_type_are_entered_with_their_keys(tavro, desktop, screen, in_test_mode):
    form = screen.forms["buy"]
    place(tavro, "buy")
    assert writes(desktop, form.symbol) == ["QQQ"] and keys(desktop, form.symbol) == ["ENTER"]
    assert writes(desktop, form.order_type) == ["LOC"] and keys(desktop, form.order_type) == ["DOWN", "UP", "ENTER"]
    assert clicked(desktop, form.order_type) == 1


# Orders refused at the dialog ---------------------------------------------------

def keep(r):
    return {}


# name: (request changes, dialog overrides, field rewrites, message after
# "UI FAIL: ", formatted with the request as placed and, as {shown_qty}, the
# whole quantity the dialog shows)
MISMATCHES = {
    "name": (keep, dict(name="인베스코 QQQ"), {}, "FINAL Full CODE 인베스코 QQQ not {full_code}"),
    "type": (keep, dict(order_type="MOC"), {}, "FINAL LOC MOC not {loc}"),
    "quantity": (keep, dict(quantity="1,001"), {}, "FINAL QTY 1001 not {qty}"),
    "price": (keep, dict(price="45.51"), {}, "FINAL PRICE 45.51 not {price}"),
    "int price": (lambda r: dict(price=12), {}, {}, "FINAL PRICE 12.0 not 12"),
    "float qty": (lambda r: dict(qty=float(r["qty"])), {}, {}, "FINAL QTY {shown_qty} not {qty}"),
    "name None": (lambda r: dict(full_code=None), {}, {}, "FINAL Full CODE {shown_name} not None"),
    "name not text": (lambda r: dict(full_code=123), {}, {}, "FINAL Full CODE {shown_name} not 123"),
    "padded name": (lambda r: dict(full_code=" %s " % r["full_code"]), {}, {},
                    "FINAL Full CODE {shown_name} not {full_code}"),
    "DEEP account": (keep, {}, dict(account="5512-**0002"), "DEEP 5512-**0002 not {anum}"),
    "DEEP symbol": (keep, {}, dict(symbol="TQQQ"), "DEEP TQQQ not {code}"),
    "DEEP type": (keep, {}, dict(order_type="MOC"), "DEEP MOC not {loc}"),
    "DEEP quantity": (keep, {}, dict(quantity="1,234"), "DEEP 1,234 not {qty}"),
    "DEEP price": (keep, {}, dict(price="45.6"), "DEEP 45.6 not {price}"),
}


@pytest.mark.parametrize("case", MISMATCHES)
def test_mismatch_refuses_the_order_and_leaves_the_dialog_unanswered(
        tavro, hts, desktop, screen, mini_order_settings, log_lines, real_mode, side, case):
    changes_of, overrides, rewrites, message = MISMATCHES[case]
    standard = SIDES[side]["request"]
    changes = changes_of(standard)
    mini_order_settings.dialog_overrides = dict(overrides)
    mini_order_settings.rewrite_on_dialog = dict(rewrites)
    placed = dict(standard, **changes)
    expected = "UI FAIL: " + message.format(shown_name=standard["full_code"], shown_qty=standard["qty"], **placed)

    assert refused(tavro, side, **changes) == expected

    left = dialog(screen)
    assert left.alive and left.answers == []
    assert desktop.windows[0] is left
    assert booked(hts) == []
    assert log_lines == [expected]


def test_order_mode_not_yet_set_fails_before_the_answer(tavro, hts, screen, log_lines, no_order_mode):
    with pytest.raises(NameError):
        place(tavro, "buy")
    assert dialog(screen).alive and dialog(screen).answers == []
    assert log_lines == []


# The form ---------------------------------------------------------------------------

@pytest.mark.parametrize("field", ["quantity", "price", "symbol"])
@pytest.mark.parametrize("dropped", [1, 3])
def test_form_that_settles_within_four_attempts_is_ordered(
        tavro, hts, desktop, screen, mini_order_settings, log_lines, real_mode, side, field, dropped):
    mini_order_settings.ignored_writes = {field: dropped}
    form = screen.forms[side]

    place(tavro, side)

    attempts = dropped + 1
    assert len(writes(desktop, form.quantity)) == attempts and len(writes(desktop, form.price)) == attempts
    assert len(writes(desktop, form.order_type)) == 1  # written only while it showed another type
    assert len(writes(desktop, form.symbol)) == (attempts if field == "symbol" else 1)
    assert booked(hts) == [expected_booking(side)]
    r = SIDES[side]["request"]
    assert log_lines == ["입력 딜레이 재시도"] * dropped + [result_line(side, False, r["loc"], r["qty"], r["price"])]


@pytest.mark.parametrize("dropped", [4, 1000])
def test_form_that_does_not_settle_is_given_up_after_four_attempts(
        tavro, hts, desktop, screen, mini_order_settings, log_lines, real_mode, side, dropped):
    mini_order_settings.ignored_writes = {"price": dropped}
    form = screen.forms[side]

    assert refused(tavro, side) == "입력 딜레이, 재시도해주세요."

    assert len(writes(desktop, form.price)) == 4
    assert clicked(desktop, form.order_button) == 0 and screen.confirmations == []
    assert log_lines == ["입력 딜레이 재시도"] * 4 + ["입력 딜레이, 재시도해주세요."]


@pytest.mark.parametrize(
    "changes",
    [dict(anum="55120002"), dict(anum=55120001), dict(loc="loc"), dict(loc="없는구분")],
    ids=["other account", "account as number", "type case", "unknown type"])
def test_form_that_cannot_show_the_request_is_never_sent(tavro, hts, desktop, screen, log_lines, real_mode, changes):
    assert refused(tavro, "buy", **changes) == "입력 딜레이, 재시도해주세요."
    assert clicked(desktop, screen.forms["buy"].order_button) == 0
    assert log_lines.count("입력 딜레이 재시도") == 4
    assert booked(hts) == []


def test_symbol_the_hts_does_not_take_brings_its_notice_instead_of_the_dialog(
        tavro, hts, desktop, screen, log_lines, real_mode):
    assert refused(tavro, "buy", code="qqq") == WAIT_MESSAGE
    assert desktop.windows[0].title == "안내"
    assert screen.confirmations == [] and booked(hts) == []


def test_tab_that_does_not_hold_is_refused_before_any_field(tavro, hts, desktop, screen, mini_order_settings, log_lines, side):
    other_tab = SIDES[OTHER[side]]["tab"]
    screen.select_tab(screen.tab.tabs.index(other_tab))
    mini_order_settings.refused_tabs = {SIDES[side]["tab"]}

    message = "UI FAIL: BUY TAB" if side == "buy" else "UI FAIL: SELL TAB"
    assert refused(tavro, side) == message
    assert desktop.journal.of("set_text") == []
    assert log_lines == [message]


def test_order_button_showing_the_other_side_is_not_pressed(tavro, hts, desktop, screen, log_lines, real_mode, side):
    screen.forms[side].order_button.title = SIDES[OTHER[side]]["button"]

    message = "UI FAIL: " + SIDES[side]["button"]
    assert refused(tavro, side) == message
    assert clicked(desktop, screen.forms[side].order_button) == 0
    assert screen.confirmations == [] and booked(hts) == []
    assert log_lines == [message]


# Quantities of no shares ----------------------------------------------------------------

@pytest.mark.parametrize("qty", [0, -5, 0.0, -0.5, False])
def test_no_shares_returns_before_any_lookup(tavro, desktop, log_lines, side, qty):
    # nothing runs on this desktop: any lookup would fail
    assert getattr(tavro, side)(None, None, qty, None, None, None) is None
    assert log_lines == [] and desktop.journal == []


@pytest.mark.parametrize("qty", ["10", None, [1]])
def test_quantity_that_is_no_number_raises_the_hosts_type_error(tavro, desktop, log_lines, side, qty):
    with pytest.raises(TypeError, match="'<=' not supported"):
        getattr(tavro, side)(ACCOUNT, "QQQ", qty, 45.5, "LOC", "인베스코 QQQ 트러스트")
    assert log_lines == [] and desktop.journal == []


# The wait for the dialog ----------------------------------------------------------------

def test_dialog_that_never_comes_is_given_up_after_nineteen_looks(
        tavro, hts, desktop, screen, mini_order_settings, log_lines, real_mode, side):
    mini_order_settings.dialog_delay = None

    assert refused(tavro, side) == WAIT_MESSAGE
    assert clicked(desktop, screen.forms[side].order_button) == 1
    assert log_lines == [WAIT_MESSAGE]


@pytest.mark.parametrize("delay, comes", [(0.01, True), (1.0, False)])
def test_dialog_that_comes_late_is_found_by_a_later_look(
        tavro, hts, desktop, screen, mini_order_settings, log_lines, real_mode, side, delay, comes):
    # the looks take the automation layer's own moments; the order path never sleeps
    mini_order_settings.dialog_delay = delay

    if comes:
        assert place(tavro, side) is None
        assert booked(hts) == [expected_booking(side)]
    else:
        assert refused(tavro, side) == WAIT_MESSAGE
        assert booked(hts) == []
    assert clicked(desktop, screen.forms[side].order_button) == 1
    assert desktop.clock.sleeps == []


@pytest.mark.parametrize("blanks, comes", [(180, True), (181, False)])
def test_dialog_behind_pop_ups_is_looked_for_nineteen_times_with_a_sweep_after_each(
        tavro, hts, screen, mini_order_settings, log_lines, real_mode, blanks, comes):
    # each sweep closes ten untitled pop-ups: the dialog is in front at the
    # 19th look behind 180 of them, and after the last look behind 181
    mini_order_settings.popups_on_dialog = ["blank"] * blanks

    if comes:
        place(tavro, "buy")
        assert booked(hts) == [expected_booking("buy")]
        assert log_lines == ["Pop-up 차단: Type 1"] * 180 + [result_line("buy", False, "LOC", 10, 45.5)]
    else:
        assert refused(tavro, "buy") == WAIT_MESSAGE
        assert booked(hts) == [] and dialog(screen).answers == []
        assert log_lines == ["Pop-up 차단: Type 1"] * 181 + [WAIT_MESSAGE]


# Answers that do not take -----------------------------------------------------------------

@pytest.mark.parametrize("test_mode", [True, False], ids=["test mode", "real mode"])
@pytest.mark.parametrize("ignored", [1, 2])
def test_answer_that_does_not_take_is_repeated_on_the_focused_button(
        tavro, hts, desktop, screen, mini_order_settings, log_lines, order_mode, side, ignored, test_mode):
    order_mode(test_mode)
    mini_order_settings.ignored_answers = ignored
    facts = SIDES[side]
    r = facts["request"]

    place(tavro, side)

    answered = dialog(screen)
    button = dialog_button(desktop, answered, "취소" if test_mode else facts["confirm"])
    assert answered.answers == [button.title] * (ignored + 1) and not answered.alive
    assert desktop.journal.count(("focus", button.handle)) == ignored
    assert booked(hts) == ([] if test_mode else [expected_booking(side)])
    assert log_lines == facts["retries"][:ignored] + [result_line(side, test_mode, r["loc"], r["qty"], r["price"])]


def test_dialog_still_open_after_the_second_retry_is_refused_with_its_text(
        tavro, hts, screen, mini_order_settings, log_lines, real_mode, side):
    mini_order_settings.ignored_answers = 3
    facts = SIDES[side]

    assert refused(tavro, side) == maybe_placed(facts["question"])

    assert dialog(screen).alive and dialog(screen).answers == [facts["confirm"]] * 3
    assert booked(hts) == []
    assert log_lines == facts["retries"] + [facts["question"], maybe_placed(facts["question"])]


@pytest.mark.parametrize("covers", [0, 1])
def test_price_warning_brought_by_the_last_retry_is_answered_by_a_last_sweep(
        tavro, hts, screen, mini_order_settings, log_lines, real_mode, covers):
    # the confirm that takes at the second retry brings a price warning; an
    # untitled pop-up may stand in front of it
    mini_order_settings.ignored_answers = 2
    mini_order_settings.price_warning = "after"
    mini_order_settings.popups_after_answer = ["blank"] * covers

    place(tavro, "buy")

    assert booked(hts) == [expected_booking("buy")]
    assert [window.title for window in hts.process.windows()] == ["영웅문Global"]
    assert log_lines == SIDES["buy"]["retries"] + ["Pop-up 차단: Type 1"] * covers + [
        result_line("buy", False, "LOC", 10, 45.5)]


def test_price_warning_that_outlives_the_sweeps_refuses_the_call_without_its_result_line(
        tavro, hts, screen, mini_order_settings, log_lines, real_mode):
    # eleven pop-ups in front of the warning: the last sweep closes ten
    mini_order_settings.ignored_answers = 2
    mini_order_settings.price_warning = "after"
    mini_order_settings.popups_after_answer = ["blank"] * 11

    assert refused(tavro, "buy") == maybe_placed(PRICE_WARNINGS["buy"])
    assert booked(hts) == []
    assert log_lines == SIDES["buy"]["retries"] + ["Pop-up 차단: Type 1"] * 10 + [
        PRICE_WARNINGS["buy"], maybe_placed(PRICE_WARNINGS["buy"])]


@pytest.mark.parametrize("retry", [1, 2])
def test_form_changed_before_a_retry_is_refused_there(
        tavro, hts, screen, mini_order_settings, log_lines, real_mode, monkeypatch, retry):
    mini_order_settings.ignored_answers = retry
    answer = order_dialogs.HtsDialog.answer

    def answer_and_rewrite(window, button):
        answer(window, button)
        if len(window.answers) == retry:
            screen.forms["buy"].quantity.title = "11"

    monkeypatch.setattr(order_dialogs.HtsDialog, "answer", answer_and_rewrite)

    assert refused(tavro, "buy") == maybe_placed("UI FAIL: DEEP 11 not 10")
    assert dialog(screen).alive and dialog(screen).answers == ["매수확인"] * retry
    assert booked(hts) == []
    assert log_lines == SIDES["buy"]["retries"][:retry] + [
        "UI FAIL: DEEP 11 not 10", maybe_placed("UI FAIL: DEEP 11 not 10")]


# Pop-ups around the order ------------------------------------------------------------------

SWEPT_KINDS = [("blank", 1), ("confirm", 2), ("untitled", 3), ("signal", 4)]


@pytest.mark.parametrize("kind, number", SWEPT_KINDS)
def test_pop_up_as_the_dialog_comes_is_swept_before_the_dialog_is_read(
        tavro, hts, screen, mini_order_settings, log_lines, real_mode, side, kind, number):
    mini_order_settings.popups_on_dialog = [kind]
    r = SIDES[side]["request"]

    place(tavro, side)

    assert booked(hts) == [expected_booking(side)]
    assert log_lines == ["Pop-up 차단: Type %d" % number, result_line(side, False, r["loc"], r["qty"], r["price"])]


@pytest.mark.parametrize("test_mode", [True, False], ids=["test mode", "real mode"])
@pytest.mark.parametrize("kind, number", SWEPT_KINDS)
def test_pop_up_after_the_answer_is_swept(
        tavro, hts, screen, mini_order_settings, log_lines, order_mode, kind, number, test_mode):
    # a confirmed order is logged as soon as its dialog has gone; a test
    # order once the checks after it have passed
    order_mode(test_mode)
    mini_order_settings.popups_after_answer = [kind]
    place(tavro, "buy")
    assert booked(hts) == ([] if test_mode else [expected_booking("buy")])
    swept, line = "Pop-up 차단: Type %d" % number, result_line("buy", test_mode, "LOC", 10, 45.5)
    assert log_lines == ([swept, line] if test_mode else [line, swept])


def test_password_prompt_as_the_dialog_comes_stops_the_order_unanswered(
        tavro, hts, screen, mini_order_settings, log_lines, real_mode):
    mini_order_settings.popups_on_dialog = ["password"]
    assert refused(tavro, "buy") == PASSWORD_MESSAGE
    assert dialog(screen).alive and dialog(screen).answers == []
    assert booked(hts) == []
    assert log_lines == [PASSWORD_MESSAGE]


def test_password_prompt_after_the_answer_stops_the_call_after_the_booking(
        tavro, hts, screen, mini_order_settings, log_lines, real_mode):
    mini_order_settings.popups_after_answer = ["password"]
    assert refused(tavro, "buy") == maybe_placed(PASSWORD_MESSAGE)
    assert booked(hts) == [expected_booking("buy")]
    assert log_lines == [result_line("buy", False, "LOC", 10, 45.5), PASSWORD_MESSAGE, maybe_placed(PASSWORD_MESSAGE)]


@pytest.mark.parametrize("when", ["before", "after"])
def test_price_warning_is_answered_yes(tavro, hts, desktop, screen, mini_order_settings, log_lines, real_mode, side, when):
    mini_order_settings.price_warning = when
    r = SIDES[side]["request"]

    place(tavro, side)

    assert booked(hts) == [expected_booking(side)]
    assert log_lines == [result_line(side, False, r["loc"], r["qty"], r["price"])]


@pytest.fixture
def raised_while_entered(screen, monkeypatch):
    """Opens a window with `opener(hts)` as the price is written into the buy
    form, the last write of the entry, as the HTS may while an order is
    entered. (A window opened earlier would go behind the main window at the
    next focus of a field.)"""
    price = screen.forms["buy"].price
    openers = []
    write = price.on_set_text

    def write_then_open(text):
        write(text)
        if openers:
            openers.pop()(screen.hts)

    monkeypatch.setattr(price, "on_set_text", write_then_open)
    return openers.append


@pytest.mark.parametrize("kind, number", SWEPT_KINDS)
def test_harmless_pop_up_before_the_order_stays_until_the_sweep_after_it(
        tavro, hts, desktop, screen, log_lines, real_mode, raised_while_entered, kind, number):
    raised_while_entered(lambda hts: order_dialogs.open_popup_kind(hts, kind))
    place(tavro, "buy")
    assert booked(hts) == [expected_booking("buy")]
    assert log_lines == [result_line("buy", False, "LOC", 10, 45.5), "Pop-up 차단: Type %d" % number]


@pytest.mark.parametrize(
    "opener, text",
    [(open_password_prompt, "계좌 비밀번호가 저장되어 있지 않습니다. 비밀번호를 입력하십시오."),
     (lambda hts: open_price_warning(hts, PRICE_WARNINGS["buy"]), PRICE_WARNINGS["buy"])],
    ids=["password prompt", "price warning"])
def test_titled_window_before_the_order_button_stops_the_order(
        tavro, hts, desktop, screen, log_lines, real_mode, raised_while_entered, opener, text):
    raised_while_entered(opener)

    assert refused(tavro, "buy") == text
    assert clicked(desktop, screen.forms["buy"].order_button) == 0
    assert screen.confirmations == [] and booked(hts) == []
    assert log_lines == [text]


def test_no_hts_fails_with_the_layers_error(tavro, desktop, real_mode, side):
    with pytest.raises(RuntimeError):
        place(tavro, side)


# Windows left by an earlier order ---------------------------------------------------------

def journal_since(desktop, start, kind):
    return [entry for entry in desktop.journal[start:] if entry[0] == kind]


@pytest.mark.parametrize("covered", [False, True], ids=["in front", "behind a notice"])
@pytest.mark.parametrize("left_side", ["buy", "sell"])
def test_confirmation_left_open_refuses_the_next_order_before_any_field(
        tavro, hts, desktop, screen, log_lines, order_mode, left_side, covered):
    # a test order refused at its dialog leaves it open; the next order, in
    # real mode, must not answer it for its own
    order_mode(True)
    refused(tavro, left_side, full_code="다른 이름")
    left = dialog(screen)
    if covered:
        hts.popup_untitled()
    order_mode(False)
    start = len(desktop.journal)
    del log_lines[:]

    message = "UI FAIL: OPEN " + order_dialogs.CONFIRMATIONS[left_side][0]
    assert refused(tavro, "buy") == message

    assert journal_since(desktop, start, "set_text") == [] and journal_since(desktop, start, "click") == []
    assert left.alive and left.answers == [] and booked(hts) == []
    assert log_lines == [message]


@pytest.mark.parametrize("when", ["before the call", "while entered"])
def test_price_warning_standing_before_the_press_is_never_answered(
        tavro, hts, desktop, screen, log_lines, real_mode, raised_while_entered, when):
    # a warning whose order an earlier call left pending, behind a notice
    # that the order path would sweep away
    def leave_warning(hts):
        warning = open_price_warning(hts, PRICE_WARNINGS["sell"], on_yes=lambda: hts.book.book(
            "sell", ACCOUNT, "SOXL", "디렉시온 반도체 3배", "LOC", 1, 1.0))
        hts.popup_blank()
        return warning

    warnings = []
    if when == "before the call":
        warnings.append(leave_warning(hts))
    else:
        raised_while_entered(lambda hts: warnings.append(leave_warning(hts)))

    message = "UI FAIL: OPEN " + PRICE_WARNINGS["sell"]
    assert refused(tavro, "buy") == message

    assert warnings[0].alive and warnings[0].answers == []
    assert clicked(desktop, screen.forms["buy"].order_button) == 0 and booked(hts) == []
    assert log_lines == [message]


def test_only_the_dialog_read_is_answered_again(tavro, hts, desktop, screen, mini_order_settings, log_lines, real_mode,
                                              monkeypatch):
    # the first confirm does not take, and another dialog of the same title
    # comes in front of it: the retry must not answer that one
    mini_order_settings.ignored_answers = 1
    answer = order_dialogs.HtsDialog.answer
    others = []

    def answer_and_raise_another(window, button):
        answer(window, button)
        if window is screen.confirmations[0] and not others:
            stale = window.ticket._replace(qty=999)
            others.append(order_dialogs.open_order_confirmation(
                hts, stale, mini_order_settings, on_confirm=lambda: hts.book.book(*stale[:7]), on_dismiss=lambda: None))

    monkeypatch.setattr(order_dialogs.HtsDialog, "answer", answer_and_raise_another)

    question = SIDES["buy"]["question"]
    assert refused(tavro, "buy") == maybe_placed(question)

    assert others[0].alive and others[0].answers == [] and booked(hts) == []
    assert screen.confirmations[0].answers == ["매수확인"]
    assert log_lines == [question, maybe_placed(question)]


# Lags of a busy HTS ---------------------------------------------------------------------------

def test_symbol_taken_late_is_refused_at_the_dialog_not_booked_as_the_previous_stock(
        tavro, hts, screen, mini_order_settings, log_lines, real_mode):
    screen.fill("buy", "TQQQ", "LOC", 1, 1)
    mini_order_settings.symbol_delay = 1.0

    assert refused(tavro, "buy") == "UI FAIL: FINAL Full CODE 프로셰어즈 울트라프로 QQQ not 인베스코 QQQ 트러스트"

    assert dialog(screen).alive and dialog(screen).answers == [] and booked(hts) == []


REJECTION = "주문가능금액이 부족합니다."


def test_rejection_during_the_call_raises_after_the_booking_is_logged(
        tavro, hts, screen, mini_order_settings, log_lines, real_mode):
    mini_order_settings.rejection = REJECTION

    assert refused(tavro, "buy") == maybe_placed("[1001] " + REJECTION)

    assert [order.status for order in hts.book.orders] == ["rejected"]
    assert log_lines == [result_line("buy", False, "LOC", 10, 45.5), "[1001] " + REJECTION,
                         maybe_placed("[1001] " + REJECTION)]


def test_rejection_after_the_call_stops_the_next_order_before_its_button(
        tavro, hts, desktop, screen, mini_order_settings, log_lines, real_mode):
    mini_order_settings.rejection, mini_order_settings.rejection_delay = REJECTION, 5.0
    place(tavro, "buy")
    desktop.clock.advance(5.0)

    assert refused(tavro, "sell") == "[1001] " + REJECTION

    assert clicked(desktop, screen.forms["sell"].order_button) == 0
    assert [(order.side, order.status) for order in hts.book.orders] == [("buy", "rejected")]
