"""start_hts against the simulated HTS login: what the HTS received, the
input block at every return, the host's messages and the recorded sleeps."""

import types

import pytest

from pywinauto import application
from pywinauto.controls.hwndwrapper import HwndWrapper
from simdesk import shell
from simdesk.hts.login import DEFAULT_CERTIFICATES

PATH_TEXT = "영웅문Global 실행 경로를 확인해주세요."
NO_LOGIN_TEXT = "20초간 응답이 없습니다. 재시도 해주세요."
NO_CERTIFICATE_TEXT = "10초간 응답이 없습니다. 재시도 해주세요."

# With the login window 2.5 s after the start and the certificate window
# 1.5 s after the clicks: three 1-second sleeps find the login window, two
# more the certificate window.
WAITS = [1] * 5


def move_sleeps(moves):
    return [0.2] * 3 * moves


@pytest.mark.parametrize("order, chosen", [
    (1, 0), (0, 0), (-2, 0), (True, 0),
    (2, 1), ("3", 2), (" 3 ", 2), (3.9, 2), (4, 3),
    (9, 3),  # beyond the list: the selection stops at its end
])
def test_the_order_th_certificate_is_submitted(tavro, desktop, host, exe_path, make_login, order, chosen):
    login = make_login(start_delay=2.5, certificate_delay=1.5)
    assert tavro.start_hts(host, exe_path, order, "pw1234") is None
    assert login.submissions == [(DEFAULT_CERTIFICATES[chosen], "pw1234")]
    assert host.messages == []
    assert shell.of(desktop).block_calls == [True, False]
    assert login.starts == 1 and shell.of(desktop).opened == [exe_path]
    assert login.clicks == [1041, 1042]
    moves = max(int(order) - 1, 0)
    assert desktop.clock.sleeps == WAITS + move_sleeps(moves)
    # the header outlined with the layer's default frame before each move
    outlines = desktop.journal.of("outline")
    assert len(outlines) == moves and all(entry[1:] == (2, "green") for entry in outlines)


@pytest.mark.parametrize("pw", [
    "pass word 2", "a+b%c^d~e", "(x){y}[z]", "{}}{{}", "+{ENTER}", "비밀번호!1", " lead and trail ",
    "tab\there", "line\nbreak", "\ud800", "",
])
def test_the_password_arrives_character_for_character(tavro, desktop, host, exe_path, make_login, pw):
    login = make_login(start_delay=2.5, certificate_delay=1.5)
    tavro.start_hts(host, exe_path, 1, pw)
    assert login.submissions == [(DEFAULT_CERTIFICATES[0], pw)]
    assert host.messages == []
    assert shell.of(desktop).block_calls == [True, False]


def test_a_password_given_as_a_number_is_typed_as_its_text(tavro, desktop, host, exe_path, make_login):
    login = make_login(start_delay=2.5, certificate_delay=1.5)
    tavro.start_hts(host, exe_path, 1, 4321)
    assert login.submissions == [(DEFAULT_CERTIFICATES[0], "4321")]


def test_a_password_without_a_text_form_is_reported(tavro, desktop, host, exe_path, make_login):
    class Textless:
        def __str__(self):
            raise RuntimeError("no text form")

    login = make_login(start_delay=2.5, certificate_delay=1.5)
    tavro.start_hts(host, exe_path, 1, Textless())
    assert host.messages == ["no text form"] and host.blocked_at_message == [False]
    assert login.submissions == []


@pytest.mark.parametrize("order, error", [
    ("x", ValueError), ("2.5", ValueError), ("", ValueError), (None, TypeError), ([2], TypeError),
    (float("nan"), ValueError), (float("inf"), OverflowError),
])
def test_an_order_that_is_no_whole_number_raises_before_input_is_blocked(
        tavro, desktop, host, exe_path, make_login, order, error):
    login = make_login()
    with pytest.raises(error):
        tavro.start_hts(host, exe_path, order, "pw")
    assert shell.of(desktop).block_calls == []
    assert host.messages == [] and login.starts == 0 and desktop.clock.sleeps == []


