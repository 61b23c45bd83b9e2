"""Stand-in for pywinauto.application: an application object bound to the
process of a window, and lazy window lookups (WindowSpecification).

A lookup holds criteria, not a window: it is resolved afresh at every use, so
two uses may meet different windows when the desktop changed in between.
Resolving never waits; only `exists` waits, in virtual time.
"""

import simdesk

from . import findbestmatch, findwindows
from .controls import WRAPPER_ATTRIBUTES, wrapper_for

EXISTS_TIMEOUT = 0.5
EXISTS_RETRY = 0.1


LOOKUP_TIME = 0.001  # seconds of virtual time a window lookup takes


class AppNotConnected(Exception):
    """The application object is used before `connect`."""


class Application:
    def __init__(self, backend="win32"):
        if backend != "win32":
            raise ValueError("Only the win32 backend is simulated, not %r" % (backend,))
        self.backend = backend
        self.process = None  # the process id, as the real object keeps it
        self._owner = None

    def connect(self, handle=None):
        """Binds to the process of the window `handle`."""
        window = simdesk.current().window(handle) if handle is not None else None
        if window is None:
            raise RuntimeError("No window with the handle %r to connect to" % (handle,))
        self._owner = _owner(window)
        self.process = window.process.pid if window.process is not None else None
        return self

    def window(self, **criteria):
        """The process's shown top-level windows in z-order (found_index=0 is
        the front one); `handle` reaches any window of the process."""
        if self._owner is None:
            raise AppNotConnected("Please use connect before trying anything else")
        return WindowSpecification(self, None, criteria)

    def _windows(self):
        """(shown top-level windows, every window) of the process."""
        tops = [window for window in simdesk.current().windows if _owner(window) is self._owner]
        every = [window for top in tops for window in [top] + list(top.descendants())]
        return [window for window in tops if window.is_shown()], every


class WindowSpecification:
    """Criteria for one window, on the application or below a parent lookup.
    Wrapper methods called on it resolve it first; any other attribute or
    item names a control below it ("Edit2", "TabControl")."""

    def __init__(self, app, parent, criteria):
        findwindows.check_criteria(criteria)
        self._app = app
        self._parent = parent
        self._criteria = dict(criteria)

    def __repr__(self):
        return "<WindowSpecification %r>" % (self._criteria,)

    def window(self, **criteria):
        """A control among this window's shown descendants, depth first;
        `handle` reaches hidden ones too."""
        return WindowSpecification(self._app, self, criteria)

    def __getitem__(self, name):
        return self.window(best_match=name)

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        if name in WRAPPER_ATTRIBUTES:
            return getattr(self.wrapper_object(), name)
        return self[name]

    @property
    def handle(self):
        return self.wrapper_object().handle

    def wrapper_object(self):
        return wrapper_for(self._resolve())

    def exists(self, timeout=None, retry_interval=None):
        """Whether the window can be resolved, waiting up to `timeout` seconds
        (0.5 by default) of virtual time for it, so that reactions the
        simulated applications scheduled meanwhile can happen."""
        timeout = EXISTS_TIMEOUT if timeout is None else timeout
        retry_interval = EXISTS_RETRY if retry_interval is None else retry_interval
        if retry_interval <= 0:
            raise ValueError("retry_interval must be positive")
        clock = simdesk.current().clock
        deadline = clock.now + timeout
        while True:
            try:
                self._resolve()
                return True
            except (findwindows.ElementNotFoundError, findbestmatch.MatchError):
                if clock.now >= deadline:
                    return False
            clock.advance(min(retry_interval, deadline - clock.now))

    def _resolve(self):
        if self._parent is None:
            # Finding a window takes the real layer a moment; the simulated
            # applications' scheduled reactions go on meanwhile.
            simdesk.current().clock.advance(LOOKUP_TIME)
            shown, every = self._app._windows()
        else:
            parent = self._parent._resolve()
            every = list(parent.descendants())
            shown = [window for window in every if window.is_shown()]
        return findwindows.find_window(shown, every, self._criteria)


def _owner(window):
    """What binds windows into one application: their process, or for a
    window without one, its top-level window."""
    return window.process if window.process is not None else window.top_level()
