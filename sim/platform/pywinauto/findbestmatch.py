"""Stand-in for pywinauto.findbestmatch: controls addressed by the names that
the layer derives from class name and order.

Among a window's controls, in the order given, the k-th control of class C
is named C + str(k), and the first is also named C and C + "0"; tab strips
("SysTabControl32") answer to "TabControl" as well. Names match without
regard to case and exactly: a name that no control has fails, however close.
"""

# class name -> the other class name under which the layer also names it
_FRIENDLY_CLASS = {"SysTabControl32": "TabControl"}


class MatchError(IndexError):
    """No control has the name."""

    def __init__(self, items=None, tofind=""):
        self.items = items
        self.tofind = tofind
        super().__init__("Could not find '%s' in '%s'" % (tofind, items))


def control_names(windows):
    """{lower-case name: window} for `windows` in their order; where two
    controls would share a name, the first keeps it."""
    names = {}
    counts = {}
    for window in windows:
        for cls in (window.cls, _FRIENDLY_CLASS.get(window.cls)):
            if cls is None:
                continue
            counts[cls] = index = counts.get(cls, 0) + 1
            for name in [cls + str(index)] + ([cls, cls + "0"] if index == 1 else []):
                names.setdefault(name.lower(), window)
    return names


def find_best_control_match(name, windows):
    names = control_names(windows)
    try:
        return names[name.lower()]
    except KeyError:
        raise MatchError(items=sorted(names), tofind=name) from None
