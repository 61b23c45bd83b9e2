"""Fixtures for start_hts on the simulated desktop: the module's sleep, shell
and input block are the desktop's, and the host records what it is told."""

import pytest

from simdesk import shell
from simdesk.hts.login import HTSLogin


@pytest.fixture
def desktop(desktop, tavro, monkeypatch):
    """The suite's desktop, whose shell also stands in for the module's
    webbrowser and ctypes."""
    monkeypatch.setattr(tavro, "webbrowser", shell.webbrowser)
    monkeypatch.setattr(tavro, "ctypes", shell.desktop_ctypes())
    return desktop


@pytest.fixture
def exe_path(tmp_path):
    path = tmp_path / "영웅문Global" / "nfstarter.exe"
    path.parent.mkdir()
    path.write_bytes(b"MZ")
    return str(path)


@pytest.fixture
def make_login(desktop, exe_path):
    """The HTS executable at `exe_path`, with the switches given."""

    def make(**switches):
        return HTSLogin(desktop, exe_path, **switches)

    return make


class Host:
    """The host application: records each error_msg text and whether input
    was blocked when it came; `fail_with` makes error_msg raise."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.messages = []
        self.blocked_at_message = []
        self.fail_with = None

    def error_msg(self, text):
        self.messages.append(text)
        self.blocked_at_message.append(shell.of(self.desktop).input_blocked)
        if self.fail_with is not None:
            raise self.fail_with


@pytest.fixture
def host(desktop):
    return Host(desktop)
