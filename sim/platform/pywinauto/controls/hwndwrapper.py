"""Stand-in for pywinauto.controls.hwndwrapper: the wrapper of any window."""

import simdesk
import simdesk.keys

from ..findwindows import ElementNotFoundError
from ..win32structures import RECT


class HwndWrapper:
    """One resolved window. Every call first checks that the window is still
    alive on the current desktop and raises ElementNotFoundError otherwise."""

    def __init__(self, window):
        self._window = window
        self.handle = window.handle

    def _live(self):
        if simdesk.current().window(self.handle) is not self._window:
            raise ElementNotFoundError({"handle": self.handle})
        return self._window

    def __repr__(self):
        return "<%s - %r, %s, %d>" % (type(self).__name__, self._window.title, self._window.cls, self.handle)

    __str__ = __repr__

    # reading ---------------------------------------------------------------
    def window_text(self):
        return self._live().title

    def texts(self):
        return [self._live().title]

    def class_name(self):
        return self._live().cls

    def control_id(self):
        return self._live().control_id

    def children(self):
        """Every control below the window, hidden ones too, depth first."""
        from . import wrapper_for  # the package imports this module first

        return [wrapper_for(window) for window in self._live().descendants()]

    def control_count(self):
        return len(self.children())

    def is_visible(self):
        return self._live().is_shown()

    def is_enabled(self):
        return self._live().enabled

    def rectangle(self):
        return RECT(*self._live().rect)

    # acting ------------------------------------------------------------------
    def set_focus(self):
        """Brings the window's top-level window to the front and gives the
        window the keyboard focus; a refusal raises RuntimeError."""
        simdesk.current().set_focus(self._live())
        return self

    set_keyboard_focus = set_focus

    def type_keys(self, keys, pause=None, with_spaces=False, with_tabs=False, with_newlines=False,
                  turn_off_numlock=True, set_foreground=True, vk_packet=True):
        """Focuses the window, then types the keys into it."""
        tokens = simdesk.keys.parse(keys, with_spaces, with_tabs, with_newlines)
        self.set_focus()
        desktop = simdesk.current()
        for token in tokens:
            desktop.press(token)
        return self

    def click(self):
        """A click by message: the cursor does not move."""
        window = self._live()
        simdesk.current().journal.append(("click", self.handle))
        window.on_click()
        return self

    def click_input(self, coords=None, button="left"):
        """A real mouse click: the cursor moves to `coords` within the window,
        its middle by default."""
        window = self._live()
        rect = self.rectangle()
        x, y = rect.mid_point() if coords is None else (rect.left + coords[0], rect.top + coords[1])
        desktop = simdesk.current()
        desktop.move_cursor(x, y)
        desktop.journal.append(("click_input", self.handle))
        if button == "right":
            window.on_right_click(x, y)
        else:
            window.on_click_input()
        return self

    def close(self):
        window = self._live()
        simdesk.current().journal.append(("close", self.handle))
        window.on_close()

    def draw_outline(self, colour="green", thickness=2, fill=None, rect=None):
        self._live()
        simdesk.current().journal.append(("outline", self.handle, thickness, colour))
