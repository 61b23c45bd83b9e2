"""Shared fixtures.

The stand-in platform packages (sim/platform) and the simulated desktop
(sim/simdesk) go first on sys.path, by pytest's pythonpath in pyproject.toml.
The module is imported once per session, after its settings folder has been
pointed at a temporary one: its body runs at import and writes Settings/log.txt
there. Tests reach it through the `tavro` fixture, never by importing it at the
top of a test file, which would run the body before the folder is set.
"""

import logging
import os
import subprocess
import sys
import textwrap

import bootstrap
import pytest


@pytest.fixture(scope="session")
def tavro(tmp_path_factory):
    """The module, imported once with its settings folder in a temporary folder."""
    bootstrap.set_settings_folder(tmp_path_factory.mktemp("host"))
    import tavro_main

    return tavro_main


@pytest.fixture
def log_lines(tavro):
    """The messages that the logger "ZEL" receives during the test, in order."""
    lines = []

    class Collect(logging.Handler):
        def emit(self, record):
            lines.append(record.getMessage())

    handler = Collect(logging.INFO)
    logger = logging.getLogger("ZEL")
    logger.addHandler(handler)
    yield lines
    logger.removeHandler(handler)


@pytest.fixture
def fresh_python(tmp_path):
    """Runs a snippet in a new interpreter, with the stand-ins on PYTHONPATH
    and the test's temporary folder as the working folder; returns the
    completed process. The module's body runs once per process, so what
    happens at import is tested this way."""

    def run(code):
        env = dict(os.environ, PYTHONIOENCODING="utf-8", PYTHONPATH=os.pathsep.join(bootstrap.PATHS))
        return subprocess.run(
            [sys.executable, "-c", textwrap.dedent(code)],
            cwd=tmp_path,
            env=env,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            encoding="utf-8",
            errors="replace",
            timeout=120,
        )

    return run


@pytest.fixture
def desktop(tavro, monkeypatch):
    """A fresh simulated desktop whose clock is the module's sleep, and no
    account walk of an earlier test left unsettled."""
    import simdesk

    desk = simdesk.new_desktop()
    monkeypatch.setattr(tavro, "sleep", desk.clock.sleep)
    monkeypatch.setattr(tavro, "account_walk_unsettled", False, raising=False)
    return desk


@pytest.fixture
def hts(desktop):
    """One running simulated HTS with its defaults."""
    from simdesk.hts import HTS

    return HTS(desktop)


# The switches of each HTS screen: set them before the screen opens, or
# while it is open for what it does next.

@pytest.fixture
def balance_settings(hts):
    """The switches of the balance, screen 2150."""
    return hts.settings["2150"]


@pytest.fixture
def mini_order_settings(hts):
    """The switches of the mini-order window, screen 2102."""
    return hts.settings["2102"]


@pytest.fixture
def unfilled_settings(hts):
    """The switches of the unfilled orders, screen 2152."""
    return hts.settings["2152"]


@pytest.fixture
def record_calls(tavro, monkeypatch):
    """Replaces module attributes with recorders, until the test ends.

    `record_calls("info", "error")` records each call to the attributes
    named as (name, *arguments) and passes it on to what stood there;
    `record_calls(buy=place)` passes the calls on to `place` instead. Each
    use returns its own list of calls, in order."""

    def record(*names, **passed_to):
        calls = []
        for name, function in dict({name: getattr(tavro, name) for name in names}, **passed_to).items():
            def recorder(*arguments, _name=name, _function=function):
                calls.append((_name,) + arguments)
                return _function(*arguments)

            monkeypatch.setattr(tavro, name, recorder, raising=False)
        return calls

    return record
