"""Stand-in for pywinauto.controls.win32_controls: edit boxes and buttons."""

import simdesk

from .hwndwrapper import HwndWrapper


class EditWrapper(HwndWrapper):
    def set_edit_text(self, text):
        """Replaces the whole text of the box."""
        window = self._live()
        text = str(text)
        simdesk.current().journal.append(("set_text", self.handle, text))
        window.on_set_text(text)
        return self

    set_text = set_edit_text


class ButtonWrapper(HwndWrapper):
    """Buttons, check boxes and radio buttons (class "Button")."""

    def check(self):
        return self._set_check_state(1)

    def uncheck(self):
        return self._set_check_state(0)

    def get_check_state(self):
        return self._live().check_state

    def _set_check_state(self, state):
        window = self._live()
        simdesk.current().journal.append(("check", self.handle, state))
        window.on_check(state)
        return self