@pytest.mark.parametrize("login_open", [False, True])
@pytest.mark.parametrize("path_kind", ["folder", "empty", "missing"])
def test_a_path_that_is_no_file_is_reported_first(tavro, desktop, host, exe_path, make_login, tmp_path,
                                                   login_open, path_kind):
    login = make_login()
    if login_open:
        login.open_login_window()
    path = {"folder": str(tmp_path), "empty": "", "missing": exe_path + ".old"}[path_kind]
    assert tavro.start_hts(host, path, 2, "pw") is None
    assert host.messages == [PATH_TEXT]
    assert host.blocked_at_message == [False]
    assert shell.of(desktop).block_calls == [True, False]
    assert shell.of(desktop).opened == [] and desktop.clock.sleeps == [] and login.clicks == []


@pytest.mark.parametrize("switches, prepare, waits, opened, clicks", [
    # the login window already open: not started again, found at the first lookup
    ({"certificate_delay": 1.5}, "login", [1, 1, 1], 0, [1041, 1042]),
    # late, found at the 17th lookup
    ({"start_delay": 16.5, "certificate_delay": 0.5}, None, [1] * 17 + [1], 1, [1041, 1042]),
    # the certificate window already in front: no clicks
    ({"start_delay": 2.5, "certificate_in_front": True}, None, [1] * 3 + [1], 1, []),
    ({"certificate_in_front": True}, "login", [1, 1], 0, []),
    # the certificate window late, found at the 9th test
    ({"start_delay": 2.5, "certificate_delay": 8.5}, None, [1] * 3 + [1] * 9, 1, [1041, 1042]),
])
def test_waits_start_from_whatever_state_the_hts_is_in(tavro, desktop, host, exe_path, make_login,
                                                       switches, prepare, waits, opened, clicks):
    login = make_login(**switches)
    if prepare == "login":
        login.open_login_window()
    tavro.start_hts(host, exe_path, 2, "pw")
    assert login.submissions == [(DEFAULT_CERTIFICATES[1], "pw")]
    assert host.messages == []
    assert login.starts == opened
    assert login.clicks == clicks
    assert desktop.clock.sleeps == waits + move_sleeps(1)
    assert shell.of(desktop).block_calls == [True, False]


@pytest.mark.parametrize("switches, text, sleeps", [
    ({"start_delay": None}, NO_LOGIN_TEXT, [1] * 20),
    ({"start_delay": 19.5}, NO_LOGIN_TEXT, [1] * 20),  # after the last lookup
    ({"start_delay": 2.5, "certificate_delay": None}, NO_CERTIFICATE_TEXT, [1] * 3 + [1] * 10),
    ({"start_delay": 2.5, "certificate_delay": 9.5}, NO_CERTIFICATE_TEXT, [1] * 3 + [1] * 10),
])
def test_windows_that_do_not_come_are_reported(tavro, desktop, host, exe_path, make_login, switches, text, sleeps):
    login = make_login(**switches)
    assert tavro.start_hts(host, exe_path, 3, "pw") is None
    assert host.messages == [text]
    assert host.blocked_at_message == [False]
    assert desktop.clock.sleeps == sleeps
    assert shell.of(desktop).block_calls == [True, False]
    assert login.submissions == []


@pytest.mark.parametrize("missing, order, criteria", [
    ("header", 2, "'class_name': 'SysHeader32'"),
    ("password", 1, "Edit1"),
    ("confirm", 3, "인증서 선택(확인)"),
])
def test_a_missing_control_is_reported_with_the_layers_text(tavro, desktop, host, exe_path, make_login,
                                                           missing, order, criteria):
    login = make_login(start_delay=2.5, certificate_delay=1.5, missing=[missing])
    assert tavro.start_hts(host, exe_path, order, "pw") is None
    assert len(host.messages) == 1 and criteria in host.messages[0]
    assert host.blocked_at_message == [False]
    assert shell.of(desktop).block_calls == [True, False]
    assert login.submissions == []


def test_without_a_header_the_first_certificate_needs_no_move(tavro, desktop, host, exe_path, make_login):
    login = make_login(start_delay=2.5, certificate_delay=1.5, missing=["header"])
    tavro.start_hts(host, exe_path, 1, "pw")
    assert login.submissions == [(DEFAULT_CERTIFICATES[0], "pw")] and host.messages == []


