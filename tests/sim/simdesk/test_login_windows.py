"""The simulated HTS login and certificate windows and the shell that starts
them, driven directly through the desktop model."""

import pytest

from simdesk import shell
from simdesk.hts import HTS
from simdesk.hts.login import CERTIFICATE_TITLE, CONFIRM_TITLE, DEFAULT_CERTIFICATES, LOGIN_TITLE, HTSLogin


@pytest.fixture
def exe_path(tmp_path):
    path = tmp_path / "nfstarter.exe"
    path.write_bytes(b"MZ")
    return str(path)


def child(window, cls=None, title=None, control_id=None):
    for control in window.descendants():
        if ((cls is None or control.cls == cls) and (title is None or control.title == title)
                and (control_id is None or control.control_id == control_id)):
            return control
    return None


def test_opening_the_executable_starts_the_login_window_after_its_delay(desktop, exe_path):
    login = HTSLogin(desktop, exe_path, start_delay=2.0)
    assert shell.webbrowser.open(exe_path) is True
    desktop.clock.advance(1.9)
    assert desktop.windows == []
    desktop.clock.advance(0.1)
    front = desktop.foreground()
    assert (front.cls, front.title) == ("#32770", LOGIN_TITLE)
    assert front.process is login.process and login.starts == 1


@pytest.mark.parametrize("opened", ["elsewhere.exe", None, 12])
def test_only_a_registered_program_that_is_on_disk_starts(desktop, exe_path, tmp_path, opened):
    login = HTSLogin(desktop, exe_path, start_delay=0.0)
    path = str(tmp_path / opened) if isinstance(opened, str) else opened
    assert shell.webbrowser.open(path) is False
    desktop.clock.advance(1)
    assert login.starts == 0 and desktop.windows == []


def test_a_program_whose_file_is_gone_does_not_start(desktop, exe_path, tmp_path):
    login = HTSLogin(desktop, exe_path, start_delay=0.0)
    (tmp_path / "nfstarter.exe").unlink()
    assert shell.webbrowser.open(exe_path) is False
    assert login.starts == 0


@pytest.mark.parametrize("clicks, opens", [
    ([1041, 1042], True),
    ([1042], False),
    ([1042, 1041], False),
    ([1041], False),
])
def test_certificate_login_takes_1041_then_1042(desktop, exe_path, clicks, opens):
    login = HTSLogin(desktop, exe_path, certificate_delay=1.0)
    window = login.open_login_window()
    for control_id in clicks:
        child(window, control_id=control_id).on_click()
    desktop.clock.advance(0.9)
    assert desktop.foreground() is window
    desktop.clock.advance(0.1)
    front = desktop.foreground()
    assert (CERTIFICATE_TITLE in front.title) is opens
    assert login.clicks == clicks


def test_the_certificate_window_never_comes_when_switched_off(desktop, exe_path):
    login = HTSLogin(desktop, exe_path, certificate_delay=None)
    window = login.open_login_window()
    child(window, control_id=1041).on_click()
    child(window, control_id=1042).on_click()
    desktop.clock.advance(60)
    assert desktop.foreground() is window


def test_the_list_moves_with_down_once_the_header_gave_it_the_focus(desktop, exe_path):
    login = HTSLogin(desktop, exe_path, certificate_in_front=True)
    login.open_login_window()
    certificates = desktop.foreground()
    assert certificates.title == CERTIFICATE_TITLE and desktop.windows[1].title == LOGIN_TITLE
    desktop.press("DOWN")  # the focus starts in the password box
    assert certificates.selected_certificate == DEFAULT_CERTIFICATES[0]
    child(certificates, "SysHeader32").on_click()
    for _ in range(2):
        desktop.press("DOWN")
    assert certificates.selected_certificate == DEFAULT_CERTIFICATES[2]
    for _ in range(5):
        desktop.press("DOWN")
    assert certificates.selected_certificate == DEFAULT_CERTIFICATES[-1]
    desktop.press("UP")
    assert certificates.selected_certificate == DEFAULT_CERTIFICATES[-2]


@pytest.mark.parametrize("tokens, password", [
    (["a", "SHIFT+B", "SPACE", "1", "SHIFT+1", "비"], "aB 1!비"),
    (["a", "b", "BACKSPACE", "CTRL+A", "c"], "ac"),
])
def test_the_password_box_keeps_what_the_keys_type(desktop, exe_path, tokens, password):
    login = HTSLogin(desktop, exe_path, certificate_in_front=True)
    login.open_login_window()
    for token in tokens:
        desktop.press(token)
    child(desktop.foreground(), title=CONFIRM_TITLE).on_click()
    assert login.submissions == [(DEFAULT_CERTIFICATES[0], password)]
    assert desktop.windows == []


