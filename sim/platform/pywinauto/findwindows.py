"""Stand-in for pywinauto.findwindows: picking windows by criteria."""

import re

from . import findbestmatch

CRITERIA = ("found_index", "title", "title_re", "handle", "class_name", "control_id", "best_match")


class ElementNotFoundError(Exception):
    """No element matched the criteria."""


class ElementAmbiguousError(Exception):
    """More than one element matched the criteria and none was chosen by index."""


def check_criteria(criteria):
    unknown = sorted(set(criteria) - set(CRITERIA))
    if unknown:
        raise TypeError("Unsupported window criteria: %s" % ", ".join(unknown))


def find_window(shown, every, criteria):
    """The one window that `criteria` select. `shown` are the candidates in
    order (z-order, or depth first); `every` adds the hidden windows, which
    only a `handle` criterion reaches. `best_match` names a control among
    all of `shown`, before the other criteria test it."""
    tests = dict(criteria)
    found_index = tests.pop("found_index", None)
    name = tests.pop("best_match", None)
    pool = [window for window in every if window.handle == tests["handle"]] if "handle" in tests else shown
    if name is not None:
        pool = [findbestmatch.find_best_control_match(name, pool)]
    matches = [window for window in pool if _matches(window, tests)]
    if found_index is not None:
        if 0 <= found_index < len(matches):
            return matches[found_index]
        raise ElementNotFoundError(criteria)
    if not matches:
        raise ElementNotFoundError(criteria)
    if len(matches) > 1:
        raise ElementAmbiguousError("There are %d elements that match the criteria %r" % (len(matches), criteria))
    return matches[0]


def _matches(window, tests):
    for key, wanted in tests.items():
        if key == "title_re":
            if re.match(wanted, window.title) is None:
                return False
        elif getattr(window, _WINDOW_ATTRIBUTES[key]) != wanted:
            return False
    return True


# criterion -> the attribute of the simulated window that it tests
_WINDOW_ATTRIBUTES = {"title": "title", "handle": "handle", "class_name": "cls", "control_id": "control_id"}
