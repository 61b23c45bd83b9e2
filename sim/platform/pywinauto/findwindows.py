"""Stand-in for pywinauto.findwindows: picking windows by criteria, with the
real layer's rules and order of tests.

Top-level windows come in z-order (the process's ones when `process` is
given), controls depth first below `parent`; a `handle` gives that window
at once, whatever else is asked. The other criteria filter in this order:
control id, class name, process, title (exact) or title_re, shown
(`visible_only`, on by default), enabled (`enabled_only`), best match among
what is left, and `found_index` last. More than one window left without
`found_index` is an ambiguity.
"""

import re

import simdesk

from . import findbestmatch

CRITERIA = ("class_name", "parent", "process", "title", "title_re", "top_level_only", "visible_only",
            "enabled_only", "best_match", "handle", "found_index", "control_id", "backend")


class ElementNotFoundError(Exception):
    """No element matched the criteria."""


class ElementAmbiguousError(Exception):
    """More than one element matched the criteria and none was chosen by index."""


def check_criteria(criteria):
    unknown = sorted(set(criteria) - set(CRITERIA) - {"app"})
    if unknown:
        raise TypeError("Unsupported window criteria: %s" % ", ".join(unknown))


def find_elements(class_name=None, parent=None, process=None, title=None, title_re=None, top_level_only=True,
                  visible_only=True, enabled_only=False, best_match=None, handle=None, found_index=None,
                  control_id=None, backend=None):
    """The simulated windows that the criteria select, in order. `parent`
    and `process` are a simulated window and a simulated process."""
    from .controls import wrapper_for  # the controls import this module

    desktop = simdesk.current()
    if handle is not None:
        return [desktop._by_handle.get(handle, handle)]
    if top_level_only:
        elements = list(desktop.windows)
        if parent is not None:
            elements = [window for window in elements if window.parent is parent]
    else:
        elements = list((parent or _Root(desktop)).descendants())
    if not elements:
        if found_index is not None and found_index > 0:
            raise ElementNotFoundError("found_index is specified as {0}, but no windows found".format(found_index))
        return elements
    if control_id is not None:
        elements = [window for window in elements if window.control_id == control_id]
    if class_name is not None:
        elements = [window for window in elements if window.cls == class_name]
    if process is not None:
        elements = [window for window in elements if window.process is process]
    if title is not None:
        elements = [window for window in elements if wrapper_for(window).window_text() == title]
    elif title_re is not None:
        elements = [window for window in elements if re.match(title_re, wrapper_for(window).window_text())]
    if visible_only:
        elements = [window for window in elements if window.is_shown()]
    if enabled_only:
        elements = [window for window in elements if window.enabled]
    if best_match is not None:
        wrappers = [wrapper_for(window) for window in elements]
        elements = [wrapper._window for wrapper in findbestmatch.find_best_control_matches(best_match, wrappers)]
    if found_index is not None:
        if found_index >= len(elements):
            raise ElementNotFoundError("found_index is specified as {0}, but {1} window/s found".format(
                found_index, len(elements)))
        elements = elements[found_index:found_index + 1]
    return elements


def find_element(**criteria):
    elements = find_elements(**criteria)
    if not elements:
        raise ElementNotFoundError(criteria)
    if len(elements) > 1:
        error = ElementAmbiguousError("There are {0} elements that match the criteria {1}".format(
            len(elements), criteria))
        error.elements = elements
        raise error
    return elements[0]


class _Root:
    """The desktop as a parent: every window below every top-level window."""

    def __init__(self, desktop):
        self.desktop = desktop

    def descendants(self):
        for top in self.desktop.windows:
            yield top
            yield from top.descendants()
