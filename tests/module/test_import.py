"""What importing the module does: settings folder, log file, module variables.

The body runs once per process, so each case imports the module in a fresh
interpreter.
"""

import logging.handlers
import re
from pathlib import Path

import pytest

STAMP = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3}"


def importing(config_file, then="", before=""):
    """A snippet that points the host's configuration at `config_file`, runs
    `before`, imports the module and runs `then`."""
    return f"""
import sys
from kivy.config import Config
Config.filename = {str(config_file)!r}
{before}
import tavro_main
{then}
"""


def check(process):
    assert process.returncode == 0, process.stderr
    return process


def test_settings_folder_is_created_with_its_missing_parents(fresh_python, tmp_path):
    host = tmp_path / "a" / "b" / "host"
    out = check(fresh_python(importing(host / "config.ini", "print(tavro_main.kivy_setting_path)"))).stdout

    assert out == f"{host}\n"
    assert (host / "Settings").is_dir()
    assert (host / "Settings" / "log.txt").read_bytes() == b""


def test_existing_log_is_appended_to_with_one_record_per_call(fresh_python, tmp_path):
    settings = tmp_path / "Settings"
    settings.mkdir()
    (settings / "log.txt").write_text("earlier record\n", encoding="utf-8")
    (settings / "keep.txt").write_text("untouched", encoding="utf-8")
    then = """
tavro_main.info("잔고 조회 완료")
for text in ("첫 줄\\n둘째 줄", ""):
    try:
        tavro_main.error(text)
    except Exception:
        pass
"""
    check(fresh_python(importing(tmp_path / "config.ini", then)))

    lines = (settings / "log.txt").read_text(encoding="utf-8").split("\n")
    assert lines[0] == "earlier record"
    assert re.fullmatch(STAMP + " 잔고 조회 완료", lines[1])
    assert re.fullmatch(STAMP + " 첫 줄", lines[2])
    assert lines[3] == "둘째 줄"
    assert re.fullmatch(STAMP + " ", lines[4])
    assert lines[5:] == [""]
    assert (settings / "keep.txt").read_text(encoding="utf-8") == "untouched"


def test_log_rotates_at_a_million_bytes_into_one_backup(fresh_python, tmp_path):
    settings = tmp_path / "Settings"
    settings.mkdir()
    text = "0123456789" * 3
    record = len("2026-01-02 03:04:05,678 ") + len(text) + 1
    # One record brings the file to 999,999 bytes, the next one would reach
    # the limit and goes to a new file.
    filler = b"x" * (1_000_000 - 1 - record - 1) + b"\n"
    (settings / "log.txt").write_bytes(filler)
    (settings / "log.txt.1").write_text("older backup\n", encoding="utf-8")
    then = f"tavro_main.info({text!r}); tavro_main.info({text!r})"
    check(fresh_python(importing(tmp_path / "config.ini", then)))

    assert sorted(p.name for p in settings.iterdir()) == ["log.txt", "log.txt.1"]
    backup = (settings / "log.txt.1").read_bytes()
    assert len(backup) == 999_999
    assert backup.startswith(filler)
    assert re.fullmatch(STAMP + " " + text + "\n", (settings / "log.txt").read_text(encoding="utf-8"))


@pytest.mark.parametrize("start_file, app_path", [("/opt/host/main.py", "/opt/host"), ("main.py", "")])
def test_app_path_is_the_folder_of_the_start_file(fresh_python, tmp_path, start_file, app_path):
    snippet = importing(tmp_path / "config.ini", "print(repr(tavro_main.app_path))", f"sys.argv = [{start_file!r}]")
    assert check(fresh_python(snippet)).stdout == f"{app_path!r}\n"


def test_module_is_in_sys_modules_while_its_body_imports(fresh_python, tmp_path):
    # A win32con that notes what sys.modules holds when the body imports it,
    # then hands over to the stand-in, which the other stand-ins import from.
    spy = tmp_path / "spy"
    spy.mkdir()
    (spy / "win32con.py").write_text(
        f"""
import sys
seen = sys.modules.get("tavro_main")
sys.seen_by_win32con = seen, hasattr(seen, "fh"), hasattr(seen, "zel")
sys.path.remove({str(spy)!r})
del sys.modules["win32con"]
import win32con
""",
        encoding="utf-8",
    )
    then = """
seen, has_log_handler, has_zel = sys.seen_by_win32con
print(seen is tavro_main, has_log_handler, has_zel)
"""
    snippet = importing(tmp_path / "config.ini", then, f"sys.path.insert(0, {str(spy)!r})")
    assert check(fresh_python(snippet)).stdout == "True True False\n"


REPORT_FAILURE = """
try:
    import tavro_main
except BaseException as failure:
    print(type(failure).__name__, "tavro_main" in sys.modules)
"""


def failing_import(tmp_path, before):
    return f"""
import sys
from kivy.config import Config
Config.filename = {str(tmp_path / "config.ini")!r}
{before}
{REPORT_FAILURE}
"""


