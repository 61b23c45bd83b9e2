"""Stand-in for pywinauto.application: an application object bound to the
process of a window, and lazy window lookups (WindowSpecification).

A lookup holds criteria, not a window: it is resolved afresh at every use,
and as the real layer does, a use waits up to `Timings.window_find_timeout`
(5 s) of virtual time for the window to be found before it raises what the
last try raised (ElementNotFoundError, MatchError, InvalidWindowHandle); an
ambiguity raises at once. `exists()` waits `Timings.exists_timeout` (0.5 s)
and sees hidden and disabled windows too; like the real layer it marks the
lookup's own criteria so, and later uses of that lookup see them as well.
"""

import warnings

import simdesk

from . import findbestmatch, findwindows, timings
from .controls import InvalidWindowHandle, wrapper_for, wrapper_has
from .timings import Timings

LOOKUP_TIME = 0.001  # seconds of virtual time that one try of a lookup takes

_RETRIED = (findwindows.ElementNotFoundError, findbestmatch.MatchError, InvalidWindowHandle)


class AppNotConnected(Exception):
    """The application object is used before `connect`."""


class Application:
    def __init__(self, backend="win32", datafilename=None, allow_magic_lookup=True):
        if backend != "win32":
            raise ValueError('Backend "{0}" is not registered!'.format(backend))
        self.backend = backend
        self.process = None  # the process id, as the real object keeps it
        self._process = None
        self._connected = False

    def connect(self, handle=None, **kwargs):
        """Binds to the process of the window `handle`."""
        window = simdesk.current().window(handle) if isinstance(handle, int) else None
        if window is None:
            raise RuntimeError("Invalid handle %r passed to connect()" % (handle,))
        self._process = window.process
        self._connected = True
        self.process = window.process.pid if window.process is not None else None
        return self

    def window(self, **criteria):
        """A top-level window of the process: the first criteria of a lookup."""
        if not self._connected:
            raise AppNotConnected("Please use start or connect before trying anything else")
        findwindows.check_criteria(criteria)
        return WindowSpecification(self, [dict(criteria)])

    def __getitem__(self, key):
        return self.window(best_match=key)

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        return self[name]


class WindowSpecification:
    """Criteria for a top-level window and for controls below it, one dict
    each. Wrapper methods called on it resolve it first; any other attribute
    or item names a control below it ("Edit2", "TabControl")."""

    def __init__(self, app, criteria):
        self._app = app
        self.criteria = criteria

    def __repr__(self):
        return "<WindowSpecification %r>" % (self.criteria,)

    def child_window(self, **criteria):
        findwindows.check_criteria(criteria)
        criteria.setdefault("top_level_only", False)
        return WindowSpecification(self._app, self.criteria + [criteria])

    def window(self, **criteria):
        """Deprecated alias of child_window(). As in the real layer, the
        warning names this line as its place, where the default filters
        leave it unshown."""
        warnings.warn("WindowSpecification.Window() WindowSpecification.Window_(), "
                      "WindowSpecification.window() and WindowSpecification.window_() "
                      "are deprecated, please switch to WindowSpecification.child_window()",
                      DeprecationWarning)
        return self.child_window(**criteria)

    def __getitem__(self, key):
        if len(self.criteria) >= 2:
            # the real layer resolves the control and indexes the wrapper,
            # which has no items
            self.wrapper_object()
            raise AttributeError("The control does not have a __getitem__ method for item access "
                                 "(i.e. ctrl[key]) so maybe you have requested this in error?")
        return WindowSpecification(self._app, self.criteria + [{"best_match": key}])

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        if len(self.criteria) >= 2:
            wrapper = self.wrapper_object()
            if hasattr(wrapper, name):
                return getattr(wrapper, name)
            return self.child_window(best_match=name)
        if wrapper_has(name):
            return getattr(self.wrapper_object(), name)
        return self[name]

    def __call__(self, *args, **kwargs):
        raise AttributeError("Neither GUI element (wrapper) nor wrapper method '{0}' were found (typo?)".format(
            self.criteria[-1].get("best_match", "")))

    # resolving ------------------------------------------------------------
    def wrapper_object(self):
        return self._resolve(self.criteria)[-1]

    def exists(self, timeout=None, retry_interval=None):
        timeout = Timings.exists_timeout if timeout is None else timeout
        retry_interval = Timings.exists_retry if retry_interval is None else retry_interval
        for criterion in self.criteria:
            criterion["enabled_only"] = False
            criterion["visible_only"] = False
        try:
            self._resolve(self.criteria, timeout, retry_interval)
            return True
        except _RETRIED:
            return False

    def _resolve(self, criteria, timeout=None, retry_interval=None):
        timeout = Timings.window_find_timeout if timeout is None else timeout
        retry_interval = Timings.window_find_retry if retry_interval is None else retry_interval
        try:
            return timings.wait_until_passes(timeout, retry_interval, self._find, _RETRIED, criteria)
        except timings.TimeoutError as timed_out:
            raise timed_out.original_exception from None

    def _find(self, criteria):
        """One try: the top-level window, then each control below the last."""
        simdesk.current().clock.advance(LOOKUP_TIME)
        first = {key: value for key, value in criteria[0].items() if key != "app"}
        first["process"] = self._app._process
        found = [wrapper_for(findwindows.find_element(**first))]
        for criterion in criteria[1:]:
            below = dict(criterion, top_level_only=False)
            below.setdefault("parent", found[-1]._window)
            found.append(wrapper_for(findwindows.find_element(**below)))
        return found
