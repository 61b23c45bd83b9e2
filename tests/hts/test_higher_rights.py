"""What the module reports when the HTS runs with higher rights than the
host (started as administrator, the host not): Windows keeps the host's
keys and window messages from it and the automation layer cannot open its
process."""

import pytest

import win32api
from pywinauto.remote_memory_block import AccessDenied

CHECK_STATE = "HTS 상태를 확인해주세요. 자세한 내용은 Log 기록에 남아 있습니다."
NO_RIGHTS = ("[WinError 5] Access is denied.process: %d",)
QQQ = "인베스코 QQQ 트러스트"


def nothing(tavro, hts):
    pass


def session(tavro, hts):
    """initial, ready and account, while the HTS still runs with the host's rights."""
    assert tavro.initial() == "OK"
    tavro.ready()
    tavro.account("55120001")


def mini_order_open(tavro, hts):
    hts.open_screen("2102")


def outcome(call):
    try:
        return "returned", call()
    except Exception as failure:  # noqa: BLE001  (the outcome is what is tested)
        return type(failure), failure.args


# before the rights change, the call, what it gives, its log lines
CASES = {
    # the sweep's Escape never arrives, but the main window stands in front
    "initial": (nothing, lambda t: t.initial(), ("returned", "OK"), []),
    # the pop-up's WM_CLOSE never arrives: the close times out
    "initial with a pop-up": (lambda t, hts: hts.popup_blank(), lambda t: t.initial(), ("returned", CHECK_STATE),
                              ["Pop-up 차단: Type 1", "HTS 상태 오류 Log", '윈도우의 이름은 "", 0개의 구성요소가 있음']),
    # the memory probe: no word of rights
    "ready": (nothing, lambda t: t.ready(), (Exception, ("Retry",)), ["Retry"]),
    # the screen number typed into the menu toolbar never arrives
    "account": (nothing, lambda t: t.account("55120002"), (Exception, ("미니주문 실행 지연",)), ["미니주문 실행 지연"]),
    "account, the window open": (mini_order_open, lambda t: t.account("55120002"),
                                 (win32api.error, (5, "PostMessage", "Access is denied.")), []),
    "check_deep": (session, lambda t: t.check_deep(), (AccessDenied, NO_RIGHTS), ["매매기능 잠금: 테스트 모드"]),
    "buy": (session, lambda t: t.buy("55120001", "QQQ", 1, 440.0, "LOC", QQQ), (AccessDenied, NO_RIGHTS), []),
}


@pytest.mark.parametrize("before, call, result, lines", CASES.values(), ids=CASES.keys())
def test_an_hts_with_higher_rights_receives_nothing(tavro, hts, desktop, host_in_front, log_lines, before, call,
                                                    result, lines):
    before(tavro, hts)
    del log_lines[:]
    start = len(desktop.journal)
    hts.process.elevated = True
    got = outcome(lambda: call(tavro))
    if got[0] is AccessDenied:
        got = (AccessDenied, got[1][:1])  # its second argument is the process id
    assert got == result
    assert log_lines == lines
    # keys typed while the host's window is in front still reach it
    assert {entry[1] for entry in desktop.journal[start:] if entry[0] == "key"} <= {host_in_front.handle}
    assert hts.book.orders == []
