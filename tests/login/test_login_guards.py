"""start_hts at hostile moments: a certificate position that would block the
user's input for too long, a BlockInput that fails or blocks nothing, a window
that takes the foreground while the password is typed, and passwords that
look like the mask of a failure text. Each case checks what the HTS received,
the input block at every return and how long it lasted on the desktop clock,
the host's messages and the log."""

import types

import pytest

from pywinauto.controls.hwndwrapper import HwndWrapper
from simdesk import shell
from simdesk.hts.login import DEFAULT_CERTIFICATES

BAD_POSITION = "인증서 순서를 확인해주세요."
FOCUS_LOST = "인증서 비밀번호 입력 중 다른 창이 활성화되었습니다. 재시도 해주세요."
NOT_BLOCKED = "입력 차단 실패: 관리자 권한으로 실행해주세요."
MASK = "********"
PW = "pw1234"

# With the login window 2.5 s after the start and the certificate window
# 1.5 s after the clicks, five 1-second waits come before the first move.
WAITS = 5
MOVE = 0.6


def injected_typing_failure(keys):
    """A failure of the typing that quotes the keys, next to a run of stars."""
    return "refused: %s %s" % (keys, "*" * 1000)


# blocked: "never" (BlockInput not called), "call" (on for the whole call),
# "not at all" (asked for and released, but no clock time passed blocked).
CASES = {
    "position 101": dict(order=101, messages=[BAD_POSITION], blocked="never"),
    "position 10**9": dict(order=10 ** 9, messages=[BAD_POSITION], blocked="never"),
    "position past a long long": dict(order=" %d " % 2 ** 64, messages=[BAD_POSITION], blocked="never"),
    "position 100": dict(order=100, submitted=(DEFAULT_CERTIFICATES[-1], PW), blocked="call"),
    "BlockInput fails after taking effect": dict(fault="block raises", raises=OSError, blocked="not at all"),
    "BlockInput returns 0": dict(fault="no rights", submitted=(DEFAULT_CERTIFICATES[0], PW), log=[NOT_BLOCKED],
                                 blocked="not at all"),
    "a window in front before the password": dict(intruder_at_key=0, submitted=(DEFAULT_CERTIFICATES[0], PW),
                                                  intruder_got="", blocked="call"),
    "a window in front at the first key": dict(intruder_at_key=1, box="", intruder_got=PW,
                                               messages=[FOCUS_LOST], blocked="call"),
    "a window in front mid-password": dict(intruder_at_key=3, box=PW[:2], intruder_got=PW[2:],
                                           messages=[FOCUS_LOST], blocked="call"),
    "a window in front at the last key": dict(intruder_at_key=len(PW), box=PW[:-1], intruder_got=PW[-1:],
                                              messages=[FOCUS_LOST], blocked="call"),
    "one-character password": dict(pw="*", fault="typing refused", blocked="call"),
    "mask-like password": dict(pw="**", fault="typing refused", blocked="call"),
    "password with a typed form": dict(pw="+*", fault="typing refused", blocked="call",
                                       masked="refused: %s %s" % (MASK, "*" * 1000)),
}


@pytest.mark.parametrize("case", list(CASES.values()), ids=list(CASES))
def test_login_at_hostile_moments(tavro, desktop, host, exe_path, make_login, monkeypatch, log_lines, case):
    order, pw, fault = case.get("order", 1), case.get("pw", PW), case.get("fault")
    login = make_login(start_delay=2.5, certificate_delay=1.5, intruder_at_key=case.get("intruder_at_key"))
    desk_shell = shell.of(desktop)
    if fault == "no rights":
        desk_shell.elevated = False
    elif fault == "block raises":
        def block_then_fail(block):
            shell.BlockInput(block)
            if block:
                raise OSError("[WinError 5] Access is denied")
            return 1

        monkeypatch.setattr(tavro, "ctypes", types.SimpleNamespace(
            windll=types.SimpleNamespace(user32=types.SimpleNamespace(BlockInput=block_then_fail))))
    elif fault == "typing refused":
        def refuse(self, keys, **options):
            raise RuntimeError(injected_typing_failure(keys))

        monkeypatch.setattr(HwndWrapper, "type_keys", refuse)

    start = desktop.clock.now
    if "raises" in case:
        with pytest.raises(case["raises"]):
            tavro.start_hts(host, exe_path, order, pw)
    else:
        assert tavro.start_hts(host, exe_path, order, pw) is None
    elapsed = desktop.clock.now - start

    # what the HTS received
    submitted = case.get("submitted")
    assert login.submissions == ([submitted] if submitted else [])
    if "box" in case:
        # the keys that reached the password box before the other window
        # came, taken out again so that a retry starts from an empty box
        box = login.certificate_window.password_box
        assert "".join(key for handle, key in desktop.journal.of("key") if handle == box.handle) == case["box"]
        assert box.text == ""
    if "intruder_got" in case:
        assert login.intruder.box.text == case["intruder_got"]

    # the host's messages, the failure text with every form of the password masked
    messages = case.get("messages")
    if fault == "typing refused":
        messages = [case.get("masked", injected_typing_failure(pw).replace(pw, MASK))]
    assert host.messages == (messages or [])
    assert log_lines == case.get("log", [])
    assert not any(pw in line for line in log_lines)

    # the block at every return, and how long it lasted
    assert desk_shell.input_blocked is False
    assert host.blocked_at_message == [False] * len(host.messages)
    if case["blocked"] == "never":
        assert desk_shell.block_calls == [] and login.starts == 0
        assert desktop.clock.sleeps == [] and elapsed == 0
    else:
        assert desk_shell.block_calls == [True, False]
    if case["blocked"] == "call":
        # on from the call's start to its end, which the waits and moves fill
        moves = max(order - 1, 0)
        assert sum(desktop.clock.sleeps) == pytest.approx(WAITS + MOVE * moves)
        assert desk_shell.blocked_time == elapsed >= sum(desktop.clock.sleeps)
    else:
        assert desk_shell.blocked_time == 0


def test_a_refused_position_reaches_the_host_when_its_report_fails(tavro, desktop, host, exe_path, make_login):
    login = make_login()
    host.fail_with = RuntimeError("host busy")
    with pytest.raises(RuntimeError, match="host busy"):
        tavro.start_hts(host, exe_path, 101, PW)
    assert host.messages == [BAD_POSITION]
    assert shell.of(desktop).block_calls == [] and login.starts == 0


def test_an_order_that_does_not_convert_still_raises_before_the_position_test(tavro, desktop, host, exe_path):
    with pytest.raises(ValueError):
        tavro.start_hts(host, exe_path, "101.0", PW)
    assert host.messages == [] and shell.of(desktop).block_calls == []


def test_a_retry_after_a_lost_foreground_submits_the_whole_password(tavro, desktop, host, exe_path, make_login):
    login = make_login(start_delay=2.5, certificate_delay=1.5, intruder_at_key=3)
    tavro.start_hts(host, exe_path, 2, PW)
    assert host.messages == [FOCUS_LOST] and login.submissions == []
    # the certificate window is still up behind the other window
    tavro.start_hts(host, exe_path, 2, PW)
    assert login.submissions == [(DEFAULT_CERTIFICATES[1], PW)]
    assert host.messages == [FOCUS_LOST]
    assert shell.of(desktop).block_calls == [True, False] * 2 and shell.of(desktop).input_blocked is False
