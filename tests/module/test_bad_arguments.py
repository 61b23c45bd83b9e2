"""Every module function, called with arguments of unexpected types, ends with
a Python exception or a result, never with a crash of the process.

The calls run in a child interpreter, so that a crash shows as the child's
exit status instead of ending the test run.
"""

import itertools
import math
import re
import types
from pathlib import Path


class TextlessObject:
    """An object whose text form cannot be made."""

    def __str__(self):
        raise RuntimeError("no text form")


ODD_ARGUMENTS = [
    None, "", "text", "\ud800", 10**400, -(10**400), math.nan, math.inf, -1.5, [1, "x"], {"key": None},
    TextlessObject(), ValueError("an exception as an argument"),
]
# What stands in the other positions while one position gets an odd argument.
PLAIN_ARGUMENT = 1


def module_functions(module):
    """The module's own bound functions, without those of imported packages."""
    return {
        name: value
        for name, value in vars(module).items()
        if not name.startswith("_")
        and isinstance(value, types.BuiltinFunctionType)
        and getattr(value, "__module__", None) == module.__name__
    }


def split_parameters(text):
    """The parameters of a signature line, split at the commas between them."""
    parameters, depth, quote, current = [], 0, None, ""
    for char in text:
        if quote:
            quote = None if char == quote else quote
        elif char in "'\"":
            quote = char
        elif char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
        elif char == "," and depth == 0:
            parameters.append(current.strip())
            current = ""
            continue
        current += char
    if current.strip():
        parameters.append(current.strip())
    return [p for p in parameters if p not in ("*", "/")]


def arities(function):
    """Every count of positional arguments the function takes, read from the
    signature lines that pybind11 puts at the head of its documentation."""
    pattern = r"^(?:\d+\. )?%s\((.*)\) ->" % re.escape(function.__name__)
    counts = set()
    for parameters in re.findall(pattern, function.__doc__ or "", re.M):
        parameters = split_parameters(parameters)
        required = sum("=" not in p for p in parameters)
        counts.update(range(required, len(parameters) + 1))
    return sorted(counts)


def argument_lists(arity):
    """Each odd argument in every position at once, and alone in each position."""
    if arity == 0:
        return [[]]
    lists = []
    for odd in ODD_ARGUMENTS:
        lists.append([odd] * arity)
        if arity > 1:
            for position in range(arity):
                arguments = [PLAIN_ARGUMENT] * arity
                arguments[position] = odd
                lists.append(arguments)
    return lists


def empty_desktop(module):
    """A fresh simulated desktop with nothing running: the calls that work on
    the HTS end where they look for it."""
    import simdesk

    simdesk.new_desktop()


def running_hts(module):
    """A fresh simulated HTS with its mini-order window open, a balance table
    and an order mode, and a messenger with a chat open, so that odd arguments
    reach the calls' deeper steps."""
    import ctypes

    import ctypes_windll
    import simdesk
    from simdesk.hts import HTS
    from simdesk.messenger import Messenger

    desktop = simdesk.new_desktop()
    HTS(desktop).open_screen("2102")
    Messenger(desktop, chats=["text"]).open_chat("text")
    if not hasattr(ctypes, "windll"):
        ctypes.windll = ctypes_windll
    module.data_set = [["코드", "종목명", "현재가"], ["QQQ", "인베스코 QQQ 트러스트", "448.52"], [""]]
    module.lock = True


SCENES = (empty_desktop, running_hts)


def trouble(failure):
    """What an exception says about the module's use of the C API: a result
    returned with an error set, a failure of pybind11 itself, or an exception
    that is not an Exception."""
    if isinstance(failure, SystemError) or not isinstance(failure, Exception):
        return True
    message = failure.args[0] if failure.args else None
    return isinstance(failure, RuntimeError) and isinstance(message, str) and message.startswith("pybind11::")


def call_everything(config_file, report_file):
    from kivy.config import Config
    from simdesk import shell

    Config.filename = config_file
    import tavro_main

    with open(report_file, "w", encoding="utf-8", buffering=1) as report:
        calls = 0
        for name, function in sorted(module_functions(tavro_main).items()):
            if not arities(function):
                report.write("trouble %s: no signature to call it by\n" % name)
            for arity in arities(function):
                for arguments, scene in itertools.product(argument_lists(arity), SCENES):
                    call = "%s(%s) on %s" % (name, ", ".join(map(repr, arguments)), scene.__name__)
                    report.write("call %s\n" % call)
                    # every call meets its scene afresh, never pauses and
                    # opens and blocks nothing real
                    tavro_main.sleep = lambda *seconds: None
                    shell.install(tavro_main)
                    scene(tavro_main)
                    calls += 1
                    try:
                        function(*arguments)
                    except BaseException as failure:
                        if trouble(failure):
                            report.write("trouble %s: %r\n" % (call, failure))
        report.write("done %d calls\n" % calls)


def test_no_argument_crashes_any_module_function(fresh_python, tmp_path):
    report_file = tmp_path / "report.txt"
    child = fresh_python(f"""
import sys
sys.path.insert(0, {str(Path(__file__).parent)!r})
from test_bad_arguments import call_everything
call_everything({str(tmp_path / "host" / "config.ini")!r}, {str(report_file)!r})
""")
    lines = report_file.read_text(encoding="utf-8").splitlines() if report_file.exists() else []
    assert child.returncode == 0, "child ended with %d during %s\n%s" % (
        child.returncode, lines[-1:] or "the import", child.stderr[-2000:])
    assert [line for line in lines if line.startswith("trouble ")] == []
    assert lines[-1].startswith("done ")