def test_the_users_input_is_refused_while_the_login_runs(tavro, desktop, host, exe_path, make_login):
    make_login(start_delay=2.5, certificate_delay=1.5)
    went_through = []
    desktop.clock.later(2.0, lambda: went_through.append(shell.user_press(desktop, "a")))
    tavro.start_hts(host, exe_path, 1, "pw")
    assert went_through == [False]
    assert shell.of(desktop).refused == [("key", "a")]
    assert shell.user_press(desktop, "b") is True


def test_a_failing_report_is_retried_once_and_then_reaches_the_host(tavro, desktop, host, exe_path, make_login):
    make_login()
    host.fail_with = RuntimeError("host busy")
    with pytest.raises(RuntimeError, match="host busy"):
        tavro.start_hts(host, "", 1, "pw")
    assert host.messages == [PATH_TEXT, "host busy"]
    assert shell.of(desktop).block_calls == [True, False, False]


@pytest.mark.parametrize("failure", [KeyboardInterrupt, SystemExit])
def test_input_is_released_on_a_failure_outside_the_general_class(tavro, desktop, host, exe_path, make_login,
                                                                  monkeypatch, failure):
    make_login(start_delay=2.5, certificate_delay=1.5)
    sleeps = []

    def sleep(seconds):
        sleeps.append(seconds)
        if len(sleeps) == 4:
            raise failure()
        desktop.clock.sleep(seconds)

    monkeypatch.setattr(tavro, "sleep", sleep)
    with pytest.raises(failure):
        tavro.start_hts(host, exe_path, 1, "pw")
    assert shell.of(desktop).block_calls == [True, False]
    assert host.messages == []


def test_an_interrupted_report_leaves_input_released(tavro, desktop, host, exe_path, make_login):
    make_login()
    host.fail_with = KeyboardInterrupt()
    with pytest.raises(KeyboardInterrupt):
        tavro.start_hts(host, "", 1, "pw")
    assert host.messages == [PATH_TEXT]
    assert shell.of(desktop).input_blocked is False


@pytest.mark.parametrize("pw", ["s3cr+t", "back\\slash", "비번 1"])
def test_the_password_is_masked_in_a_failure_text(tavro, desktop, host, exe_path, make_login, monkeypatch, pw):
    make_login(start_delay=2.5, certificate_delay=1.5)

    def refuse(self, keys, **options):
        raise RuntimeError("typing %r refused; %s; %s" % (keys, keys, pw))

    monkeypatch.setattr(HwndWrapper, "type_keys", refuse)
    tavro.start_hts(host, exe_path, 1, pw)
    assert len(host.messages) == 1
    assert host.messages[0].startswith("typing '")
    for form in (pw, repr(pw)[1:-1]):
        assert form not in host.messages[0]
    assert "{" not in host.messages[0].replace("{+}", "")
    assert shell.of(desktop).input_blocked is False


def test_the_layer_is_connected_by_handle_with_its_default_backend(tavro, desktop, host, exe_path, make_login,
                                                                  monkeypatch):
    made, connected = [], []

    class Recorded(application.Application):
        def __init__(self, *args, **kwargs):
            made.append((args, kwargs))
            super().__init__(*args, **kwargs)

        def connect(self, **kwargs):
            connected.append(kwargs)
            return super().connect(**kwargs)

    monkeypatch.setattr(tavro, "application", types.SimpleNamespace(Application=Recorded))
    login = make_login(start_delay=2.5, certificate_delay=1.5)
    tavro.start_hts(host, exe_path, 1, "pw")
    assert made == [((), {})]
    assert connected == [{"handle": login.login_window.handle}]
    assert login.submissions == [(DEFAULT_CERTIFICATES[0], "pw")]


def test_the_password_reaches_the_field_when_set_focus_only_activates_its_window(
        tavro, desktop, host, exe_path, make_login, monkeypatch):
    # On Windows set_focus ends in SetForegroundWindow, which activates the
    # control's top-level window and leaves the keyboard focus where it was:
    # after the header click, in the certificate list.
    def activate_only(self):
        desktop.bring_to_front(self._live().top_level())
        return self

    monkeypatch.setattr(HwndWrapper, "set_focus", activate_only)
    login = make_login(start_delay=2.5, certificate_delay=1.5)
    tavro.start_hts(host, exe_path, 2, "pw 1+")
    assert login.submissions == [(DEFAULT_CERTIFICATES[1], "pw 1+")]
    assert host.messages == []