def test_enter_in_the_certificate_window_confirms(desktop, exe_path):
    login = HTSLogin(desktop, exe_path, certificate_in_front=True)
    login.open_login_window()
    for token in ["p", "w", "ENTER"]:
        desktop.press(token)
    assert login.submissions == [(DEFAULT_CERTIFICATES[0], "pw")]


@pytest.mark.parametrize("typed, logs_in", [("pw", True), ("px", False)])
def test_the_main_session_comes_up_a_moment_after_a_good_login(desktop, exe_path, typed, logs_in):
    login = HTSLogin(desktop, exe_path, certificate_in_front=True, password="pw", session_delay=2.0,
                     session=lambda process: HTS(desktop, process=process))
    login.open_login_window()
    for token in list(typed) + ["ENTER"]:
        desktop.press(token)
    desktop.clock.advance(1.9)
    assert desktop.windows == [] and login.hts is None
    desktop.clock.advance(0.1)
    if logs_in:
        front = desktop.foreground()
        assert (front.cls, front.title) == ("_NFHeroMainClass", "영웅문Global")
        assert front.process is login.process and login.hts.main is front
    else:
        assert desktop.windows == [] and login.hts is None


@pytest.mark.parametrize("missing, cls, title", [
    ("header", "SysHeader32", None), ("password", "Edit", None), ("confirm", None, CONFIRM_TITLE)])
def test_a_missing_control_is_not_there(desktop, exe_path, missing, cls, title):
    login = HTSLogin(desktop, exe_path, certificate_in_front=True, missing=[missing])
    login.open_login_window()
    assert child(desktop.foreground(), cls, title) is None


def test_the_block_refuses_the_users_keys_and_clicks_only(desktop, exe_path):
    login = HTSLogin(desktop, exe_path)
    window = login.open_login_window()
    button = child(window, control_id=1041)
    shell.BlockInput(True)
    assert shell.user_press(desktop, "x") is False
    assert shell.user_click(desktop, button) is False
    assert login.clicks == []
    desktop.press("y")  # injected by the blocking program: goes through
    assert desktop.journal.of("key") == [(desktop.focus.handle, "y")]
    shell.BlockInput(False)
    assert shell.user_click(desktop, button) is True
    assert login.clicks == [1041]
    assert shell.of(desktop).refused == [("key", "x"), ("click", button.handle)]
    assert shell.of(desktop).block_calls == [True, False]


@pytest.mark.parametrize("at_key, box, notice", [(0, "", "abc"), (1, "", "abc"), (3, "ab", "c"), (4, "abc", "")])
def test_a_notice_that_comes_to_the_front_takes_the_rest_of_the_keys(desktop, exe_path, at_key, box, notice):
    login = HTSLogin(desktop, exe_path, certificate_in_front=True, intruder_at_key=at_key)
    login.open_login_window()
    certificates = login.certificate_window
    child(certificates, "SysHeader32").on_click()
    desktop.press("DOWN")  # into the list: no key of the password
    desktop.focus = certificates.password_box
    for token in "abc":
        desktop.press(token)
    assert certificates.password_box.text == box
    assert certificates.selected_certificate == DEFAULT_CERTIFICATES[1 if at_key else 0]
    if at_key == 4:
        assert login.intruder is None and desktop.foreground() is certificates
    else:
        assert login.intruder.box.text == notice and desktop.foreground() is login.intruder


def test_without_administrator_rights_the_block_blocks_nothing(desktop, exe_path):
    login = HTSLogin(desktop, exe_path)
    button = child(login.open_login_window(), control_id=1041)
    shell.of(desktop).elevated = False
    assert shell.BlockInput(True) == 0
    assert shell.user_click(desktop, button) is True
    assert shell.BlockInput(False) == 0
    assert login.clicks == [1041] and shell.of(desktop).refused == []
    assert shell.of(desktop).blocked_time == 0


def test_the_time_blocked_runs_on_the_desktop_clock_from_the_first_block_to_its_release(desktop):
    for block, then in [(True, 2.5), (True, 1.0), (False, 3.0), (False, 0.5), (True, 0.25), (False, 0)]:
        assert shell.BlockInput(block) == 1
        desktop.clock.advance(then)
    assert shell.of(desktop).blocked_time == 3.75
