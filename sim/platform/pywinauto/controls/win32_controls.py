"""Stand-in for pywinauto.controls.win32_controls: edit boxes, buttons and
static texts."""

import simdesk
import win32con

from ..timings import Timings, pause
from .hwndwrapper import HwndWrapper

BST_UNCHECKED, BST_CHECKED = 0, 1


class EditWrapper(HwndWrapper):
    friendlyclassname = "Edit"
    has_title = False  # an edit box's text is its content, not its name

    def set_edit_text(self, text, pos_start=None, pos_end=None):
        """Replaces the whole text of the box; a hidden or disabled box
        refuses it."""
        self._ensure_enough_privileges("EM_REPLACESEL")
        self.verify_actionable()
        if isinstance(text, bytes):
            text = text.decode()
        elif not isinstance(text, str):
            text = str(text)
        simdesk.current().journal.append(("set_text", self.handle, text))
        self._window.on_set_text(text)
        return self

    set_text = set_edit_text


class ButtonWrapper(HwndWrapper):
    """Buttons, check boxes and radio buttons (class "Button")."""

    friendlyclassname = "Button"
    can_be_label = True

    def check(self):
        return self._set_check_state(BST_CHECKED)

    def uncheck(self):
        return self._set_check_state(BST_UNCHECKED)

    def get_check_state(self):
        self._ensure_enough_privileges("BM_GETCHECK")
        return self._window.check_state

    def _set_check_state(self, state):
        """BM_SETCHECK, sent: it sets the box's state and nothing else; the
        application is not told of a click."""
        self._ensure_enough_privileges("BM_SETCHECK")
        desktop = simdesk.current()
        desktop.journal.append(("check", self.handle, state))
        desktop.deliver(self._window, win32con.BM_SETCHECK, state, 0)
        pause(Timings.after_buttoncheck_wait)
        return self


class StaticWrapper(HwndWrapper):
    friendlyclassname = "Static"
    can_be_label = True