@pytest.mark.parametrize(
    "before, failure",
    [
        ('sys.modules["kivy.config"] = None', "ModuleNotFoundError"),
        ('sys.modules["win32gui"] = None', "ModuleNotFoundError"),
        ('sys.modules["pywinauto.keyboard"] = None', "ModuleNotFoundError"),
        ('sys.modules["webbrowser"] = None', "ModuleNotFoundError"),
        ("Config.filename = None", "TypeError"),
        ("sys.argv = []", "IndexError"),
    ],
    ids=["no kivy.config", "no win32gui", "no pywinauto.keyboard", "no webbrowser", "file name not a path", "empty argv"],
)
def test_failing_body_ends_the_import_and_leaves_no_module(fresh_python, tmp_path, before, failure):
    assert check(fresh_python(failing_import(tmp_path, before))).stdout == f"{failure} False\n"


def test_steps_done_before_a_missing_package_stay_done(fresh_python, tmp_path):
    then = """
import logging
print([type(h).__name__ for h in logging.getLogger("ZEL").handlers])
"""
    out = check(fresh_python(failing_import(tmp_path, 'sys.modules["webbrowser"] = None') + then)).stdout
    assert out == "ModuleNotFoundError False\n['RotatingFileHandler']\n"
    assert (tmp_path / "Settings" / "log.txt").is_file()


def test_order_mode_and_balance_table_are_absent_after_import(fresh_python, tmp_path):
    then = """
import time
for name in ("lock", "data_set"):
    try:
        getattr(tavro_main, name)
    except AttributeError:
        print(name, "absent")
print(vars(tavro_main.zel), tavro_main.sleep is time.sleep)
"""
    out = check(fresh_python(importing(tmp_path / "config.ini", then))).stdout
    assert out == "lock absent\ndata_set absent\n{} True\n"


def test_body_binds_the_packages_it_imports(tavro):
    import ctypes, os, random, sys, time, unicodedata, webbrowser
    import win32api, win32clipboard, win32com.client, win32con, win32gui
    import pywinauto
    from kivy.config import Config

    expected = {
        "logging": logging, "handlers": logging.handlers, "sys": sys, "os": os, "Config": Config,
        "win32gui": win32gui, "win32clipboard": win32clipboard, "win32con": win32con, "win32api": win32api,
        "win32com": win32com, "application": pywinauto.application, "pywinauto": pywinauto,
        "RemoteMemoryBlock": pywinauto.remote_memory_block.RemoteMemoryBlock,
        "send_keys": pywinauto.keyboard.send_keys, "normalize": unicodedata.normalize, "time": time,
        "random": random, "ctypes": ctypes, "webbrowser": webbrowser,
    }
    assert {name: getattr(tavro, name, None) for name in expected} == expected
    assert hasattr(win32com, "client")


def test_logger_zel_writes_only_through_the_rotating_log(tavro):
    log = logging.getLogger("ZEL")
    assert tavro.log is log
    assert log.level == logging.INFO and log.propagate
    assert log.handlers == [tavro.fh]
    fh = tavro.fh
    assert isinstance(fh, logging.handlers.RotatingFileHandler)
    assert (fh.maxBytes, fh.backupCount, fh.encoding) == (1_000_000, 1, "utf-8")
    assert Path(fh.baseFilename) == Path(tavro.kivy_setting_path, "Settings", "log.txt")
    assert fh.formatter is tavro.format
    assert tavro.format._fmt == "%(asctime)s %(message)s"


def test_zel_is_the_one_instance_of_an_empty_class(tavro):
    zel_class = tavro.CLASS_ZEL
    assert type(tavro.zel) is zel_class
    assert (zel_class.__name__, zel_class.__module__, zel_class.__bases__) == ("CLASS_ZEL", "tavro_main", (object,))
    assert zel_class.__doc__ is None
    assert [name for name in vars(zel_class) if not name.startswith("__")] == []


def test_zel_keeps_attributes_set_under_any_name(tavro):
    tier = "t%d_qty" % 13
    setattr(tavro.zel, tier, 42)
    tavro.zel.t1 = [1, 2]
    assert (getattr(tavro.zel, tier), tavro.zel.t1) == (42, [1, 2])
    with pytest.raises(AttributeError, match="CLASS_ZEL"):
        tavro.zel.never_set


@pytest.mark.parametrize("variable, folder", [("KIVY_HOME", "kivy home"), ("HOME", "user/.kivy")])
def test_imported_by_hand_the_settings_go_to_the_users_kivy_folder(fresh_python, tmp_path, variable, folder):
    # No test points the host's configuration anywhere: Kivy's own default
    # file name decides, never the root of the file system.
    value = tmp_path / ("kivy home" if variable == "KIVY_HOME" else "user")
    code = """
import os
os.environ.pop("KIVY_HOME", None)
os.environ[%r] = %r
import tavro_main
print(tavro_main.kivy_setting_path)
""" % (variable, str(value))
    out = check(fresh_python(code)).stdout
    expected = tmp_path / folder
    assert out == f"{expected}\n"
    assert (expected / "Settings" / "log.txt").is_file()
